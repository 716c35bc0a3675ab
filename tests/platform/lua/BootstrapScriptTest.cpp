#include "platform/lua/BootstrapScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The build embeds the scripts as they are in the source tree, byte for byte (an edited script is
// embedded again).
TEST(BootstrapScriptTest, EmbeddedScriptsAreTheFilesOfTheSourceTree) {
    const std::string dir = std::string(GC_SOURCE_DIR) + "/src/platform/lua/scripts/";
    const std::string core = fileText(dir + "core.lua");
    const std::string bootstrap = fileText(dir + "bootstrap.lua");
    ASSERT_FALSE(core.empty());
    ASSERT_FALSE(bootstrap.empty());
    EXPECT_EQ(lua::BootstrapScript::core(), core);
    EXPECT_EQ(lua::BootstrapScript::bootstrap(), bootstrap);
}

} // namespace
