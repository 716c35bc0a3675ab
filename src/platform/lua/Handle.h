#pragma once
#include <cstdint>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/lua/ClassInfo.h"

struct lua_State;

namespace lua {

// The Lua userdata behind every instance handle. An engine object's handle follows the object's
// life token and reads as missing once the object is destroyed; a plain object's handle either
// owns the object (made through "New" or returned by value / shared_ptr) or merely points at one
// that the framework keeps alive (a singleton).
class Handle {
public:
    static constexpr std::uint32_t Magic = 0x67634C48;  // "gcLH"

    Handle(const ClassInfo* klass, void* object, std::shared_ptr<void> owner, std::shared_ptr<engine::Object*> life)
        : klass_(klass), object_(object), owner_(std::move(owner)), life_(std::move(life)) {}

    // The handle at `index`, or nullptr when the value there is not one of ours.
    static Handle* at(lua_State* L, int index);
    // Makes a new userdata with the class's table as metatable and leaves it on the stack.
    static Handle* push(lua_State* L, const ClassInfo& klass, void* object, std::shared_ptr<void> owner,
                        std::shared_ptr<engine::Object*> life);

    const ClassInfo& klass() const { return *klass_; }
    bool alive() const { return life_ ? *life_ != nullptr : object_ != nullptr; }
    bool isEngineObject() const { return static_cast<bool>(life_); }
    // The object as the class with key `target`; nullptr when destroyed or of another class.
    void* as(const void* target) const { return alive() ? klass_->castTo(object_, target) : nullptr; }
    void* object() const { return alive() ? object_ : nullptr; }
    const std::shared_ptr<void>& owner() const { return owner_; }
    const std::shared_ptr<engine::Object*>& life() const { return life_; }
    // Makes a handle that did not own its object a co-owner (an engine object that the framework
    // handed to Lua by shared pointer stays alive while Lua holds the handle).
    void shareOwnership(std::shared_ptr<void> owner) {
        if (!owner_) owner_ = std::move(owner);
    }
    // The handle now shows its plain object as `klass`, a subclass of its class (the same object
    // met later through a more derived type); `object` is the object as `klass`.
    void narrowTo(const ClassInfo& klass, void* object) {
        klass_ = &klass;
        object_ = object;
    }
    // Identity for "==": the engine object, or the plain object at its bound root class.
    const void* identity() const;

    // Metamethods shared by every class table: "__gc" (drops the handle's shares), "__eq" (same
    // object) and "__tostring" (the object's text form; "null" once an engine object is gone).
    static int collect(lua_State* L);
    static int equal(lua_State* L);
    static int text(lua_State* L);

private:
    std::uint32_t magic_ = Magic;
    const ClassInfo* klass_;
    void* object_;
    std::shared_ptr<void> owner_;
    std::shared_ptr<engine::Object*> life_;
};

} // namespace lua
