/*
 * Integer settings are written, saved and read back, either across an engine restart or by a
 * Settings object opened on a file in a temporary folder. Values live in memory until save() or an
 * engine shutdown writes them, and the tests check what reaches the disk, what is lost, and what a
 * damaged or blocked file does.
 */
#include "platform/engine/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

TEST(SettingsTest, ValuesSurviveARestartOnlyWhenSaved) {
    testsupport::EngineFixture fx;
    fx.engine().settings().setInt("voice", 1);
    fx.engine().settings().setInt("unsaved", 5);
    fx.engine().settings().save();
    // Set after the save and gone after the restart, which shows that restartEngine() does not
    // write pending values by itself.
    fx.engine().settings().setInt("after", 9);
    fx.restartEngine();
    Settings& s = fx.engine().settings();
    EXPECT_EQ(s.getInt("voice"), 1);
    EXPECT_TRUE(s.hasKey("unsaved"));
    EXPECT_FALSE(s.hasKey("after"));
    EXPECT_EQ(s.getInt("missing", 42), 42);
    s.deleteKey("voice");
    EXPECT_FALSE(s.hasKey("voice"));
    // A deleted key reads like one that was never set: 0 when the caller gives no default.
    EXPECT_EQ(s.getInt("voice"), 0);
}

TEST(SettingsTest, ShutdownSavesAndLeavesNoTemporaryFile) {
    testsupport::EngineFixture fx;
    fx.engine().settings().setInt("level", 3);
    fx.engine().shutdown();
    fx.restartEngine();
    EXPECT_EQ(fx.engine().settings().getInt("level"), 3);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(fx.persistent().path())) {
        ++files;
        EXPECT_EQ(e.path().filename(), "settings.json");
    }
    // The loop would also pass on an empty folder; the count proves that the file was written.
    EXPECT_EQ(files, 1);
}

TEST(SettingsTest, DamagedFileStartsEmptyWithWarning) {
    testsupport::LogCapture log;
    testsupport::TempDir dir;
    // The text breaks off inside the object. The complete "voice" entry before the break is not
    // salvaged either.
    dir.write("settings.json", "{\"voice\": 1, trunc");
    Settings s(dir.file("settings.json"));
    EXPECT_FALSE(s.hasKey("voice"));
    EXPECT_TRUE(log.contains("stored settings unreadable"));
}

TEST(SettingsTest, SaveThatCannotWriteThrowsAndLeavesTheOldFile) {
    testsupport::TempDir dir;
    Settings s(dir.file("settings.json"));
    s.setInt("a", 1);
    s.save();
    // A folder where the file must go makes the rename fail, whoever runs the test.
    std::filesystem::rename(dir.file("settings.json"), dir.file("kept.json"));
    std::filesystem::create_directories(dir.file("settings.json/occupied"));
    s.setInt("a", 2);
    EXPECT_THROW(s.save(), std::runtime_error);
    // The file moved aside still holds the 1 of the first save; the failed save of 2 did not reach
    // it.
    EXPECT_EQ(Settings(dir.file("kept.json")).getInt("a"), 1);
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "temporary file left behind";
    }
}

} // namespace
