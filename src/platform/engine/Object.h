#pragma once
#include <memory>
#include <string>

namespace engine {

// Base of every engine object (scene objects and components). An object lives until the engine
// destroys it; handles (Ref<T>) to it then read as missing, even while its memory is still held.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual std::string name() const = 0;
    // The runtime type's short name, as scripts and logs show it ("GameObject", "Transform", ...).
    virtual std::string typeName() const = 0;
    // Text form: "name (Type)".
    virtual std::string toString() const;

    bool alive() const { return *life_ != nullptr; }
    const std::shared_ptr<Object*>& lifeToken() const { return life_; }

protected:
    Object();
    // Called once when the engine destroys the object; handles read as missing from here on.
    void markDestroyed() { *life_ = nullptr; }

private:
    std::shared_ptr<Object*> life_;
};

// A weak handle to an engine object: compares equal to nullptr once the object is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : token_(object ? object->lifeToken() : nullptr) {}
    template <class U>
    Ref(const Ref<U>& other) : token_(other.token()) { static_assert(std::is_base_of_v<T, U>); }

    T* get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::shared_ptr<Object*>& token() const { return token_; }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    // Two handles are equal when they name the same object, or when both are missing.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

private:
    std::shared_ptr<Object*> token_;
};

} // namespace engine
