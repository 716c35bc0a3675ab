#pragma once
#include <string>
#include <vector>

namespace testkit {

// `gameclient annotations OUTDIR`: writes the bound API's annotations for Lua language servers,
// a .luarc.json and a .luacheckrc into OUTDIR (EditorAnnotations). Exit status 0, or 2 for a bad
// command line or a folder that cannot be written.
class AnnotationsCommand {
public:
    static int run(const std::vector<std::string>& args);
};

} // namespace testkit
