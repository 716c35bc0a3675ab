// Writes the seeds of the image fuzz target into the folder named first, and empties the working
// folder named second: pictures of both formats, whole and cut short.
#include <filesystem>
#include <fstream>
#include <string>

#include "TestMedia.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    namespace fs = std::filesystem;
    fs::create_directories(argv[1]);
    fs::remove_all(argv[2]);
    fs::create_directories(argv[2]);
    const std::string png = testmedia::png(7, 5, 0x80402010u);
    const std::string jpeg = testmedia::jpeg(9, 6);
    const struct {
        const char* name;
        std::string bytes;
    } seeds[] = {{"small.png", png},
                 {"small.jpg", jpeg},
                 {"cut.png", png.substr(0, png.size() / 2)},
                 {"cut.jpg", jpeg.substr(0, jpeg.size() / 2)}};
    for (const auto& s : seeds) std::ofstream(fs::path(argv[1]) / s.name, std::ios::binary) << s.bytes;
    return 0;
}
