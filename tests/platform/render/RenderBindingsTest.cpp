/*
 * Checks the rendering API as Lua scripts see it: textures, cameras, world sprites, sorting layers
 * and shaders. The fixture binds the engine, bundle, render and world layers into one module. The
 * tests run script snippets and then read the results back as text in separate chunks, so whatever
 * a later check needs is kept in a global. Bad input must surface as a Lua error with a helpful
 * message, and several tests look for the telling part of that message.
 */
#include "platform/render/RenderBindings.h"

#include <gtest/gtest.h>

#include <string>

#include "TestMedia.h"
#include "platform/bundle/BundleBindings.h"
#include "platform/lua/EngineBindings.h"
#include "platform/lua/Convert.h"
#include "platform/lua/LuaTestState.h"
#include "platform/lua/RawBytes.h"
#include "platform/world/WorldBindings.h"

namespace {

using luatest::LuaTestState;

// The engine module with the bundle, render and world layers bound, over the platform's services.
class RenderBindingsTest : public ::testing::Test {
protected:
    // The module is opened first, and the four layers then register into it through the same
    // binder, so scripts find their types together under Engine.
    RenderBindingsTest() {
        lua::Binder binder(t.state());
        binder.beginModule(lua::EngineBindings::ModuleName);
        lua::EngineBindings::Register(binder);
        bundle::BundleBindings::Register(binder);
        render::RenderBindings::Register(binder);
        world::WorldBindings::Register(binder);
    }
    // tostring makes numbers, booleans and bound objects comparable as text through one helper.
    std::string text(const std::string& expression) { return t.eval<std::string>("tostring(" + expression + ")"); }

    LuaTestState t;
};

TEST_F(RenderBindingsTest, ScriptsMakeTexturesFromPixelsAndFromBytes) {
    t.run(R"(
        tex = Engine.Texture.Create(3, 2, Color.New(0, 0, 1, 1))
        tex:SetPixel(2, 1, Color.New(1, 0, 0, 1))
        png = tex:EncodePng()
        back = Engine.Texture.Decode(png)
        pixels = back:GetPixels()
    )");
    EXPECT_EQ(text("tex.width .. 'x' .. tex.height"), "3x2");
    // Pixel (2, 1) was set to red before encoding, while (0, 0) below still has the blue fill, so
    // both checks show that PNG keeps the pixels and their places.
    EXPECT_EQ(text("back:GetPixel(2, 1).r .. ',' .. back:GetPixel(2, 1).b"), "1,0");
    EXPECT_EQ(text("back:GetPixel(0, 0).b"), "1");
    // 3 × 2 pixels at 4 bytes each.
    EXPECT_EQ(text("#pixels"), "24");
    // Bytes 2 to 4 of a PNG file's signature spell its name.
    EXPECT_EQ(text("png:sub(2, 4)"), "PNG");
    EXPECT_EQ(text("tex"), "texture (Texture)");
    EXPECT_EQ(text("tex.isRenderTarget"), "false");
    // Pushed from C++ as raw bytes, because JPEG data contains zero bytes that a C string would
    // end at. lua_setglobal then takes the value off the stack.
    lua::push(t.L(), lua::RawBytes{testmedia::jpeg(4, 4)});
    lua_setglobal(t.L(), "jpegBytes");
    EXPECT_EQ(text("Engine.Texture.Decode(jpegBytes).width"), "4");
    EXPECT_EQ(text("Engine.Texture.Decode(System.ByteArray.New(png)).height"), "2") << "a byte array from a fetch";
}

TEST_F(RenderBindingsTest, BadBytesAndWrongPixelsAreErrorsTheScriptCanCatch) {
    EXPECT_NE(t.errorOf("Engine.Texture.Decode('<html>404</html>')")
                  .find("texture bytes do not decode: neither PNG nor JPEG"),
              std::string::npos)
        << t.errorOf("Engine.Texture.Decode('<html>404</html>')");
    // The optional second argument names the texture, and the error uses it. Without one, as
    // above, the message speaks only of texture bytes.
    EXPECT_NE(t.errorOf("Engine.Texture.Decode('', 'avatar')").find("texture avatar does not decode: no bytes"),
              std::string::npos);
    EXPECT_EQ(text("Engine.Texture.Decode(Engine.Texture.Create(1, 1):EncodePng(), 'avatar').name"), "avatar");
    t.run("tex = Engine.Texture.Create(2, 2)");
    // Pixel coordinates count from 0, so 2 is the first column outside a texture that is 2 wide.
    EXPECT_NE(t.errorOf("tex:GetPixel(2, 0)").find("pixel (2, 0) is outside texture"), std::string::npos);
    // 2 × 2 pixels at 4 bytes need exactly 16.
    EXPECT_NE(t.errorOf("tex:SetPixels('abc')").find("takes 16 bytes of RGBA pixels, not 3"), std::string::npos);
    EXPECT_NE(t.errorOf("Engine.Texture.Create(0, 5)").find("outside 1..4096"), std::string::npos);
    t.run("target = Engine.Texture.CreateRenderTarget(8, 8)");
    EXPECT_EQ(text("target.isRenderTarget"), "true");
    EXPECT_NE(t.errorOf("target:Fill(Color.New(1, 1, 1, 1))").find("is a render target"), std::string::npos);
    EXPECT_NE(t.errorOf("target:ReadBack()").find("cannot be read back: nothing draws in this run"), std::string::npos);
    EXPECT_EQ(t.errorOf("tex:ReadBack()"), "<no error>") << "a texture's own pixels need no reading back";
}

TEST_F(RenderBindingsTest, CamerasAreAddedToObjectsAndConvertPoints) {
    t.run(R"(
        local o = Engine.GameObject.New("Camera")
        o.transform.position = Vector3.New(0, 0, -10)
        cam = o:AddComponent("Camera")
        cam.viewHeight = 7.2
        cam.viewport = Rect.New(0.5, 0, 0.5, 1)
        p = cam:WorldToScreen(Vector3.New(1, 0, 0))
        w = cam:ScreenToWorld(Vector3.New(960, 360, 10))
    )");
    // The right half of the screen is 640 × 720 pixels with its centre at x 960. At a view height
    // of 7.2 a unit is 100 pixels, so x 1 is drawn at 1060, and the view is 640 / 100 = 6.4 units
    // wide.
    EXPECT_EQ(text("p.x .. ',' .. p.y .. ',' .. p.z"), "1060,360,10");
    EXPECT_EQ(text("w.x .. ',' .. w.y .. ',' .. w.z"), "0,0,0");
    EXPECT_EQ(text("cam.pixelRect.x .. ',' .. cam.pixelRect.width"), "640,640");
    EXPECT_EQ(text("string.format('%.4f', cam.viewWidth)"), "6.4000");
    EXPECT_EQ(text("cam.layerMask"), "4294967295") << "every layer";
    t.run("cam.layerMask = -1 - 8");
    // -1 - 8 is -9, and 4294967296 - 9 = 4294967287: every bit but bit 3, so this camera leaves
    // out layer 3.
    EXPECT_EQ(text("cam.layerMask"), "4294967287") << "negative masks are two's complement";
    // Lua numbers may carry a fraction, which has no meaning as bits, so the setter refuses it and
    // does not round.
    EXPECT_NE(t.errorOf("cam.layerMask = 0.5").find("a layer mask is a whole number of 32 bits"), std::string::npos);
    EXPECT_EQ(text("cam.clearMode"), "color");
    t.run("cam.clearMode = 'nothing'");
    EXPECT_EQ(text("cam.clearMode"), "nothing");
    EXPECT_NE(
        t.errorOf("cam.clearMode = 'depth'").find("a camera's clear mode is \"color\" or \"nothing\", not \"depth\""),
        std::string::npos);
    EXPECT_NE(t.errorOf("cam.viewHeight = 0").find("a camera's viewHeight must be a number above 0"),
              std::string::npos);
    EXPECT_EQ(text("#Engine.Camera.AllDrawing()"), "1");
    t.run("cam.targetTexture = Engine.Texture.CreateRenderTarget(100, 50)");
    // The viewport still covers the right half, now of the 100 × 50 target, hence 50 × 50.
    EXPECT_EQ(text("cam.pixelRect.width .. 'x' .. cam.pixelRect.height"), "50x50");
    EXPECT_NE(t.errorOf("cam.targetTexture = Engine.Texture.Create(4, 4)").find("is none"), std::string::npos);
}

TEST_F(RenderBindingsTest, AddComponentKnowsTheTemplateTypesAndNoOthers) {
    t.run("o = Engine.GameObject.New('O')");
    // A component prints as its object's name followed by its type in parentheses.
    EXPECT_EQ(text("o:AddComponent('WorldSprite')"), "O (WorldSprite)");
    EXPECT_EQ(text("o:GetComponent('WorldSprite').sortingLayer"), "Default");
    EXPECT_NE(t.errorOf("o:AddComponent('Rigidbody')").find("no component type is named \"Rigidbody\""),
              std::string::npos);
    EXPECT_NE(t.errorOf("o:AddComponent('UiTransform')").find("no component type is named \"UiTransform\""),
              std::string::npos)
        << "a rectangle comes with an object's template";
}

TEST_F(RenderBindingsTest, SortingLayersCustomShadersAndTheDrawnFrame) {
    // The layers are set first, because a sprite can only be assigned to a layer that is in the
    // list.
    t.run(
        "Engine.SortingLayers.Set({'Back', 'Default', 'Front'}) r = "
        "Engine.GameObject.New('S'):AddComponent('WorldSprite')");
    EXPECT_EQ(text("table.concat(Engine.SortingLayers.names, ',')"), "Back,Default,Front");
    t.run("r.sortingLayer = 'Front'");
    EXPECT_EQ(text("r.sortingLayer"), "Front");
    EXPECT_NE(t.errorOf("r.sortingLayer = 'Sky'")
                  .find("no sorting layer is named \"Sky\" (the layers are Back, Default, Front)"),
              std::string::npos);
    EXPECT_NE(t.errorOf("Engine.SortingLayers.Set({'Back'})").find("must include \"Default\""), std::string::npos);
    const std::string noShaders = "custom shaders are not offered: a renderer draws its picture tinted by its colour";
    EXPECT_NE(t.errorOf("Engine.Shader.Find('Sprites/Outline')").find(noShaders), std::string::npos);
    EXPECT_NE(t.errorOf("r.shader = 'Glow'").find(noShaders), std::string::npos);
    // The refused shader name left the property as it was.
    EXPECT_EQ(text("r.shader"), "builtin");
    EXPECT_NE(t.errorOf("r.blendMode = 'screen'")
                  .find("a blend mode is \"normal\", \"additive\", \"multiply\" or \"premultiplied\", not \"screen\""),
              std::string::npos);
    t.run("r.blendMode = 'additive'");
    EXPECT_EQ(text("r.blendMode"), "additive");
    // No frame has been drawn in this test, so both counters still read 0.
    EXPECT_EQ(text("Engine.Graphics.drawCalls .. ',' .. Engine.Graphics.drawnFrame"), "0,0") << "nothing drawn yet";
    EXPECT_EQ(text("Engine.WorldSprite.pixelsPerUnit"), "100");
}

} // namespace
