#include "platform/engine/Services.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

void Services::clear() {
    while (!entries_.empty()) {
        // Out of the list before it goes, so that a service asking for others while it is destroyed
        // finds only those added before it.
        std::shared_ptr<void> last = std::move(entries_.back().service);
        entries_.pop_back();
        last.reset();
    }
}

void* Services::findRaw(std::type_index type) const noexcept {
    // One type's name is one string in a program, so comparing the pointers finds a service
    // without a strcmp for each one passed on the way; the names themselves are compared only for
    // a type met through another shared object.
    for (const Entry& e : entries_) {
        if (e.type.name() == type.name()) return e.service.get();
    }
    for (const Entry& e : entries_) {
        if (e.type == type) return e.service.get();
    }
    return nullptr;
}

std::string Services::nameOf(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string Services::missingMessage(const std::type_info& type) {
    return "the engine has no " + nameOf(type) + " service: it is asked for before its layer was set up";
}

} // namespace engine
