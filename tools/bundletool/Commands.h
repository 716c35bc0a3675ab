#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace bundletool {

// The command line: build, ls, deps, sign, keygen. Returns the exit status (0 done, 1 failed,
// 2 wrong usage); what it reports goes to `out` and `err`.
class Commands {
public:
    static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

private:
    static int list(const std::string& bundlePath, std::ostream& out);
    static int dependencies(const std::string& output, const std::string& name, std::ostream& out);
    static void usage(std::ostream& err);
};

} // namespace bundletool
