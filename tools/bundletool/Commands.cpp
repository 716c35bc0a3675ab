/*
 * Turns the argument list into one call of a build, signing or reading routine, and the outcome
 * into an exit status. run answers help and version requests first, then refuses unknown command
 * words, then dispatches inside one try block, where an exception from below becomes one line on
 * `err` and status 1. A known command whose arguments do not fit matches no branch and falls out
 * of the block to the usage text and status 2. list and dependencies open bundle files themselves
 * and throw BuildError to reach the same handler.
 */
#include "Commands.h"

#include <algorithm>
#include <optional>
#include <filesystem>

#include "BuildError.h"
#include "BundleBuilder.h"
#include "ScriptSigner.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/engine/Log.h"

namespace bundletool {

namespace {

// The defaults here are what a plain "build SRC OUT" runs with; buildArguments changes them only
// for options it meets.
struct BuildArguments {
    std::string source;
    std::string output;
    std::string version = "1.0.0";
    BundleBuilder::Checks checks = BundleBuilder::Checks::StopAtFirst;
};

// build SRC OUT [--version X.Y.Z] [--keep-going | --no-check], the options in any order; nothing when they do
// not fit.
std::optional<BuildArguments> buildArguments(const std::vector<std::string>& args) {
    // args[0] is the word "build" itself, so SRC and OUT make three.
    if (args.size() < 3) return std::nullopt;
    BuildArguments b{args[1], args[2]};
    for (std::size_t i = 3; i < args.size(); ++i) {
        // The bound check makes a trailing "--version" without a value fall through to the refusal
        // below. The ++i takes the value along, so it is not read as an option in the next round.
        // When both check options are given, the later one holds.
        if (args[i] == "--version" && i + 1 < args.size()) {
            b.version = args[++i];
        } else if (args[i] == "--keep-going") {
            b.checks = BundleBuilder::Checks::ListAll;
        } else if (args[i] == "--no-check") {
            b.checks = BundleBuilder::Checks::Off;
        } else {
            return std::nullopt;
        }
    }
    return b;
}

// Puts a space before each name but the first: {"a", "b"} gives "a b", and an empty list gives an
// empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

} // namespace

void Commands::usage(std::ostream& err) {
    err << "usage:\n"
           "  bundletool build SRC OUT [--version X.Y.Z] [--keep-going | --no-check]\n"
           "                                               write the resource folder; every script must compile\n"
           "                                               and every template be made (--keep-going lists all\n"
           "                                               problems before it stops; --no-check builds content\n"
           "                                               broken on purpose, to see how a game meets it)\n"
           "  bundletool ls BUNDLE                         list a bundle's assets\n"
           "  bundletool deps OUT NAME                     what the manifest lists for a bundle\n"
           "  bundletool sign OUT --key PRIVATE.pem        sign the script bundles\n"
           "  bundletool keygen PRIVATE.pem PUBLIC.pem     make an Ed25519 key pair\n"
           "  bundletool --help | --version\n";
}

int Commands::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The bundle layer logs its failures; here they reach the user as errors instead.
    engine::Log::setConsole(false);
    const std::string command = args.empty() ? "" : args[0];
    const std::size_t n = args.size();
    if (command == "--help" || command == "-h" || command == "help") {
        usage(out);
        return 0;
    }
    if (command == "--version") {
        out << "bundletool " << GC_VERSION << "\n";
        return 0;
    }
    // A command needs an entry here as well as a branch below. A word missing from this list never
    // reaches the dispatch.
    static const char* const known[] = {"build", "ls", "deps", "sign", "keygen"};
    if (std::find(std::begin(known), std::end(known), command) == std::end(known)) {
        err << "bundletool: " << (command.empty() ? std::string("no command given") : "unknown command " + command)
            << " (see bundletool --help)\n";
        return 2;
    }
    try {
        // When the options do not fit, this condition is false, no later branch matches "build",
        // and the usage text follows.
        if (command == "build" && buildArguments(args)) {
            const BuildArguments b = *buildArguments(args);
            // The notes go to `err` and leave the status at 0, so `out` holds nothing but the
            // result line. Problems that stop a build arrive as exceptions instead.
            for (const std::string& note : BundleBuilder(b.source, b.output, b.version, b.checks).run()) {
                err << "bundletool: skipped " << note << "\n";
            }
            out << "built " << b.output << "\n";
            return 0;
        }
        // The counts include the command word, so "ls BUNDLE" has n == 2.
        if (command == "ls" && n == 2) return list(args[1], out);
        if (command == "deps" && n == 3) return dependencies(args[1], args[2], out);
        if (command == "sign" && n == 4 && args[2] == "--key") {
            ScriptSigner::sign(args[1], args[3]);
            out << "signed " << args[1] << "/Android\n";
            return 0;
        }
        if (command == "keygen" && n == 3) {
            ScriptSigner::keygen(args[1], args[2]);
            return 0;
        }
    } catch (const std::exception& e) {
        err << "bundletool: " << e.what() << "\n";
        return 1;
    }
    // Reached only by a known command whose arguments matched no branch above.
    err << "bundletool: wrong arguments for " << command << "\n";
    usage(err);
    return 2;
}

int Commands::list(const std::string& bundlePath, std::ostream& out) {
    std::string why;
    auto bundle = bundle::AssetBundle::loadFromFile(bundlePath, &why);
    if (!bundle) throw BuildError(why);
    for (const auto& name : bundle->assetNames()) {
        bundle::AssetKind kind{};
        std::size_t size = 0;
        bundle->describe(name, kind, size);
        out << name << "\t" << bundle::Asset::kindName(kind) << "\t" << size << "\n";
    }
    return 0;
}

int Commands::dependencies(const std::string& output, const std::string& name, std::ostream& out) {
    std::string why;
    auto bundle = bundle::AssetBundle::loadFromFile(output + "/data/data", &why);
    // `why` is shared by both steps, so the single throw below reports whichever failed: opening
    // the bundle or loading the manifest from it.
    auto manifest =
        bundle ? bundle->loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName, &why) : nullptr;
    if (!manifest) throw BuildError(why);
    // Checked before the lookups, so that a misspelt name ends in an error and not in whatever
    // they give for a name the manifest lacks.
    const auto all = manifest->bundleNames();
    if (std::find(all.begin(), all.end(), name) == all.end()) throw BuildError("the manifest lists no bundle " + name);
    out << "dependencies: " << joined(manifest->getDirectDependencies(name)) << "\n";
    out << "all dependencies: " << joined(manifest->getAllDependencies(name)) << "\n";
    return 0;
}

} // namespace bundletool
