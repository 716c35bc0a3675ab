#include "testkit/AnnotationsCommand.h"

#include <iostream>

namespace testkit {

int AnnotationsCommand::run(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::cerr << "usage: gameclient annotations OUTDIR\n";
        return 2;
    }
    return 2;
}

} // namespace testkit
