// The physics world as a game meets it through the runner: bodies and colliders made by scripts
// (through templates), stepped on the fixed clock, their contacts heard by listeners after the
// step, queries, links, the debug drawing in screenshots, and errors with what they were for.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "support/ShellCommand.h"
#include "support/TempDir.h"

namespace {

using Result = testsupport::CommandResult;
// Hands back the exit status and the printed text together, so a test can check the status first
// and show the output when something fails.
Result run(const std::string& command) { return testsupport::runShellCommand(command); }

// What every game of these tests shares: a floor, a ball and a line of what a body did each frame.
constexpr const char* kHelpers = R"(
require "Engine.Body"
require "Engine.HitBox"
require "Engine.HitCircle"
function object(name, x, y)
    local o = Engine.GameObject.New(name)
    o.transform.position = Vector3.New(x, y, 0)
    return o
end
function floor(y, restitution)
    local o = object("Floor", 0, y)
    o:AddComponent("HitBox", {size = {8, 0.2}, restitution = restitution or 0})
    return o
end
function ball(name, x, y, fields)
    local o = object(name, x, y)
    local body = o:AddComponent("Body")
    o:AddComponent("HitCircle", fields or {radius = 0.1})
    return o, body
end
-- Every frame after the physics steps: the steps taken since the call and where the object is.
function trace(o)
    local first = Engine.BodyWorld.steps
    UpdateBeat:Add(function()
        local p = o.transform.position
        print(string.format("at %d %.9g %.9g", Engine.BodyWorld.steps - first, p.x, p.y))
    end)
end
)";

// Runs the real programs instead of linking the engine. A test writes Lua into its temporary
// folder, play() bundles it and starts the client on it, and the assertions then read the client's
// printed text or its screenshot. A second play() in one test uses the same folders again, so it
// replaces Main.lua and starts with whatever the earlier run left in the persistent folder.
class PhysicsRunTest : public ::testing::Test {
protected:
    // The helpers are written once per test and go into every bundle that play() builds. A bare
    // game has them too but does not load them, because it is the require line added by play()
    // that brings them in.
    PhysicsRunTest() { dir.write("src/lua/Physics.lua", kHelpers); }
    // Builds the game whose Main.lua is `main` (Physics.lua's helpers loaded first, unless `bare`)
    // and runs it.
    Result play(const std::string& main, const std::string& args, bool bare = false) {
        dir.write("src/lua/Main.lua", (bare ? "" : "require 'Physics'\n") + main);
        // A failed build is recorded with EXPECT because gtest's ASSERT macros cannot be used in a
        // function that returns a value. The client is still started afterwards, so a build error
        // can bring further failures behind it; read the first one.
        const Result built = run(std::string(BUNDLETOOL_EXE) + " build " + dir.file("src") + " " + dir.file("builtin"));
        EXPECT_EQ(built.status, 0) << built.output;
        // DISPLAY is removed so that the run does not depend on a desktop session. With a fixed
        // delta of 0.02 s a frame does not depend on the speed of the machine. The test's own
        // arguments come last, which lets a test give an option again: the smooth body test passes
        // --fixed-delta 0.01 and expects frames of that length.
        return run("env -u DISPLAY " + std::string(GAMECLIENT_EXE) + " --builtin " + dir.file("builtin") +
                   " --persistent " + dir.file("p") + " --jvm none --size 320x180 --fixed-delta 0.02 " + args);
    }

    // One line printed by the Lua helper trace(): the physics steps taken since trace() was
    // called, and the object's position in world units.
    struct Place {
        long steps;
        double x, y;
    };
    // The "at STEPS X Y" lines of a run.
    static std::vector<Place> places(const std::string& output) {
        // Keeps the order of printing, so neighbouring entries are neighbouring frames. Tests rely
        // on that when they look for a lowest point or count steps between the ends.
        std::vector<Place> out;
        std::istringstream in(output);
        for (std::string line; std::getline(in, line);) {
            // The marker includes the log level, and its 8 characters are what the substr below
            // skips. Any line without it is passed over, so other prints and engine messages may
            // stand between the traced ones. Changing the format in trace() means changing this
            // reader too.
            const auto at = line.find("INFO at ");
            if (at == std::string::npos) continue;
            std::istringstream fields(line.substr(at + 8));
            Place p{};
            fields >> p.steps >> p.x >> p.y;
            out.push_back(p);
        }
        return out;
    }
    // A plain substring search with no anchoring: "circle 2" would also match "circle 20". Where
    // that matters, put the line's end into the text.
    static bool has(const Result& r, const std::string& text) { return r.output.find(text) != std::string::npos; }

    // A new fixture object is made for each test, so no sources, bundles or persistent files pass
    // from one test to another.
    testsupport::TempDir dir;
};

TEST_F(PhysicsRunTest, ABallFallsAsTheStepsIntegrateGravityExactly) {
    // Nothing but gravity acts on the ball, so its height after each step has a closed form that
    // can be compared number by number.
    const Result r = play(R"(
function Main()
    trace(ball("Ball", 0, 10))
end
)",
                          "--frames 40");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<Place> seen = places(r.output);
    // Forty frames are asked for and at least 30 traced ones required, which leaves room for
    // frames that pass before Main has installed the trace. It also makes the front() and back()
    // below valid.
    ASSERT_GE(seen.size(), 30u) << r.output;
    // The simulation integrates velocity first, then position: after n steps of dt the ball has
    // fallen g dt² n(n+1)/2, within float rounding; the continuous g t²/2 is off by g dt t/2.
    const double g = 9.81, dt = 0.02;
    // An entry with 0 steps matches the formula trivially, as the ball is still at 10. Only
    // entries after a real step are counted, so the test cannot pass on a ball that never moved.
    int checked = 0;
    for (const Place& p : seen) {
        const double n = static_cast<double>(p.steps);
        // After 1 step the fall is 9.81 × 0.0004 = 0.003924; after 30 steps it is 0.003924 × 465 =
        // 1.8247, where the continuous formula gives 1.7658. The tolerance of 2e-4 is far smaller
        // than that gap, so a change of integration order would fail here.
        EXPECT_NEAR(p.y, 10 - g * dt * dt * n * (n + 1) / 2, 2e-4) << "after " << p.steps << " steps";
        EXPECT_EQ(p.x, 0);
        if (p.steps > 0) ++checked;
    }
    EXPECT_GE(checked, 30);
    // A frame lasts as long as a fixed step, 0.02 s, so no frame may take two steps or none. For
    // 35 traced frames the counter must have grown by 34.
    EXPECT_EQ(seen.back().steps - seen.front().steps, static_cast<long>(seen.size()) - 1) << "one step a frame";
}

// The floor is 0.2 thick and centred at -1, so its top is at -0.9 and a ball of radius 0.1 rests
// with its centre at -0.8. The floor's own restitution is 0, so the expected bounce also shows
// that the ball's 0.5 decides for the pair.
TEST_F(PhysicsRunTest, ABounceComesBackToTheHeightItsRestitutionGives) {
    // Dropped 2 units (from its bottom) onto a floor; restitution 0.5 gives back half the speed,
    // so a quarter of the height.
    const Result r = play(R"(
function Main()
    floor(-1)
    trace(ball("Ball", 0, 1.1, {radius = 0.1, restitution = 0.5}))
end
)",
                          "--frames 150");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::vector<Place> seen = places(r.output);
    // This bound protects the indexing below: `lowest` is at most 59, so the apex search reads no
    // further than index 98.
    ASSERT_GT(seen.size(), 100u);
    std::size_t lowest = 0;
    // The centre falls from 1.1 to -0.8, which takes about 0.62 s or 31 steps, so the first
    // landing lies within these 60 entries. The strict comparison keeps the earliest of equal
    // heights.
    for (std::size_t i = 0; i < 60; ++i)
        if (seen[i].y < seen[lowest].y) lowest = i;
    EXPECT_NEAR(seen[lowest].y, -0.8, 0.03) << "it stops on the floor's top";
    double apex = seen[lowest].y;
    // The rise after the bounce starts at half the landing speed and takes about 16 steps, so 40
    // entries are enough to contain its top.
    for (std::size_t i = lowest; i < lowest + 40; ++i) apex = std::max(apex, seen[i].y);
    // A quarter of the centre's travel of 1.9 is 0.475, which the tolerance around 0.5 admits. The
    // tolerance also covers the landing, which falls between two steps and not exactly on one.
    EXPECT_NEAR(apex - -0.8, 0.5, 0.06) << "a quarter of the drop";
    EXPECT_NEAR(seen.back().y, -0.8, 0.03) << "and it comes to rest";
}

// Twelve balls collide in a pile, so a small difference in contact order or rounding would grow
// and show in the result. Columns are 0.13 apart while a ball is 0.2 wide, which makes them strike
// off centre. Only the twelfth is traced: it starts highest, at y = 3, and lands on what the
// others have done.
TEST_F(PhysicsRunTest, ASameRunGivesTheSamePositionsBitForBit) {
    const std::string game = R"(
function Main()
    floor(-1, 0.3)
    for i = 1, 12 do
        local o = ball("Ball" .. i, (i % 4) * 0.13 - 0.2, i * 0.25, {radius = 0.1, restitution = 0.4})
        if i == 12 then trace(o) end
    end
end
)";
    const Result first = play(game, "--frames 120");
    // The second run builds the same source again and starts with the persistent folder of the
    // first, so neither may influence the simulation.
    const Result second = play(game, "--frames 120");
    ASSERT_EQ(first.status, 0) << first.output;
    const std::vector<Place> a = places(first.output), b = places(second.output);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GT(a.size(), 100u);
    bool moved = false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Exact equality is meant here. The trace prints nine significant digits, enough to tell
        // any two different floats apart, so equal numbers in the text mean equal positions.
        EXPECT_EQ(a[i].x, b[i].x) << i;
        EXPECT_EQ(a[i].y, b[i].y) << i;
        moved = moved || a[i].x != a[0].x;
    }
    // Without a sideways push the comparison would cover little more than a straight fall, so this
    // makes sure that collisions took part.
    EXPECT_TRUE(moved) << "the balls knock each other aside";
}

// Writing the transform must move the body itself, not just the picture of it. If the body stayed
// behind, the next step would put the object back near x = 0.1.
TEST_F(PhysicsRunTest, AScriptMovingAnObjectTakesItsBodyThereAndKeepsItsVelocity) {
    const Result r = play(R"(
function Main()
    local o, body = ball("Ball", 0, 0)
    body.gravityFactor = 0
    body.velocity = Vector2.New(1, 0)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 5 then o.transform.position = Vector3.New(5, 2, 0) end
        if frames == 6 or frames == 10 then
            local at = o.transform.position
            print(string.format("moved %.4f %.4f %.4f", at.x, at.y, body.velocity.x))
        end
    end)
end
)",
                          "--frames 20");
    ASSERT_EQ(r.status, 0) << r.output;
    // One step after the move to x = 5 the body has gone 1 × 0.02 further, hence 5.02. Four steps
    // later, at frame 10, it is at 5.10. The velocity of 1 shows that the move was not taken for
    // motion.
    EXPECT_TRUE(has(r, "moved 5.0200 2.0000 1.0000")) << r.output;
    EXPECT_TRUE(has(r, "moved 5.1000 2.0000 1.0000")) << r.output;
}

// The gate fills y from -0.1 to 0.1 and stops nothing. The ball's edge enters it when its centre
// is at 0.2, leaves at -0.2 and meets the floor at -0.8, which fixes the order of the three
// events.
TEST_F(PhysicsRunTest, ContactsAndSensorsAreHeardAfterTheStepInOrder) {
    const Result r = play(R"(
function Main()
    floor(-1)
    local gate = object("Gate", 0, 0)
    gate:AddComponent("HitBox", {size = {1, 0.2}, sensor = true})
    local o = ball("Ball", 0, 0.5)
    local steps = function() return Engine.BodyWorld.steps end
    local heard = o:AddComponent("ContactWatcher")
    for _, event in ipairs({"touchBegin", "touchEnd", "sensorEnter", "sensorExit"}) do
        heard:AddListener(event, function(c)
            print(string.format("%s %s %s %d", event, c.collider.gameObject.name, c.otherObject.name, steps()))
        end)
    end
    gate:AddComponent("ContactWatcher"):AddListener("sensorEnter", function(c)
        print("gate sees " .. c.otherObject.name .. " sensor " .. tostring(c.sensor))
    end)
    -- A capsule lying down touches the floor with its three parts: one touch all the same.
    require "Engine.HitCapsule"
    local log = object("Log", 2, -0.75)
    log:AddComponent("Body")
    log:AddComponent("HitCapsule", {size = {1, 0.3}})
    local begun = 0
    log:AddComponent("ContactWatcher"):AddListener("touchBegin", function() begun = begun + 1 end)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 50 then print("log touches " .. begun) end
    end)
end
)",
                          "--frames 60");
    ASSERT_EQ(r.status, 0) << r.output;
    const auto at = [&](const std::string& text) { return r.output.find(text); };
    // The presence checks must come before the order checks: a missing text gives npos, the
    // largest possible value, and a "less than" against it would pass.
    ASSERT_NE(at("sensorEnter Ball Gate"), std::string::npos) << r.output;
    ASSERT_NE(at("sensorExit Ball Gate"), std::string::npos) << r.output;
    ASSERT_NE(at("touchBegin Ball Floor"), std::string::npos) << r.output;
    EXPECT_LT(at("sensorEnter Ball Gate"), at("sensorExit Ball Gate"));
    EXPECT_LT(at("sensorExit Ball Gate"), at("touchBegin Ball Floor"));
    EXPECT_NE(at("gate sees Ball sensor true"), std::string::npos) << "the sensor's own object hears it too";
    EXPECT_EQ(at("touchEnd Ball Floor"), std::string::npos) << "a ball at rest stays touching";
    // The line's end is part of the text so that 10 or more touches do not count as 1. The capsule
    // is 0.3 thick and centred at -0.75, so its underside lies on the floor's top at -0.9 from the
    // start.
    EXPECT_NE(at("log touches 1\n"), std::string::npos) << r.output;
}

// Two listeners hear the same touch: the first raises an error, the second destroys the ball while
// the contact is being delivered. The later point query then shows that the world still answers,
// as it finds the floor at y = -0.95.
TEST_F(PhysicsRunTest, AListenerMayDestroyItsBodyAndAFailingOneIsReportedWithWhatItHeard) {
    const Result r = play(R"(
function Main()
    floor(-1)
    local o = ball("Ball", 0, -0.5)
    local heard = o:AddComponent("ContactWatcher")
    heard:AddListener("touchBegin", function(c) error("boom") end)
    heard:AddListener("touchBegin", function(c)
        print("destroying " .. c.collider.gameObject.name)
        Engine.Object.DestroyImmediate(c.collider.gameObject)
    end)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 30 then
            local under = Engine.PhysicsQueries.AtPoint(Vector2.New(0, -0.95))
            print("left " .. tostring(Engine.GameObject.Find("Ball")) .. " hits " .. #under)
        end
    end)
end
)",
                          "--frames 40");
    EXPECT_EQ(r.status, 1) << "the failing listener logs an error: " << r.output;
    EXPECT_TRUE(has(r, "ERROR touch begin listener of Ball: lua/Main.lua:7: boom")) << r.output;
    EXPECT_TRUE(has(r, "destroying Ball")) << "the next listener still runs";
    EXPECT_TRUE(has(r, "left nil hits 1")) << r.output;
}

// The boxes are 0.5 wide and centred at x = 1, 2 and 3, so a ray from the origin meets their left
// faces at 0.75, 1.75 and 2.75. The mask -1 - 2 ^ 8 has every layer bit set except bit 8, which
// removes Box1 alone.
TEST_F(PhysicsRunTest, ARayMeetsTheNearestOfThreeBoxesUnlessItsLayerIsMaskedOut) {
    const Result r = play(R"(
function Main()
    for i, layer in ipairs({8, 0, 0}) do
        local o = object("Box" .. i, i, 0)
        o.layer = layer
        o:AddComponent("HitBox", {size = {0.5, 0.5}})
    end
    local from, right = Vector2.New(0, 0), Vector2.New(1, 0)
    local show = function(label, hit)
        print(string.format("%s %s %.3f %.3f %.3f %.3f", label, hit.object.name, hit.point.x, hit.normal.x,
            hit.fraction, hit.distance))
    end
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames ~= 2 then return end
        show("all", Engine.PhysicsQueries.CastRay(from, right, 10))
        show("masked", Engine.PhysicsQueries.CastRay(from, right, 10, -1 - 2 ^ 8))
        local names = {}
        for _, h in ipairs(Engine.PhysicsQueries.CastRayAll(from, right, 10)) do names[#names + 1] = h.object.name end
        print("every " .. table.concat(names, ","))
        print("short " .. tostring(Engine.PhysicsQueries.CastRay(from, right, 0.5)))
        local inside, outside = Vector2.New(2, 0.2), Vector2.New(2, 0.3)
        print("point " .. #Engine.PhysicsQueries.AtPoint(inside) .. " " .. #Engine.PhysicsQueries.AtPoint(outside))
        print("circle " .. #Engine.PhysicsQueries.InCircle(Vector2.New(1.5, 0), 0.3))
        print("box " .. #Engine.PhysicsQueries.InBox(Vector2.New(2, 0), Vector2.New(3, 0.1), 0, -1 - 2 ^ 8))
    end)
end
)",
                          "--frames 10");
    ASSERT_EQ(r.status, 0) << r.output;
    // The values are point x, normal x, fraction and distance. On a ray of length 10 a hit at 0.75
    // has the fraction 0.075, and the normal of -1 points back towards the ray's start.
    EXPECT_TRUE(has(r, "all Box1 0.750 -1.000 0.075 0.750")) << r.output;
    EXPECT_TRUE(has(r, "masked Box2 1.750 -1.000 0.175 1.750")) << r.output;
    EXPECT_TRUE(has(r, "every Box1,Box2,Box3")) << r.output;
    // The ray of length 0.5 ends before the first face at 0.75, and a miss is nil, not an empty
    // hit.
    EXPECT_TRUE(has(r, "short nil")) << r.output;
    EXPECT_TRUE(has(r, "point 1 0")) << r.output;
    // The circle reaches from x = 1.2 to 1.8, so it overlaps Box1, which ends at 1.25, and Box2,
    // which begins at 1.75. The box query spans all three, and its mask leaves two.
    EXPECT_TRUE(has(r, "circle 2")) << r.output;
    EXPECT_TRUE(has(r, "box 2")) << r.output;
}

// The pair is set as (3, 4) and read as (4, 3), so the setting must hold in both directions. Both
// layers are assigned after the colliders were added, so a change of layer has to reach colliders
// that already exist.
TEST_F(PhysicsRunTest, LayersSetApartInTheMatrixPassThroughEachOther) {
    const Result r = play(R"(
function Main()
    Engine.BodyWorld.SetLayersTouch(3, 4, false)
    local W = Engine.BodyWorld
    print("touch " .. tostring(W.LayersTouch(4, 3)) .. " " .. tostring(W.LayersTouch(3, 3)))
    floor(-1).layer = 4
    local ghost = ball("Ghost", 0, 0)
    ghost.layer = 3
    local solid = ball("Solid", 1, 0)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 60 then
            print(string.format("ghost %.1f solid %.1f", ghost.transform.position.y, solid.transform.position.y))
        end
    end)
end
)",
                          "--frames 70");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r, "touch false true")) << r.output;
    EXPECT_TRUE(has(r, "solid -0.8")) << r.output;
    // The solid ball proves that the floor works, so a ghost anywhere but at the resting height of
    // -0.8 has passed through it.
    EXPECT_FALSE(has(r, "ghost -0.8")) << r.output;
}

// The collider is offset by 1, so the bar's weight hangs 1 unit to the right of the hinge and
// turns it clockwise, which is a negative angle. That makes the lower limit the one to be reached,
// within 90 frames or 1.8 s.
TEST_F(PhysicsRunTest, AHingesLimitsHoldABarThatGravityTurns) {
    const Result r = play(R"(
function Main()
    local bar = object("Bar", 0, 0)
    bar:AddComponent("Body")
    bar:AddComponent("HitBox", {size = {2, 0.1}, offset = {1, 0}})
    local hinge = bar:AddComponent("HingeLink", {limited = true, lowerAngle = -30, upperAngle = 30})
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames == 90 then
            print(string.format("hinge %s %.1f turn %.1f at %.2f %.2f", tostring(hinge.made), hinge.angle,
                bar.transform.localEulerAngles.z, bar.transform.position.x, bar.transform.position.y))
        end
    end)
end
)",
                          "--frames 100");
    ASSERT_EQ(r.status, 0) << r.output;
    // The link's own angle and the object's transform must agree, both in degrees. The transform
    // gives -30, not 330.
    EXPECT_TRUE(has(r, "hinge true -30.0 turn -30.0")) << "the bar hangs at its lower limit: " << r.output;
    EXPECT_TRUE(has(r, "at 0.00 0.00")) << "the anchor holds the bar at its origin: " << r.output;
}

// Each call runs under pcall, so a raised error becomes a printed line and the run still ends with
// status 0. The order matters: the "mass" case adds the Body before its assignment fails, and the
// "kind" case needs that same Body.
TEST_F(PhysicsRunTest, BadValuesAndThreeDimensionalTypesRaiseClearErrors) {
    const Result r = play(R"(
function try(label, f)
    local ok, message = pcall(f)
    print(label .. ": " .. tostring(message))
end
function Main()
    local o = object("Thing", 0, 0)
    try("size", function() o:AddComponent("HitBox", {size = {-1, 1}}) end)
    try("radius", function() o:AddComponent("HitCircle").radius = 0 end)
    try("layer", function() Engine.BodyWorld.SetLayersTouch(40, 1, false) end)
    try("mass", function() o:AddComponent("Body").mass = -2 end)
    try("kind", function() o:GetComponent("Body").kind = "floating" end)
    try("event", function() o:AddComponent("ContactWatcher"):AddListener("bump", function() end) end)
    try("sphere", function() require "Engine.HitSphere" end)
    try("mesh", function() require "Engine.HitMesh" end)
    try("character", function() require "Engine.CharacterMover" end)
end
)",
                          "--frames 8");
    ASSERT_EQ(r.status, 0) << r.output;
    for (const char* text :
         {"size: AddComponent HitBox: a box collider's size is two numbers above 0, not (-1, 1)",
          "radius: a circle collider's radius is a number above 0, not 0",
          "layer: physics layer 40 is unknown: layers are 0 to 31", "mass: a body's mass is a number above 0, not -2",
          "kind: a body's kind is \"dynamic\", \"kinematic\" or \"static\", not \"floating\"",
          "event: a contact event is \"touchBegin\", \"touchEnd\", \"sensorEnter\" or \"sensorExit\", not \"bump\"",
          "sphere: HitSphere is not offered: the physics world is 2D; a HitCircle stands for it",
          "mesh: HitMesh is not offered: the physics world is 2D; an outline is a HitPolygon or a "
          "HitChain",
          "character: CharacterMover is not offered: the physics world is 2D; a character is a Body "
          "(kinematic, or dynamic with turnLocked) with a HitCapsule"}) {
        EXPECT_TRUE(has(r, text)) << text << "\n" << r.output;
    }
}

TEST_F(PhysicsRunTest, TheDebugDrawingShowsTheShapesWhereTheBodiesCameToRest) {
    // The screen is 320 × 180 and the camera shows 100 pixels a unit, world (0, 0) at (160, 90).
    const std::string game = R"(
function Main()
    local eye = object("Eye", 0, 0)
    eye.transform.position = Vector3.New(0, 0, -10)
    local camera = eye:AddComponent("Camera")
    camera.viewHeight = 1.8
    camera.backgroundColor = Color.New(0.25, 0.25, 0.25, 1)
    local ground = object("Floor", 0, -0.6)
    ground:AddComponent("HitBox", {size = {3, 0.2}})
    ball("Ball", 0, 0.5, {radius = 0.2})
    if SCRIPT_SWITCH then Engine.BodyWorld.debugDraw = true end
end
)";
    // The prelude stands before the game's text, so SCRIPT_SWITCH is set before Main runs. Without
    // it the global is nil and the script leaves the overlay alone. The picture is taken at frame
    // 90, after 1.8 s, when the ball has landed and come to rest.
    const auto shoot = [&](const std::string& name, const std::string& prelude, const std::string& flags) {
        const Result r =
            play(prelude + game, "--frames 90 --screenshot " + dir.file(name) + " --screenshot-frame 90 " + flags);
        EXPECT_EQ(r.status, 0) << r.output;
        return bundle::Sprite::decodePng(dir.file(name), "", engine::FileSystem::readFile(dir.file(name)));
    };
    const auto plain = shoot("plain.png", "", "");
    const auto flagged = shoot("flagged.png", "", "--physics-debug");
    const auto scripted = shoot("scripted.png", "SCRIPT_SWITCH = true\n", "");
    using Rgb = std::array<int, 3>;
    const auto at = [](const bundle::Sprite& p, int x, int y) {
        // Pixels are rows of four bytes each, starting at the top. For (160, 120) in a picture 320
        // wide the index is (120 × 320 + 160) × 4 = 154240. There is no bounds check, so callers
        // must stay inside 320 × 180.
        const std::size_t i =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width()) + static_cast<std::size_t>(x)) * 4;
        return Rgb{p.pixels()[i], p.pixels()[i + 1], p.pixels()[i + 2]};
    };
    // The camera's background of 0.25 is 63.75 of 255, stored as 64.
    const Rgb background{64, 64, 64};
    // The ball rests on the floor's top (-0.5), its centre at -0.3: pixel row 120.
    for (const auto& [x, y] : {std::pair{160, 120}, std::pair{160, 150}}) {
        EXPECT_EQ(at(*plain, x, y), background) << "nothing draws the bodies without the overlay";
        EXPECT_NE(at(*flagged, x, y), background) << x << ", " << y;
        EXPECT_EQ(at(*flagged, x, y), at(*scripted, x, y)) << "the script's switch draws the same";
    }
    const Rgb floorFill = at(*flagged, 160, 150);
    EXPECT_GT(floorFill[2], floorFill[0] + 40) << "a fixed collider is blue";
    const Rgb ballFill = at(*flagged, 160, 120);
    // The background has three equal channels as well, so this check means something only together
    // with the one in the loop, which showed that this pixel differs from the background.
    EXPECT_TRUE(ballFill[0] == ballFill[1] && ballFill[1] == ballFill[2]) << "a body asleep is grey";
    const Rgb contact = at(*flagged, 160, 140);
    EXPECT_GT(contact[0], 200) << "the contact on the floor's top (row 140) is red";
    EXPECT_LT(contact[1], 80);
    EXPECT_EQ(at(*flagged, 160, 95), background) << "above the ball's top (row 100)";
}

// Two bodies move alike at 1 unit a second, and only one is smooth. Between steps the plain object
// stands still, while the smooth one is drawn part of the way from the previous step's position to
// the latest.
TEST_F(PhysicsRunTest, SmoothBodiesArePlacedBetweenTheLastTwoStepsWhenFramesAreShorter) {
    // Frames of 0.01 s, fixed steps of 0.02 s: a step every other frame.
    const Result r = play(R"(
function Main()
    local function mover(name, smooth)
        local o, body = ball(name, 0, 0)
        body.gravityFactor = 0
        body.velocity = Vector2.New(1, 0)
        body.smooth = smooth
        return o
    end
    local smooth, plain = mover("Smooth", true), mover("Plain", false)
    local frames = 0
    UpdateBeat:Add(function()
        frames = frames + 1
        if frames > 2 and frames <= 12 then
            print(string.format("x %.4f %.4f", smooth.transform.position.x, plain.transform.position.x))
        end
    end)
end
)",
                          "--frames 30 --fixed-delta 0.01");
    ASSERT_EQ(r.status, 0) << r.output;
    std::vector<std::pair<double, double>> xs;
    std::istringstream in(r.output);
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("INFO x ");
        if (at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + 7));
        double a = 0, b = 0;
        fields >> a >> b;
        xs.emplace_back(a, b);
    }
    // The script prints in frames 3 to 12, which makes ten lines. The first two frames are left
    // out of the comparison.
    ASSERT_EQ(xs.size(), 10u) << r.output;
    for (std::size_t i = 1; i < xs.size(); ++i) {
        EXPECT_NEAR(xs[i].first - xs[i - 1].first, 0.01, 1e-4) << "evenly, a frame's worth each frame; " << i;
        const double plainMove = xs[i].second - xs[i - 1].second;
        // A step moves the body 1 × 0.02 units, and with two frames to a step the plain object
        // shows either that whole distance or nothing.
        EXPECT_TRUE(std::fabs(plainMove) < 1e-6 || std::fabs(plainMove - 0.02) < 1e-4) << "a step's worth or none";
        // The smooth object trails because it lies between two steps already taken. With steps at
        // 0.02 and 0.04, the plain object is at 0.04 while the smooth one may be at 0.03. The 1e-6
        // allows for equal values.
        EXPECT_LE(xs[i].first, xs[i].second + 1e-6) << "a smooth body's object lags its body";
    }
}

// Each line of the input file is a frame, an action and a pixel. A press and its release on the
// next frame make one click, and the run of 16 frames is long enough to play the last one.
TEST_F(PhysicsRunTest, APointerHitsASpriteOnlyWhereItsColliderHoldsThePoint) {
    // A 1 × 1 unit picture at the origin with a circle of radius 0.3 (30 pixels) as its outline:
    // the press at its corner (205, 45) is inside the picture, outside the circle.
    dir.write("clicks.txt", "10 press 160 90\n11 release 160 90\n12 press 205 45\n13 release 205 45\n"
                            "14 press 180 100\n15 release 180 100\n");
    const Result r = play(R"(
function Main()
    local eye = object("Eye", 0, 0)
    eye.transform.position = Vector3.New(0, 0, -10)
    eye:AddComponent("Camera").viewHeight = 1.8
    local coin = object("Coin", 0, 0)
    coin:AddComponent("WorldSprite").texture = Engine.Texture.Create(100, 100, Color.New(1, 1, 0, 1))
    coin:AddComponent("HitCircle", {radius = 0.3})
    coin:AddComponent("PointerListener"):AddClickListener(function(e)
        print(string.format("coin clicked at %.2f, %.2f", e.worldPosition.x, e.worldPosition.y))
    end)
end
)",
                          "--frames 16 --input " + dir.file("clicks.txt"));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r, "coin clicked at 0.00, 0.00")) << r.output;
    // Pixel (180, 100) is (20 / 100, -10 / 100) in the world, as screen rows count downwards. Its
    // distance from the centre is about 0.22, inside the radius of 0.3.
    EXPECT_TRUE(has(r, "coin clicked at 0.20, -0.10")) << r.output;
    // The corner press would be reported at (0.45, 0.45), about 0.64 from the centre. The sprite's
    // rectangle alone would accept it, so silence here shows that the collider decides.
    EXPECT_FALSE(has(r, "coin clicked at 0.45")) << "the picture's corner lies outside the circle: " << r.output;
}

// The crates stand 3 units apart so that none touches another while moving. The callback runs
// before its step, so at the 51st call exactly 50 steps, or 1 s, lie behind, and the values
// printed there are those after one second.
TEST_F(PhysicsRunTest, ForcesImpulsesAndAKinematicBodyMoveAsTheyShould) {
    // Each body weighs 1 (a box of 1 × 1 at density 1) and floats (gravity off); a step is 0.02 s.
    const Result r = play(R"(
function Main()
    Engine.BodyWorld.gravity = Vector2.New(0, 0)
    local function crate(name, x, kind)
        local o = object(name, x, 0)
        local body = o:AddComponent("Body", {kind = kind or "dynamic"})
        o:AddComponent("HitBox")
        return body
    end
    local pushed, kicked, spun = crate("Pushed", 0), crate("Kicked", 3), crate("Spun", 6)
    local slider = crate("Slider", 9, "kinematic")
    print(string.format("mass %.3f", pushed.mass))
    slider.velocity = Vector2.New(0, 2)
    kicked:Kick(Vector2.New(0, 3))
    spun:KickTurn(pushed.inertia * math.rad(90))
    local steps = 0
    FixedUpdateBeat:Add(function()
        steps = steps + 1
        if steps <= 50 then pushed:Push(Vector2.New(2, 0)) end
        if steps == 51 then
            print(string.format("pushed %.3f %.3f", pushed.velocity.x, pushed.transform.position.x))
            print(string.format("kicked %.3f %.3f", kicked.velocity.y, kicked.transform.position.y))
            print(string.format("spun %.1f %.1f", spun.spin, spun.transform.localEulerAngles.z))
            print(string.format("slider %.3f", slider.transform.position.y))
        end
    end)
end
)",
                          "--frames 70");
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_TRUE(has(r, "mass 1.000")) << r.output;
    // A force of 2 for 50 steps of 0.02 s: 2 units a second; the distance sums the steps' speeds.
    EXPECT_TRUE(has(r, "pushed 2.000 1.020")) << r.output;
    EXPECT_TRUE(has(r, "kicked 3.000 3.000")) << "an impulse of 3 at once, then 1 s at 3 units a second: " << r.output;
    // The impulse is the inertia times 90 degrees in radians, so the crate turns at 90 degrees a
    // second. Spin and angle are both read in degrees. The inertia is taken from another crate,
    // which works because the two are alike.
    EXPECT_TRUE(has(r, "spun 90.0 90.0")) << r.output;
    EXPECT_TRUE(has(r, "slider 2.000")) << "a kinematic body at its velocity: " << r.output;
}

// This game runs bare because Physics.lua requires Engine.HitCircle itself, and with the class
// already loaded the state before the require could not be seen.
TEST_F(PhysicsRunTest, AColliderAddedBeforeItsClassIsRequiredShowsItsMembersOnceHandedOverAfterTheRequire) {
    const Result r = play(R"(
function Main()
    local o = Engine.GameObject.New("Early")
    local c = o:AddComponent("HitCircle", {radius = 0.25})
    print("before " .. tostring(c.radius) .. " " .. string.format("%.2f", c.friction))
    local HitCircle = require "Engine.HitCircle"
    local again = o:GetComponent("HitCircle")   -- handed over again: seen through its own class
    print("after " .. c.radius .. " " .. tostring(again == c) .. " " ..
        tostring(HitCircle == Engine.HitCircle))
    c.radius = 0.5
    print("set " .. c.radius)
end
)",
                          "--frames 8", true);
    ASSERT_EQ(r.status, 0) << r.output;
    // The radius given to AddComponent is not lost, just not visible yet: the base class knows
    // friction, with 0.40 as its default, but no radius, so reading that gives nil.
    EXPECT_TRUE(has(r, "before nil 0.40")) << "seen through the collider base until then: " << r.output;
    // GetComponent is what hands the object over again after the require. The old variable c then
    // reads the radius as well, because both names hold the same handle.
    EXPECT_TRUE(has(r, "after 0.25 true true")) << "the same handle, now a circle collider: " << r.output;
    EXPECT_TRUE(has(r, "set 0.5")) << r.output;
}

} // namespace
