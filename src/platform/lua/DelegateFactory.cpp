#include "platform/lua/DelegateFactory.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/lua/DelegateKinds.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/LuaState.h"

namespace lua {

namespace {

// A readable C++ name for a kind that has no Lua name yet.
std::string readableName(const std::string& name) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : name;
}

// Opens the modules of a dotted path ("Engine.Application") for the duration of a registration.
class ModulePath {
public:
    ModulePath(Binder& binder, const std::string& path) : binder_(binder) {
        std::size_t start = 0;
        while (start < path.size()) {
            const std::size_t dot = path.find('.', start);
            binder_.beginModule(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
            ++depth_;
            if (dot == std::string::npos) break;
            start = dot + 1;
        }
    }
    ~ModulePath() {
        for (int i = 0; i < depth_; ++i) binder_.endModule();
    }
    ModulePath(const ModulePath&) = delete;
    ModulePath& operator=(const ModulePath&) = delete;

private:
    Binder& binder_;
    int depth_ = 0;
};

template <class D>
void registerAt(Binder& binder, const std::string& module, const std::string& name) {
    ModulePath path(binder, module);
    DelegateFactory::Register<D>(binder, name);
}

template <class T>
void registerGetterSetter(Binder& binder, const std::string& module, const std::string& typeName) {
    registerAt<kinds::Getter<T>>(binder, module, "Getter_" + typeName);
    registerAt<kinds::Setter<T>>(binder, module, "Setter_" + typeName);
}

} // namespace

std::string DelegateFactory::notRegisteredMessage(const std::string& kindName) {
    return "Delegate " + readableName(kindName) + " not register";
}

void DelegateFactory::CreateDelegate(lua_State* L, const std::string& kindName, int functionIndex, int selfIndex) {
    const DelegateKind* kind = Runtime::of(L).delegateKind(kindName);
    if (!kind) throw Error(notRegisteredMessage(kindName));
    kind->pushCreated(L, functionIndex, selfIndex);
}

void DelegateFactory::Init(LuaState& state) {
    Binder binder(state);
    // ---- System ----
    registerAt<kinds::Action>(binder, "System", "Action");
    registerAt<kinds::Predicate_int>(binder, "System", "Predicate_int");
    registerAt<kinds::Action_int>(binder, "System", "Action_int");
    registerAt<kinds::Comparison_int>(binder, "System", "Comparison_int");
    registerAt<kinds::Func_int_int>(binder, "System", "Func_int_int");
    registerAt<kinds::Func_bool>(binder, "System", "Func_bool");
    registerAt<kinds::Action_PendingOperation>(binder, "System", "Action_PendingOperation");
    // ---- the engine, nested under the owner types ----
    const std::string engineModule = EngineBindings::ModuleName;
    registerAt<kinds::EventAction>(binder, engineModule + ".Events", "EventAction");
    registerAt<kinds::CanvasWillDraw>(binder, engineModule + ".Canvas", "WillDraw");
    registerAt<kinds::CameraCallback>(binder, engineModule + ".Camera", "CameraCallback");
    registerAt<kinds::AdvertisingIdHandler>(binder, engineModule + ".Application", "AdvertisingIdHandler");
    registerAt<kinds::LowMemoryCallback>(binder, engineModule + ".Application", "LowMemoryCallback");
    registerAt<kinds::LogCallback>(binder, engineModule + ".Application", "LogCallback");
    registerAt<kinds::SampleReader>(binder, engineModule + ".SoundClip", "SampleReader");
    registerAt<kinds::SamplePositionSetter>(binder, engineModule + ".SoundClip", "SamplePositionSetter");
    registerAt<kinds::InputValidator>(binder, engineModule + ".UI.TextInput", "InputValidator");
    // ---- the tween library ----
    registerAt<kinds::TweenCallback>(binder, "Tween", "TweenCallback");
    const std::string core = "Tween.Core";
    registerGetterSetter<int>(binder, core, "int");
    registerGetterSetter<std::uint32_t>(binder, core, "uint");
    registerGetterSetter<std::int64_t>(binder, core, "long");
    registerGetterSetter<std::uint64_t>(binder, core, "ulong");
    registerGetterSetter<float>(binder, core, "float");
    registerGetterSetter<double>(binder, core, "double");
    registerGetterSetter<std::string>(binder, core, "string");
    registerGetterSetter<engine::Vector2>(binder, core, "Vector2");
    registerGetterSetter<engine::Vector3>(binder, core, "Vector3");
    registerGetterSetter<engine::Vector4>(binder, core, "Vector4");
    registerGetterSetter<engine::Quaternion>(binder, core, "Quaternion");
    registerGetterSetter<engine::Color>(binder, core, "Color");
    registerGetterSetter<engine::Rect>(binder, core, "Rect");
    registerGetterSetter<engine::RectOffset>(binder, core, "RectOffset");
}

} // namespace lua
