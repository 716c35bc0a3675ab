/*
 * Compares a rendered picture with a stored PNG and gives the outcome as text, empty for a match.
 * check decodes the stored file, compares only pictures of equal size, and in one pass over the
 * pixels counts those that are too far off, tracks the worst and paints the diff picture. The
 * actual and diff files are traces of a failure, so write and a passing check remove both.
 */
#include "testkit/GoldenPicture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/bundle/Sprite.h"
#include "platform/desktop/Picture.h"
#include "platform/engine/FileSystem.h"

namespace testkit {

namespace {

std::string withoutPng(const std::string& path) {
    return path.ends_with(".png") ? path.substr(0, path.size() - 4) : path;
}

// Takes a fraction, not a percentage: 0.0125 gives "1.25 %".
std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", share * 100);
    return text;
}

} // namespace

std::string GoldenPicture::actualPath() const { return withoutPng(path_) + ".actual.png"; }
std::string GoldenPicture::diffPath() const { return withoutPng(path_) + ".diff.png"; }

void GoldenPicture::write(const desktop::Picture& picture) const {
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    picture.writePng(path_);
    // With an error code, remove does not throw when the file cannot be deleted.
    std::error_code ec;
    std::filesystem::remove(actualPath(), ec);
    std::filesystem::remove(diffPath(), ec);
}

std::string GoldenPicture::check(const desktop::Picture& picture, int tolerance, double share) const {
    const auto bytes = engine::FileSystem::tryReadFile(path_);
    // The folder is made before the golden is known to exist, because the actual picture is
    // written beside it even when there is none.
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path());
    if (!bytes) {
        picture.writePng(actualPath());
        return "no golden picture " + path_ + " (the screen is in " + actualPath() +
               "; gameclient test --update-goldens writes the golden)";
    }
    const auto golden = bundle::Sprite::decodePng(path_, "", *bytes);
    const int w = picture.width();
    const int h = picture.height();
    // The pixel loop takes its offsets from the screen's buffer and uses them on the golden's too,
    // so unequal sizes have to return here.
    if (golden->width() != w || golden->height() != h) {
        picture.writePng(actualPath());
        return "the screen is " + std::to_string(w) + "x" + std::to_string(h) + ", its golden " + path_ + " " +
               std::to_string(golden->width()) + "x" + std::to_string(golden->height()) + " (the screen is in " +
               actualPath() + ")";
    }
    const std::vector<std::uint8_t>& want = golden->pixels();
    const std::vector<std::uint8_t>& got = picture.rgba();
    std::vector<std::uint8_t> diff(got.size());
    std::size_t differing = 0;
    int worst = 0;
    for (std::size_t p = 0; p < got.size(); p += 4) {
        int off = 0;
        // The largest gap of the three colour channels counts, and alpha is left out. Got 10, 20,
        // 30 against wanted 12, 20, 25 gives 5, which passes a tolerance of 5 and fails one of 4.
        for (std::size_t c = 0; c < 3; ++c) off = std::max(off, std::abs(int(got[p + c]) - int(want[p + c])));
        worst = std::max(worst, off);
        const bool differs = off > tolerance;
        differing += differs;
        // The golden in a quarter of its brightness, grey, so that the red of what differs stands out.
        const auto grey = static_cast<std::uint8_t>((int(want[p]) + int(want[p + 1]) + int(want[p + 2])) / 12);
        // A white golden pixel comes out as 765 / 12 = 63.
        diff[p] = differs ? 255 : grey;
        diff[p + 1] = differs ? 0 : grey;
        diff[p + 2] = differs ? 0 : grey;
        diff[p + 3] = 255;
    }
    const double total = static_cast<double>(w) * h;
    std::error_code ec;
    // The limit itself still passes: a share of 0.01 lets 200 pixels of a 200x100 picture differ.
    if (static_cast<double>(differing) <= share * total) {
        std::filesystem::remove(actualPath(), ec);
        std::filesystem::remove(diffPath(), ec);
        return {};
    }
    picture.writePng(actualPath());
    desktop::Picture(w, h, std::move(diff)).writePng(diffPath());
    return "the screen differs from " + path_ + " in " + std::to_string(differing) + " of " +
           std::to_string(static_cast<long long>(total)) + " pixels (" + percent(differing / total) + ", by up to " +
           std::to_string(worst) + " where " + std::to_string(tolerance) + " is allowed): see " + diffPath() +
           " and " + actualPath();
}

} // namespace testkit
