#pragma once
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Thrown when a service is asked for before it was added: a set-up that forgot a layer, or code
// that runs before the layer it needs was set up.
class ServiceMissing : public std::logic_error {
public:
    explicit ServiceMissing(const std::string& what) : std::logic_error(what) {}
};

// The services of one engine (the transfer driver, the tween runner, the toolkit's routers, ...).
// The layer that owns a service adds it once, while the application sets the engine up, in the
// order the set-up declares; they are destroyed in the reverse order of their addition. Asking for
// a service never makes one. Main thread only.
class Services {
public:
    Services() = default;
    ~Services() { clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    // Adds `service`; throws std::logic_error when one of type T is there already.
    template <class T>
    T& add(std::shared_ptr<T> service) {
        if (!service) throw std::logic_error("a " + nameOf(typeid(T)) + " service must not be null");
        if (find<T>()) throw std::logic_error("the engine has a " + nameOf(typeid(T)) + " service already");
        T& added = *service;
        entries_.push_back({std::type_index(typeid(T)), std::move(service)});
        return added;
    }
    template <class T, class... Args>
    T& emplace(Args&&... args) {
        return add(std::make_shared<T>(std::forward<Args>(args)...));
    }

    // The service of type T, or nullptr when it has not been added.
    template <class T>
    T* find() const noexcept {
        return static_cast<T*>(findRaw(std::type_index(typeid(T))));
    }
    // The service of type T; throws ServiceMissing when it has not been added.
    template <class T>
    T& get() const {
        if (T* service = find<T>()) return *service;
        throw ServiceMissing(missingMessage(typeid(T)));
    }
    // Shared ownership of the service of type T, for holders that may outlive the engine's
    // teardown order (nullptr when it has not been added).
    template <class T>
    std::shared_ptr<T> share() const noexcept {
        for (const Entry& e : entries_) {
            if (e.type == std::type_index(typeid(T))) return std::static_pointer_cast<T>(e.service);
        }
        return nullptr;
    }

    std::size_t count() const { return entries_.size(); }
    // Destroys every service, the last added first. A service that adds another while it goes
    // (it should not) is destroyed too.
    void clear();

    // A readable C++ name for `type`, as messages show it.
    static std::string nameOf(const std::type_info& type);

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<void> service;
    };
    void* findRaw(std::type_index type) const noexcept;
    static std::string missingMessage(const std::type_info& type);

    std::vector<Entry> entries_;
};

} // namespace engine
