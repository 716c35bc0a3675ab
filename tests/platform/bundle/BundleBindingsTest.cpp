/*
 * Runs small Lua scripts against the bound bundle types and compares what they see with the
 * expected text. The fixture writes a real bundle file, binds the engine and bundle types into a
 * fresh Lua state and hands the file's path to the scripts. Globals set by one run, such as b or
 * readme, stay for later expressions in the same test, so the order of the runs matters. The tests
 * cover loading, the properties of each kind, unloading and ownership, calls that must fail, and
 * how script tables reach a component factory as JSON.
 */
#include "platform/bundle/BundleBindings.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/lua/LuaTestState.h"
#include "TestMedia.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/BundleWriter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ScriptComponent.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ComponentFactoryRegistry.h"
#include "platform/lua/EngineBindings.h"

namespace {

using luatest::LuaTestState;

// A bundle file "ui_shop" with one asset of every kind, and the engine module bound.
class BundleBindingsTest : public ::testing::Test {
protected:
    // The bundle file has to exist and the types have to be bound before a test body runs its
    // first script, so all of it happens here. The binder is confined to its own block and is gone
    // before any script runs.
    BundleBindingsTest() {
        bundle::BundleWriter writer("ui_shop");
        writer.add("readme.txt", "hello bundle");
        writer.add("icon.png", testmedia::png(24, 16));
        writer.add("click.wav", testmedia::wav(2, 22050, 11025));
        writer.add("ShopPanel.template", R"({"name": "ShopPanel", "children": [{"name": "Title"}]})");
        writer.add(
            bundle::BundleManifest::assetName,
            bundle::BundleManifest::toJson({{"base", {}, {}}, {"common", {"base"}, {}}, {"ui_shop", {"common"}, {}}}));
        path = t.fixture().builtin().path() + "/ui_shop";
        writer.writeFile(path);
        {
            lua::Binder binder(t.state());
            binder.beginModule(lua::EngineBindings::ModuleName);
            lua::EngineBindings::Register(binder);
            bundle::BundleBindings::Register(binder);
        }
        // The path is pasted into a Lua string literal unescaped, so it must hold no single quote
        // and no backslash.
        t.run("path = '" + path + "'");
    }
    // Asks the registry of this test's engine, so it tells whether a bundle is loaded now, apart
    // from any handle a script may hold.
    bool registered(const std::string& name) {
        const auto names = bundle::BundleRegistry::of(t.engine())->loadedNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Going through tostring lets numbers, booleans, nil and destroyed handles all be compared as
    // text: a missing asset reads "nil", a destroyed one "null".
    std::string text(const std::string& expression) { return t.eval<std::string>("tostring(" + expression + ")"); }

    LuaTestState t;
    std::string path;
};

TEST_F(BundleBindingsTest, ScriptOpensListsAndLoadsABundle) {
    t.run("b = Engine.AssetBundle.Open(path) names = table.concat(b:AssetNames(), ',') "
          "readme = b:LoadAsset('readme.txt') all = b:LoadAssets()");
    // Names come back in the order the fixture added them, with the manifest listed like any other
    // asset.
    EXPECT_EQ(text("names"), "readme.txt,icon.png,click.wav,ShopPanel.template,BundleManifest");
    EXPECT_EQ(text("readme.text"), "hello bundle");
    EXPECT_EQ(text("readme.bytes"), "hello bundle");
    EXPECT_EQ(text("readme.name"), "readme.txt");
    EXPECT_EQ(text("readme"), "readme.txt (TextFile)");
    EXPECT_EQ(text("#all"), "5");
    EXPECT_TRUE(t.eval<bool>("all[1] == readme")) << "one handle per asset, also through LoadAssets";
    EXPECT_TRUE(t.eval<bool>("b:LoadAsset('readme') == readme")) << "a name matches without its extension";
    EXPECT_TRUE(t.eval<bool>("b:LoadAsset('nothing.txt') == nil"));
    // A file that is not there gives nil rather than a Lua error, as an unknown asset name does.
    EXPECT_TRUE(t.eval<bool>("Engine.AssetBundle.Open(path .. '.missing') == nil"));
}

TEST_F(BundleBindingsTest, PackedTextResourcesLoadAsTextFiles) {
    // The resource is stored with its ending but loaded without it, and no bundle is opened for
    // it.
    t.fixture().appResources().write("config.txt", "a=1");
    EXPECT_EQ(text("Engine.Resources.Load('config').text"), "a=1");
    EXPECT_EQ(text("Engine.Resources.Load('missing')"), "nil");
}

TEST_F(BundleBindingsTest, AssetKindsShowTheirProperties) {
    t.run("b = Engine.AssetBundle.Open(path) parent = Engine.GameObject.New('parent')");
    // The rows run in order and share one parent. The first two Spawn rows hang an object under
    // it, one given the transform and one the object itself, and the third spawns without a
    // parent, so childCount is 2. GetAllDependencies follows the manifest's order, which puts base
    // before common although ui_shop names only common.
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"b:LoadAsset('icon.png').width", "24"},
        {"b:LoadAsset('icon.png').height", "16"},
        {"b:LoadAsset('icon.png').rect.width", "24"},
        {"b:LoadAsset('icon.png')", "icon.png (Sprite)"},
        {"b:LoadAsset('click.wav').length", "0.5"},
        {"b:LoadAsset('click.wav').channels", "2"},
        {"b:LoadAsset('click.wav').frequency", "22050"},
        {"b:LoadAsset('click.wav').samples", "11025"},
        {"b:LoadAsset('ShopPanel.template'):Spawn(parent.transform).transform.parent == parent.transform", "true"},
        {"b:LoadAsset('ShopPanel.template'):Spawn(parent).transform:GetChild(0).gameObject.name", "Title"},
        {"b:LoadAsset('ShopPanel.template'):Spawn().transform.parent", "nil"},
        {"parent.transform.childCount", "2"},
        {"table.concat(b:LoadAsset('BundleManifest'):BundleNames(), ',')", "base,common,ui_shop"},
        {"table.concat(b:LoadAsset('BundleManifest'):GetAllDependencies('ui_shop'), ',')", "base,common"},
        {"table.concat(b:LoadAsset('BundleManifest'):DirectDependencies('ui_shop'), ',')", "common"},
        {"#b:LoadAsset('BundleManifest'):GetAllDependencies('unknown')", "0"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(text(c.expression), c.expected) << c.expression;
    }
}

// Unload(false) keeps the assets a script took; Unload(true) destroys them with the bundle.
TEST_F(BundleBindingsTest, UnloadKeepsOrDestroysTheLoadedAssets) {
    const struct {
        bool unloadAll;
        bool assetKept;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unloadAll ? "Unload(true)" : "Unload(false)");
        // Each round opens the file again, so the second needs nothing left from the first.
        // Dropping b and collecting leaves readme as the only handle the script still has.
        t.run(std::string("b = Engine.AssetBundle.Open(path) readme = b:LoadAsset('readme.txt') b:Unload(") +
              (c.unloadAll ? "true" : "false") + ") b = nil collectgarbage()");
        EXPECT_FALSE(registered("ui_shop"));
        EXPECT_EQ(t.eval<bool>("not IsNull(readme)"), c.assetKept);
        if (c.assetKept) {
            EXPECT_EQ(text("readme.text"), "hello bundle");
        } else {
            // The script's variable is not cleared when its asset is destroyed. It still prints,
            // as "null", but indexing it raises an error just as a nil value would.
            EXPECT_EQ(text("readme"), "null");
            EXPECT_EQ(t.errorOf("return readme.text"), "attempt to index text on a nil value");
        }
    }
}

TEST_F(BundleBindingsTest, AnOpenedBundleLivesWhileAScriptHoldsIt) {
    // The collection runs while b still refers to the bundle, so it must leave the bundle loaded.
    t.run("b = Engine.AssetBundle.Open(path) collectgarbage()");
    EXPECT_TRUE(registered("ui_shop"));
    EXPECT_EQ(text("b:LoadAsset('readme.txt').text"), "hello bundle");
    t.run("b = nil collectgarbage() collectgarbage()");
    EXPECT_FALSE(registered("ui_shop")) << "the script's handle was the only owner";
}

TEST_F(BundleBindingsTest, MembersWeDoNotOfferAreMissingNotSilent) {
    t.run("b = Engine.AssetBundle.Open(path)");
    // A member that is not bound is nil in Lua, so the call itself raises the error and the script
    // stops there. Unload has no default for its flag: called without one it matches no overload.
    const struct {
        const char* source;
        const char* error;
    } cases[] = {
        {"b:LoadAssetAsync('readme.txt')", "attempt to call method 'LoadAssetAsync' (a nil value)"},
        {"Engine.AssetBundle.OpenAsync(path)", "attempt to call field 'OpenAsync' (a nil value)"},
        {"b:LoadAsset('icon.png'):GetPixels()", "attempt to call method 'GetPixels' (a nil value)"},
        {"local x = Engine.PendingOperation.isDone", "attempt to index field 'PendingOperation' (a nil value)"},
        {"b:Unload()", "no overload for method takes '1' arguments"},
    };
    for (const auto& c : cases) {
        // Only part of the error is compared, so text around it, such as a script position, does
        // not matter.
        EXPECT_NE(t.errorOf(c.source).find(c.error), std::string::npos) << c.source << " -> " << t.errorOf(c.source);
    }
}

// What a script's table of fields reaches a template type's factory as: the forms templates
// write, assets handed over as handles, and what has no form refused with the field named.
TEST_F(BundleBindingsTest, ScriptFieldsReachTheFactoryInTemplateForm) {
    // The factory below holds references to these two locals, so Probe may be added only while
    // this test body runs.
    std::string seen;
    std::shared_ptr<bundle::Asset> handed;
    bundle::ComponentFactoryRegistry::of(t.engine())
        .addComponent("Probe",
                      [&](engine::GameObject& o, const nlohmann::json& fields, const bundle::AssetResolver& r) {
                          // nlohmann::json keeps object keys sorted, so the dump does not depend
                          // on the order in which Lua walks a table: n, f, on and name come out as
                          // f, n, name, on.
                          seen = fields.dump();
                          if (fields.contains("icon")) handed = r.resolve(fields["icon"]);
                      });
    t.run("o = Engine.GameObject.New('o') b = Engine.AssetBundle.Open(path)");
    // Whole Lua numbers become JSON integers, while vector and colour parts become floats, so 1 is
    // written as 1 in a list but as 1.0 in a Vector2. An empty table counts as named fields
    // without entries.
    const struct {
        const char* fields;
        const char* json;
    } forms[] = {
        {"{}", "{}"},
        {"{n = 3, f = 0.5, on = true, name = 'x'}", R"({"f":0.5,"n":3,"name":"x","on":true})"},
        {"{at = Vector2.New(1, 2), p = Vector3.New(1, 2, 3), c = Color.New(1, 0, 0, 0.5)}",
         R"({"at":[1.0,2.0],"c":[1.0,0.0,0.0,0.5],"p":[1.0,2.0,3.0]})"},
        {"{list = {1, 2, 3}, nested = {colors = {pressed = {1, 0, 0, 1}}}}",
         R"({"list":[1,2,3],"nested":{"colors":{"pressed":[1,0,0,1]}}})"},
        {"{icon = b:LoadAsset('icon.png')}", R"({"icon":{"held":0}})"},
    };
    for (const auto& c : forms) {
        t.run(std::string("o:AddComponent('Probe', ") + c.fields + ")");
        EXPECT_EQ(seen, c.json) << c.fields;
    }
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->name(), "icon.png") << "the handed asset itself";
    // Lists are fine as the value of a field but not as the fields themselves, so {1, 2} is
    // refused here though list = {1, 2, 3} passes above. 0/0 is NaN, which JSON cannot express.
    const struct {
        const char* fields;
        const char* error;
    } refused[] = {
        {"{f = function() end}", "field \"f\": a function has no place in fields"},
        {"{f = 0/0}", "field \"f\": a number must be finite"},
        {"{1, 2, x = 3}", "the fields: a table holds both list items and named fields"},
        {"{list = {[1] = 1, [3] = 3}}", "field \"list\": a list's positions must run from 1 without gaps"},
        {"{o = o}", "field \"o\": a GameObject is no asset"},
        {"{1, 2}", "the fields must be named, not a list"},
        {"'text'", "the fields must be a table, not a string"},
    };
    for (const auto& c : refused) {
        const std::string error = t.errorOf(std::string("o:AddComponent('Probe', ") + c.fields + ")");
        EXPECT_NE(error.find(c.error), std::string::npos) << c.fields << ": " << error;
    }
    // The fields may be left out, so this call gets as far as looking up the type and fails on its
    // name.
    EXPECT_NE(t.errorOf("o:AddComponent('Nothing')").find("AddComponent: no component type is named \"Nothing\""),
              std::string::npos);
}

} // namespace
