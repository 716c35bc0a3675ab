/*
 * Turns the command line into a ServerOptions value, working from one table whose rows pair an
 * option with its help text and a setter. The setters written here check their text first, then
 * store the value and return an empty string, or return the reason for refusing it. Parsing, the
 * usage line and the help text all read that same table.
 */
#include "ServerOptions.h"

#include "core/OptionTable.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace demo {

namespace {

using Table = core::OptionTable<ServerOptions>;
using Setter = Table::Setter;

// Bound to a field by pointer to member, so both port options share one check. The setter keeps
// `name` as a bare pointer, which must therefore outlive the table; the literals passed below do.
Setter port(int ServerOptions::*field, const char* name) {
    return [field, name](ServerOptions& o, const std::string& v) {
        int n = -1;
        const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // from_chars skips no spaces, and `end` must reach the end of the text, so " 80" and "80x"
        // are refused. An empty text or a number too big for int sets `ec`. 0 passes, as the
        // request for a free port.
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
    // strtod stops at the first character it cannot use, so "5s" fails the comparison with the
    // text's end, while "1e3" passes as 1000. `out` is written even when the text is then refused,
    // so callers parse into a local.
    out = std::strtod(v.c_str(), &end);
    return !v.empty() && end == v.c_str() + v.size() && std::isfinite(out) && out > 0 && out <= 86400;
}

Setter seconds(double ServerOptions::*field, const char* name) {
    return [field, name](ServerOptions& o, const std::string& v) {
        double d = 0;
        if (!parseSeconds(v, d)) return std::string(name) + " needs seconds above 0 (at most 86400), not '" + v + "'";
        // Reached only after the check, so a refused value leaves the field as it was.
        o.*field = d;
        return std::string();
    };
}

const Table& options() {
    // Built once, at the first call, and shared by the later ones.
    static const Table table(
        "demo-server",
        {
            {"--host", "ADDR", "address to listen on (default 127.0.0.1: this machine only)",
             Table::text(&ServerOptions::host)},
            {"--tcp-port", "N", "game port (default 7301; 0 picks a free one)",
             port(&ServerOptions::tcpPort, "--tcp-port")},
            {"--http-port", "N", "HTTP port for news and updates (default 7302; 0 picks a free one)",
             port(&ServerOptions::httpPort, "--http-port")},
            {"--update", "DIR", "serve this signed resource folder (bundletool build, then sign) as the hot update",
             Table::text(&ServerOptions::updateDir)},
            {"--news", "FILE", "serve this file's text at /news (default: a built-in text)",
             Table::text(&ServerOptions::newsFile)},
            {"--heartbeat", "SECONDS", "heartbeat interval told to clients at login (default 5)",
             seconds(&ServerOptions::heartbeatSeconds, "--heartbeat")},
            {"--push-every", "SECONDS", "push a notice to every logged-in client this often (default 10)",
             seconds(&ServerOptions::pushEverySeconds, "--push-every")},
            {"--seconds", "N", "stop after N seconds (default: run until SIGINT or SIGTERM)",
             [](ServerOptions& o, const std::string& v) {
                 // `seconds` is an optional, which the pointer to a plain double member taken by
                 // the maker above cannot name, so this row has its own setter with the same
                 // range.
                 double d = 0;
                 if (!parseSeconds(v, d)) return "--seconds needs seconds above 0 (at most 86400), not '" + v + "'";
                 o.seconds = d;
                 return std::string();
             }},
            {"--help", nullptr, "print this help and exit", Table::flag(&ServerOptions::help)},
            {"--version", nullptr, "print the version and exit", Table::flag(&ServerOptions::version)},
        });
    return table;
}

} // namespace

std::optional<ServerOptions> ServerOptions::parse(const std::vector<std::string>& args, std::string& error) {
    ServerOptions o;
    // The setters fill a local, so a failed parse hands out no half-filled options.
    if (!options().parse(args, o, error)) return std::nullopt;
    return o;
}

std::string ServerOptions::usage() { return options().usage(); }

std::string ServerOptions::helpText() {
    std::string text = usage() +
                       "\n\nThe demo game's server: the game over TCP (the framework's packet format), news and the\n"
                       "hot update over HTTP. When both ports are open it prints one line\n"
                       "  ready tcp=PORT http=PORT\n"
                       "then logs each request. It stops on SIGINT or SIGTERM, or after --seconds.\n"
                       "Exit status: 0; 1 when a port cannot be opened; 2 for a bad command line or update folder.\n\n";
    return text + options().optionLines(24);
}

} // namespace demo
