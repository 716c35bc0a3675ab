/*
 * Writes a small ready-made game into an empty folder. One table, gameFiles, pairs every path with
 * a function that yields its bytes: texts come from arrays filled at build time, pictures and
 * sound from StarterMedia. Both files and write walk that table, so a new entry there shows up in
 * the list and on disk alike. command wraps write for the command line and turns its exceptions
 * into a message and an exit status.
 */
#include "starter/StarterGame.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string_view>

#include "platform/engine/FileSystem.h"
#include "starter/StarterMedia.h"

namespace starter {

namespace {

namespace fs = std::filesystem;

// The game's text files, put here by the build from apps/gameclient/starter/files.
const unsigned char readme[] = {
#include "README.md.inc"
    0};
const unsigned char mainLua[] = {
#include "lua_Main.lua.inc"
    0};
const unsigned char gameLua[] = {
#include "lua_tap_Game.lua.inc"
    0};
const unsigned char gameTest[] = {
#include "lua_tap_Game_test.lua.inc"
    0};
const unsigned char mainWindow[] = {
#include "mainwindow_MainWindow.template.inc"
    0};
const unsigned char tapSound[] = {
#include "sound_tap_sound_tap.template.inc"
    0};

// Leaves out the 0 that ends each array: five included bytes give N = 6 and a text of five. The
// length is passed on, so a zero byte inside the content would not cut it short.
template <std::size_t N>
std::string textOf(const unsigned char (&bytes)[N]) {
    return std::string(reinterpret_cast<const char*>(bytes), N - 1);
}

// Holds a function rather than the bytes, so a picture or sound is made when write reaches its
// entry, and files can list the paths without making anything.
struct File {
    const char* path;
    std::string (*bytes)();
};

const File gameFiles[] = {
    {"README.md", [] { return textOf(readme); }},
    {"lua/Main.lua", [] { return textOf(mainLua); }},
    {"lua/tap/Game.lua", [] { return textOf(gameLua); }},
    {"lua/tap/Game_test.lua", [] { return textOf(gameTest); }},
    {"mainwindow/MainWindow.template", [] { return textOf(mainWindow); }},
    {"art_main/star.png", &StarterMedia::starPng},
    {"art_main/button.png", &StarterMedia::buttonPng},
    {"sound_tap/sound_tap.template", [] { return textOf(tapSound); }},
    {"sound_tap/tap.wav", &StarterMedia::tapWav},
};

// A path that does not exist passes, since write makes the folders it needs.
void requireEmptyFolder(const std::string& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return;
    if (!fs::is_directory(dir, ec)) throw std::runtime_error(dir + " is a file, not a folder");
    if (!fs::is_empty(dir, ec)) throw std::runtime_error(dir + " is not empty: a new game goes into an empty folder");
}

} // namespace

std::vector<std::string> StarterGame::files() {
    std::vector<std::string> paths;
    for (const File& f : gameFiles) paths.emplace_back(f.path);
    return paths;
}

void StarterGame::write(const std::string& dir) {
    // Checked before the first file is written, so a refused folder is left as it was.
    requireEmptyFolder(dir);
    for (const File& f : gameFiles) {
        const std::string path = (fs::path(dir) / f.path).string();
        // Paths may have several levels: lua/tap/Game.lua needs lua/tap to exist before it can be
        // written.
        engine::FileSystem::createDirectories(engine::FileSystem::parentPath(path));
        engine::FileSystem::writeFileAtomic(path, f.bytes());
    }
}

int StarterGame::command(const std::vector<std::string>& args) {
    // A leading '-' is refused, so a word like --help brings up the usage line instead of becoming
    // a folder's name.
    if (args.size() != 1 || args[0].empty() || args[0].front() == '-') {
        std::cerr << "gameclient new: usage: gameclient new DIR (an empty or new folder for the game)\n";
        return 2;
    }
    try {
        write(args[0]);
    } catch (const std::exception& e) {
        std::cerr << "gameclient new: " << e.what() << "\n";
        return 1;
    }
    std::cout << "gameclient new: a starter game is in " << args[0] << "\n"
              << "  play it:       cd " << args[0] << " && gameclient --source . --window\n"
              << "  run its tests: cd " << args[0] << " && gameclient test .\n";
    return 0;
}

} // namespace starter
