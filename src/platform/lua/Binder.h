#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/lua/BoundTypes.h"
#include "platform/lua/ClassInfo.h"
#include "platform/lua/ConvertValue.h"
#include "platform/lua/Invoke.h"
#include "platform/lua/Runtime.h"

struct lua_State;

namespace lua {

class LuaState;

// Registers bound classes, functions, modules and lazily bound classes with one state. Modules
// nest: beginModule("Engine") then beginModule("UI") puts what follows into Engine.UI; a module
// whose name is already a class table (WidgetForDrag) is that table. Classes go to the current
// module (the global table when none is open). Keeps the Lua stack balanced when it is destroyed.
class Binder {
public:
    explicit Binder(LuaState& state);
    explicit Binder(lua_State* L);
    ~Binder();
    Binder(const Binder&) = delete;
    Binder& operator=(const Binder&) = delete;

    lua_State* L() const { return L_; }
    Runtime& runtime() const { return *runtime_; }

    // ---- modules ----
    void beginModule(const std::string& name);
    void endModule();
    // Opens the modules of a dotted path below the current module for its scope.
    class ModulePath {
    public:
        ModulePath(Binder& binder, const std::string& path);
        ~ModulePath();
        ModulePath(const ModulePath&) = delete;
        ModulePath& operator=(const ModulePath&) = delete;

    private:
        Binder& binder_;
        int depth_ = 0;
    };
    // "Engine.UI" for the current module; "" for the global one.
    std::string modulePath() const;
    // The module path + "." + name (or just the name in the global module).
    std::string qualified(const std::string& name) const;

    // ---- functions of the current module ----
    template <class... F>
    Binder& function(const std::string& name, F... forms) {
        runtime_->noteFunction(modulePath(),
                               BoundMember{name, BoundMember::Kind::Static, detail::describeForms<F...>(false)});
        setFunction(-1, name, makeFunction(detail::CallKind::Static, modulePath(), name, std::move(forms)...));
        return *this;
    }

    // A class bound on its first `require "<module path>.<name>"` (or `require "<name>"` in the
    // global module): `bind` runs then, with the module open, and the class table is the result.
    void lazyClass(const std::string& name, std::function<void(Binder&)> bind);

    // ---- used by ClassBinder ----
    ClassInfo& registerClass(const std::string& name, const void* key, const ClassInfo* base, void* (*toBase)(void*),
                             void* (*fromObject)(engine::Object*), std::string (*toString)(const Handle&));
    // Which table of a class a member goes into.
    enum class Slot { Class, Getters, Setters, StaticGetters, StaticSetters };
    void setMember(const ClassInfo& klass, Slot slot, const std::string& name, lua_CFunction entry, void* data);
    struct Bound;
    // A property of a value type (Getters or Setters): the bound function takes or gives the
    // fields as numbers, and a Lua function of the class machinery makes or reads the table.
    void setValueMember(const ClassInfo& klass, Slot slot, const std::string& name, const Bound& bound,
                        const ValueTypeInfo& type);
    // Makes the class table callable: `Class(...)` runs the function (with the arguments only).
    void setClassCall(const ClassInfo& klass, lua_CFunction entry, void* data);
    // Numeric keys of instances read and write through these functions (byte arrays).
    void setIndexer(const ClassInfo& klass, lua_CFunction get, void* getData, lua_CFunction set, void* setData);

    // The function data and trampoline for a member with these forms.
    struct Bound {
        lua_CFunction function;
        void* data;
    };
    template <class... F>
    Bound makeFunction(detail::CallKind kind, const std::string& className, const std::string& name, F... forms) {
        using Data = detail::FunctionData<F...>;
        auto data =
            std::make_unique<Data>(Data{std::tuple<F...>(std::move(forms)...), className, name, kind, runtime_});
        return {&detail::trampoline<Data>, runtime_->keep(std::move(data))};
    }
    template <class Data>
    Bound keep(Data data) {
        data.runtime = runtime_;
        return {&detail::trampoline<Data>, runtime_->keep(std::make_unique<Data>(std::move(data)))};
    }

private:
    void setFunction(int tableIndex, const std::string& name, Bound bound);
    // Where stack checks are on: stops unless the stack holds just the binder's own tables (the
    // global table and the open modules) after the step `what`.
    void checkBalanced(std::string_view what) const;
    void pushCore(const char* field);
    void pushClosure(lua_CFunction entry, void* data);

    lua_State* L_;
    Runtime* runtime_;
    int baseTop_;
    std::vector<std::string> modules_;
};

} // namespace lua
