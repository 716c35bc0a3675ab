#include "native/ExternalInterfaceWrap.h"

#include "native/ExternalInterface.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/lua/ClassBinder.h"
#include "platform/lua/Convert.h"
#include "platform/lua/ConvertObject.h"

void ExternalInterfaceWrap::Register(lua::Binder& binder) {
    lua::ClassBinder<ExternalInterface>(binder, "ExternalInterface", lua::base<engine::ScriptComponent>())
        .function("CallMethod", &ExternalInterface::CallMethod)
        .function("CallReturnMethod", &ExternalInterface::CallReturnMethod)
        .function("CallNativeMethod", &ExternalInterface::CallNativeMethod)
        .function("CallNativeReturnMethod", &ExternalInterface::CallNativeReturnMethod)
        .function("OnSdkMessage", &ExternalInterface::OnSdkMessage)
        .function("IsAppInstalled", &ExternalInterface::IsAppInstalled)
        .function("OpenApp", &ExternalInterface::OpenApp)
        .staticProperty("instance", [] { return ExternalInterface::instance(); });
}
