// A bug seen by hand becomes a test: what the player does in the window, recorded with
// --record-input's recorder, replays headless through --input to the same picture. The player is
// SDL events pushed into the desktop front end's window on a virtual display, frame by frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "SourceRun.h"
#include "apps/testkit/KitGame.h"
#include "platform/bundle/Sprite.h"
#include "platform/desktop/FrontEnd.h"
#include "platform/engine/FileSystem.h"
#include "support/XvfbDisplay.h"
#include "testkit/GameSession.h"

namespace {

using kittest::KitGame;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A fatal assertion leaves just this function, so a failed push marks the test as failed but play
// carries on.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

// Motion and button events use different members of the SDL_Event union, so the one that fits the
// type is filled. Coordinates are pixels of the 640 x 360 window.
void pointer(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    push(e);
}

void key(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    // Just the key code and state are set; the scancode stays zero.
    e.key.keysym.sym = code;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(e);
}

void typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and the copy stops one byte short of the buffer, so the text keeps its
    // terminating zero.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    push(e);
}

// The player: a click on Buy, a click into the name field, "Hi" typed and a backspace.
void play(long frame) {
    // Frames count from 1. A press and its release fall on neighbouring frames, and the motion is
    // pushed before the press so that the pointer is already in place.
    switch (frame) {
    case 8:
        pointer(SDL_MOUSEMOTION, 100, 125);
        pointer(SDL_MOUSEBUTTONDOWN, 100, 125);
        break;
    case 9: pointer(SDL_MOUSEBUTTONUP, 100, 125); break;
    case 12:
        // The name field spans 100 to 500 across and 200 to 260 up in the design, so its centre
        // (300, 230) is (150, 245) on the half-size screen, counted from the top.
        pointer(SDL_MOUSEMOTION, 150, 245);
        pointer(SDL_MOUSEBUTTONDOWN, 150, 245);
        break;
    case 13: pointer(SDL_MOUSEBUTTONUP, 150, 245); break;
    case 15: typed("Hi"); break;
    case 17: key(SDL_KEYDOWN, SDLK_BACKSPACE); break;
    case 18: key(SDL_KEYUP, SDLK_BACKSPACE); break;
    default: break;
    }
}

std::shared_ptr<bundle::Sprite> picture(const std::string& file) {
    return bundle::Sprite::decodePng(file, "", engine::FileSystem::readFile(file));
}

// The count of pixels whose channels differ by more than 3.
int differing(const bundle::Sprite& a, const bundle::Sprite& b) {
    int count = 0;
    // Walks four bytes a pixel and compares the first three, leaving alpha out. The index runs
    // over the size of a, so both pictures must have the same dimensions.
    for (std::size_t i = 0; i < a.pixels().size(); i += 4) {
        for (std::size_t c = 0; c < 3; ++c) {
            // A difference of 3 still passes and 4 counts; the break keeps a pixel from being
            // counted once per channel.
            if (std::abs(int(a.pixels()[i + c]) - int(b.pixels()[i + c])) > 3) {
                ++count;
                break;
            }
        }
    }
    return count;
}

TEST(RecordInputTest, WhatThePlayerDidInTheWindowReplaysHeadlessToTheSamePicture) {
    testsupport::XvfbDisplay display(1024, 768);
    ASSERT_TRUE(display.running()) << display.error();
    // SDL finds its display through this variable, so it must be set before the front end opens
    // the window.
    ASSERT_EQ(::setenv("DISPLAY", display.name().c_str(), 1), 0);
    KitGame game;
    const std::string recorded = game.dir().file("recorded.txt");
    const std::string inWindow = game.dir().file("window.png");
    // The last event falls on frame 18, which leaves six frames before the picture is taken.
    constexpr long kFrames = 24;
    {
        // The block ends the windowed run before its recording is read. Locals go in reverse
        // order, so the front end is destroyed before the session whose engine it uses.
        const SourceRun built(game.root());
        testkit::GameSetup setup;
        setup.sourceDir = game.root();
        setup.builtinDir = built.builtinDir();
        setup.persistentDir = game.dir().file("window-persistent");
        setup.width = 640;
        setup.height = 360;
        testkit::GameSession session(setup);
        desktop::FrontEndOptions options;
        options.window = true;
        options.width = 640;
        options.height = 360;
        options.recordInput = recorded;
        options.screenshots.push_back({kFrames, inWindow});
        desktop::FrontEnd front(session.engine(), std::move(options));
        for (long frame = 1; frame <= kFrames; ++frame) {
            // The events are queued before beginFrame, so the frame that starts next can take them
            // and the recording carries the same frame number.
            play(frame);
            front.beginFrame(frame);
            session.frame();
            front.endFrame(frame);
        }
        front.finish(kFrames);
    }
    ::unsetenv("DISPLAY");
    const std::string file = engine::FileSystem::readFile(recorded);
    // The leading newline ties the frame number to the start of a line, so "8 press" could not
    // match inside "18 press".
    for (const char* line : {"\n8 press 100 125 left\n", "\n9 release 100 125 left\n", "\n15 text \"Hi\"\n",
                             "\n17 keydown backspace\n", "\n18 keyup backspace\n"}) {
        EXPECT_TRUE(has(file, line)) << line << "\n" << file;
    }

    // Repeats the windowed run's size and frame count without a window, with the picture taken on
    // the same last frame. The input argument is either empty or a complete option with its
    // leading space.
    const auto headless = [&](const std::string& input, const std::string& shot) {
        return game.gameclient("--source " + game.root() + " --jvm none --size 640x360 --fixed-delta " +
                               std::to_string(1.0 / 60) + " --frames " + std::to_string(kFrames) + input +
                               " --screenshot " + shot + " --screenshot-frame " + std::to_string(kFrames));
    };
    const std::string replayed = game.dir().file("replayed.png");
    const auto r = headless(" --input " + recorded, replayed);
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string untouched = game.dir().file("untouched.png");
    ASSERT_EQ(headless("", untouched).status, 0);

    const auto window = picture(inWindow);
    const auto replay = picture(replayed);
    // Equal sizes come first because differing reads both pictures with one index.
    ASSERT_EQ(window->width(), replay->width());
    ASSERT_EQ(window->height(), replay->height());
    // The Lucky label is part of the picture, so a match also needs both runs to draw the same
    // random number.
    EXPECT_EQ(differing(*window, *replay), 0) << "the replay shows what the window showed";
    // The run without input is the control: if clicks and typing had no visible effect, the
    // comparison above would pass without proving anything.
    EXPECT_GT(differing(*window, *picture(untouched)), 100) << "and that is not what the game shows untouched";
}

} // namespace
