/*
 * Builds a disposable engine with the built-in files in place, lets a test write scripts and
 * create the host, and then reads or runs Lua in the live state. Scripts have to be written before
 * addHost, because creating the component already runs them. The script key is shared by the whole
 * process, so the constructor saves and clears it and the destructor puts it back.
 */
#include "ScriptHostFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/lua/LuaState.h"
#include "startup/LuaClient.h"
#include "startup/ScriptSignature.h"

namespace startup {

ScriptHostFixture::ScriptHostFixture() : scriptKey_(ScriptSignature::publicKey()) {
    // The test scripts are not signed, also in a build that carries a default key.
    ScriptSignature::setPublicKey("");
    fx.builtin().write("version.txt", "1.0.0\n");
    fx.builtin().write("files.txt", "data/data|abc|10\n");
    bundle::BundleWriter manifest("data");
    manifest.add(bundle::BundleManifest::assetName, bundle::BundleManifest::toJson({}));
    std::filesystem::create_directories(fx.builtin().path() + "/data");
    manifest.writeFile(fx.builtin().path() + "/data/data");
}

// The host and what it made go with the engine.
ScriptHostFixture::~ScriptHostFixture() { ScriptSignature::setPublicKey(scriptKey_); }

void ScriptHostFixture::builtinScripts(const ScriptTree& tree) { tree.write(fx.builtin().path()); }

void ScriptHostFixture::persistentScripts(const ScriptTree& tree, const std::vector<std::string>& only) {
    tree.write(fx.persistent().path(), true, only);
}

LuaClient& ScriptHostFixture::addHost() {
    // A hostObject that the test has set itself is reused, so the component can go on an object
    // kept across scenes.
    if (!hostObject) hostObject = fx.engine().createObject("GameManager");
    return *hostObject->addComponent<LuaClient>();
}

std::string ScriptHostFixture::eval(const std::string& expression) const {
    lua::LuaState* state = LuaClient::GetMainState(fx.engine());
    if (!state) return "<no state>";
    return state->eval<std::string>("return tostring(" + expression + ")");
}

void ScriptHostFixture::run(const std::string& code) const {
    lua::LuaState* state = LuaClient::GetMainState(fx.engine());
    // ASSERT_NE leaves run, not the calling test: the failure is recorded and the caller goes on.
    ASSERT_NE(state, nullptr) << "no script state runs";
    state->doString(code, "=test");
}

std::string ScriptHostFixture::errorOf(const std::string& code) const {
    try {
        run(code);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

} // namespace startup
