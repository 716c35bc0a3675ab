/*
 * Publishes ExternalInterface to Lua as a script component class whose calls forward to the bridge
 * object. Small lambdas take the text arguments as Text and pass them on, so the argument check
 * happens during conversion, before the bridge method runs. The two return variants hand the
 * bridge's result back to the script.
 */
#include "native/ExternalInterfaceWrap.h"

#include "native/ExternalInterface.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"

namespace native {

// Every text of a call reaches the Java side as a C string: none may hold a NUL byte.
using Text = lua::NulFreeString;
using Bridge = ExternalInterface;

void ExternalInterfaceWrap::Register(lua::Binder& binder) {
    // OnSdkMessage is bound directly, so its arguments follow the method's own signature instead
    // of Text. The instance getter asks for the object belonging to the engine it is given.
    lua::ClassBinder<ExternalInterface>(binder, "ExternalInterface", lua::base<engine::ScriptComponent>())
        .function("CallMethod", [](Bridge& b, Text method, Text param) { b.CallMethod(method, param); })
        .function("CallReturnMethod",
                  [](Bridge& b, Text method, Text param) { return b.CallReturnMethod(method, param); })
        .function("CallNativeMethod", [](Bridge& b, Text method, Text param) { b.CallNativeMethod(method, param); })
        .function("CallNativeReturnMethod",
                  [](Bridge& b, Text method, Text param) { return b.CallNativeReturnMethod(method, param); })
        .function("OnSdkMessage", &ExternalInterface::OnSdkMessage)
        .function("IsAppInstalled", [](Bridge& b, Text appId) { return b.IsAppInstalled(appId); })
        .function("OpenApp", [](Bridge& b, Text appId, Text downloadUri) { b.OpenApp(appId, downloadUri); })
        .staticProperty("instance", [](engine::Engine& e) { return ExternalInterface::instance(e); });
}

} // namespace native
