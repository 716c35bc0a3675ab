#include "ServerOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace demo {

namespace {

using Setter = std::function<std::string(ServerOptions&, const std::string&)>;

struct Option {
    const char* name;
    const char* value;  // nullptr for a flag
    const char* help;
    Setter set;
};

Setter port(int ServerOptions::*field, const char* name) {
    return [field, name](ServerOptions& o, const std::string& v) {
        int n = -1;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        if (ec != std::errc() || end != v.data() + v.size() || n < 0 || n > 65535) {
            return std::string(name) + " needs a port from 0 to 65535, not '" + v + "'";
        }
        o.*field = n;
        return std::string();
    };
}

// Seconds above zero, up to a day: anything longer is a typing slip.
bool parseSeconds(const std::string& v, double& out) {
    char* end = nullptr;
    out = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size() && std::isfinite(out) && out > 0 && out <= 86400;
}

Setter seconds(double ServerOptions::*field, const char* name) {
    return [field, name](ServerOptions& o, const std::string& v) {
        double d = 0;
        if (!parseSeconds(v, d)) return std::string(name) + " needs seconds above 0 (at most 86400), not '" + v + "'";
        o.*field = d;
        return std::string();
    };
}

Setter text(std::string ServerOptions::*field) {
    return [field](ServerOptions& o, const std::string& v) {
        o.*field = v;
        return std::string();
    };
}

const std::vector<Option>& options() {
    static const std::vector<Option> table = {
        {"--host", "ADDR", "address to listen on (default 127.0.0.1: this machine only)", text(&ServerOptions::host)},
        {"--tcp-port", "N", "game port (default 7301; 0 picks a free one)", port(&ServerOptions::tcpPort, "--tcp-port")},
        {"--http-port", "N", "HTTP port for news and updates (default 7302; 0 picks a free one)",
         port(&ServerOptions::httpPort, "--http-port")},
        {"--update", "DIR", "serve this signed resource folder (bundletool build, then sign) as the hot update",
         text(&ServerOptions::updateDir)},
        {"--news", "FILE", "serve this file's text at /news (default: a built-in text)", text(&ServerOptions::newsFile)},
        {"--heartbeat", "SECONDS", "heartbeat interval told to clients at login (default 5)",
         seconds(&ServerOptions::heartbeatSeconds, "--heartbeat")},
        {"--push-every", "SECONDS", "push a notice to every logged-in client this often (default 10)",
         seconds(&ServerOptions::pushEverySeconds, "--push-every")},
        {"--seconds", "N", "stop after N seconds (default: run until SIGINT or SIGTERM)",
         [](ServerOptions& o, const std::string& v) {
             double d = 0;
             if (!parseSeconds(v, d)) return "--seconds needs seconds above 0 (at most 86400), not '" + v + "'";
             o.seconds = d;
             return std::string();
         }},
        {"--help", nullptr, "print this help and exit", [](ServerOptions& o, const std::string&) {
             o.help = true;
             return std::string();
         }},
        {"--version", nullptr, "print the version and exit", [](ServerOptions& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
    };
    return table;
}

const Option* find(const std::string& flag) {
    const std::string name = flag == "-h" ? "--help" : flag;
    for (const Option& o : options()) {
        if (name == o.name) return &o;
    }
    return nullptr;
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Option* option = find(args[i]);
        if (!option) {
            error = "unknown option " + args[i] + " (see demo-server --help)";
            return std::nullopt;
        }
        std::string value;
        if (option->value) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + args[i];
                return std::nullopt;
            }
            value = args[++i];
        }
        error = option->set(o, value);
        if (!error.empty()) return std::nullopt;
    }
    return o;
}

std::string ServerOptions::usage() {
    std::string line = "usage: demo-server";
    for (const Option& o : options()) line += " [" + std::string(o.name) + (o.value ? std::string(" ") + o.value : "") + "]";
    return line;
}

std::string ServerOptions::helpText() {
    std::string text = usage() +
                       "\n\nThe demo game's server: the game over TCP (the framework's packet format), news and the\n"
                       "hot update over HTTP. When both ports are open it prints one line\n"
                       "  ready tcp=PORT http=PORT\n"
                       "then logs each request. It stops on SIGINT or SIGTERM, or after --seconds.\n"
                       "Exit status: 0; 1 when a port cannot be opened; 2 for a bad command line or update folder.\n\n";
    for (const Option& o : options()) {
        std::string left = "  " + std::string(o.name) + (o.value ? std::string(" ") + o.value : "");
        if (left.size() < 24) left.resize(24, ' ');
        text += left + " " + o.help + "\n";
    }
    return text;
}

} // namespace demo
