#include "RunnerOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

bool parseLong(const std::string& text, long& out) {
    const auto* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end;
}

bool parseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
}

} // namespace

const char* RunnerOptions::usage() {
    return "usage: gameclient --builtin DIR --persistent DIR [--app-resources DIR] [--frames N] "
           "[--fixed-delta SECONDS] [--log FILE] [--script-key PEMFILE] [--audio-out FILE.wav]";
}

std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    RunnerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (i + 1 >= args.size()) {
            error = "missing value after " + flag;
            return std::nullopt;
        }
        const std::string& value = args[++i];
        if (flag == "--builtin") {
            o.builtinDir = value;
        } else if (flag == "--persistent") {
            o.persistentDir = value;
        } else if (flag == "--app-resources") {
            o.appResourcesDir = value;
        } else if (flag == "--log") {
            o.logFile = value;
        } else if (flag == "--script-key") {
            o.scriptKeyFile = value;
        } else if (flag == "--audio-out") {
            o.audioOutFile = value;
        } else if (flag == "--frames") {
            long n = 0;
            if (!parseLong(value, n) || n < 0) {
                error = "--frames needs a whole number of frames, not '" + value + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (flag == "--fixed-delta") {
            double d = 0;
            if (!parseDouble(value, d) || d <= 0) {
                error = "--fixed-delta needs a positive number of seconds, not '" + value + "'";
                return std::nullopt;
            }
            o.fixedDelta = d;
        } else {
            error = "unknown option " + flag;
            return std::nullopt;
        }
    }
    if (o.builtinDir.empty()) {
        error = "--builtin DIR is required";
        return std::nullopt;
    }
    if (o.persistentDir.empty()) {
        error = "--persistent DIR is required";
        return std::nullopt;
    }
    return o;
}
