/*
 * Reads a source folder into the bundles and scripts a build works from. scan sorts the folders
 * directly below the root: "lua" goes to scanScripts, which spreads the scripts over bundles by
 * their folder, and each other one becomes one asset bundle through scanBundle. Only when every
 * folder is in does inferReferences read the templates and add the bundles they refer to as
 * dependencies. Content that cannot be built throws BuildError, while entries that are merely
 * passed over are noted in skipped_.
 */
#include "SourceTree.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include <nlohmann/json.hpp>

#include "BuildError.h"
#include "platform/bundle/Asset.h"
#include "platform/bundle/AssetResolver.h"
#include "platform/bundle/ObjectTemplate.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/JsonReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace bundletool {

namespace {

// Read as settings only directly inside the bundle's folder; a file of this name deeper down is an
// ordinary asset.
constexpr const char* settingsFile = "bundle.json";

// The characters go through unsigned char because std::tolower is undefined for negative values
// other than EOF. validBundleName takes its characters the same way.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool hidden(const fs::path& p) { return p.filename().string().starts_with("."); }

// Expects a name already lowered, so capitals in a folder's name are accepted by scanBundle
// although none would pass here.
bool validBundleName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::islower(c) || std::isdigit(c) || c == '_' || c == '-' || c == '.';
    });
}

// Every asset reference inside a template's JSON, wherever it sits. The reader bounded the
// nesting, so the walk's depth is bounded too.
void collectReferences(const json& value, std::vector<const json*>& out) {
    // A reference is walked into as well, like any other structured value. The pointers lead into
    // the caller's document, which must outlive `out`.
    if (bundle::AssetResolver::isReference(value)) out.push_back(&value);
    if (value.is_structured()) {
        for (const auto& child : value) collectReferences(child, out);
    }
}

// The script's path as the loader gets it from `require`: without ".lua", every "." a "/".
std::string modulePath(const std::string& relativePath) {
    // "net/Login.lua" becomes "net/Login", and "net/a.b.lua" becomes "net/a/b", the same path as
    // "net/a/b.lua". scanScripts has to catch such pairs.
    std::string path = relativePath.ends_with(".lua") ? relativePath.substr(0, relativePath.size() - 4) : relativePath;
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

// The content's JSON files are held to the templates' rules: a key given twice is a slip that
// would otherwise pass unseen.
json readJson(const std::string& text, const fs::path& file) {
    try {
        return engine::JsonReader::parse(text, file.string(), {.strictKeys = true});
    } catch (const engine::JsonError& e) {
        throw BuildError(e.what());
    }
}

} // namespace

// Files below a folder, sorted by their path so that every run sees the same order.
std::vector<fs::path> SourceTree::filesBelow(const fs::path& folder) {
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        if (hidden(it->path())) {
            // Without this the walk would go down into a hidden folder and list the files in it
            // whose own names have no leading dot.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file()) {
            files.push_back(it->path());
        } else if (!it->is_directory()) {
            skipped_.push_back(it->path().string() + ": not a regular file (a dangling link, a pipe or a device)");
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A folder with the resource lists at its top was made by a build or is a game's persistent
// folder; as a bundle it would be an accident.
bool SourceTree::looksLikeResourceFolder(const fs::path& folder) {
    for (const char* list : {"files.txt", "version.txt"}) {
        // One of the two lists is enough. The note is made here, so the caller just has to move
        // on.
        if (fs::exists(folder / list)) {
            skipped_.push_back(folder.string() + ": holds " + list +
                               ", so it looks like a built resource folder or a persistent folder, not a bundle");
            return true;
        }
    }
    return false;
}

// The script's folders make the bundle's name: "Net/Http/Client.lua" goes to "lua_net_http", and
// "Main.lua", with no folder, to "lua". Since dots count as folders, "net/a.b.lua" goes to
// "lua_net_a".
std::string SourceTree::scriptKey(const std::string& relativePath) {
    const std::string path = modulePath(relativePath);
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return "lua";
    std::string key = "lua_" + lower(path.substr(0, slash));
    std::replace(key.begin(), key.end(), '/', '_');
    return key;
}

std::string SourceTree::scriptAsset(const std::string& relativePath) {
    const std::string path = modulePath(relativePath);
    // For a script without a folder rfind gives npos, and npos + 1 wraps to 0, so the whole path
    // is kept: "Main.lua" gives "Main.lua.bytes" and "net/Login.lua" gives "Login.lua.bytes".
    // Unlike the bundle's name, the asset keeps its capitals.
    return path.substr(path.rfind('/') + 1) + ".lua.bytes";
}

// `skip` is a folder to leave out without a note, or empty for none.
SourceTree SourceTree::scan(const fs::path& root, const fs::path& skip) {
    if (!fs::is_directory(root)) throw BuildError("source folder " + root.string() + " does not exist");
    SourceTree tree;
    std::vector<fs::path> folders;
    // Both sides of the comparison below are resolved, so a relative or linked spelling of the
    // folder is recognised. The weak form allows a folder that does not exist yet.
    const fs::path skipped = skip.empty() ? fs::path() : fs::weakly_canonical(skip);
    for (const auto& entry : fs::directory_iterator(root)) {
        if (hidden(entry.path())) continue;
        if (!entry.is_directory()) {
            tree.skipped_.push_back(entry.path().string() + ": not a folder, so in no bundle");
            continue;
        }
        if (!skipped.empty() && fs::weakly_canonical(entry.path()) == skipped) continue;
        if (entry.path().filename() != "lua" && tree.looksLikeResourceFolder(entry.path())) continue;
        folders.push_back(entry.path());
    }
    // Makes the order of the work, and with it which error is met first, independent of how the
    // file system lists the folders.
    std::sort(folders.begin(), folders.end());
    for (const auto& folder : folders) {
        if (folder.filename() == "lua") {
            tree.scanScripts(folder);
        } else {
            tree.scanBundle(folder);
        }
    }
    // Has to wait for the last folder, because a template may refer to a bundle that sorts after
    // its own.
    tree.inferReferences();
    return tree;
}

// ---- asset bundles ----

void SourceTree::scanBundle(const fs::path& folder) {
    Bundle bundle;
    bundle.name = lower(folder.filename().string());
    if (!validBundleName(bundle.name))
        throw BuildError("bundle folder " + folder.string() + ": use letters, digits, '_', '-' or '.'");
    // The manifest's bundle has this place: Commands::dependencies reads it from data/data below
    // the output folder.
    if (bundle.name == "data")
        throw BuildError("bundle folder " + folder.string() + ": the name data is the manifest's");
    // Can happen where the file system tells "UI" from "ui", since both are lowered to the same
    // name.
    if (bundles_.contains(bundle.name)) throw BuildError("two bundle folders are both named " + bundle.name);

    // What bundle.json gives is collected first and matched against the files only after the walk,
    // so it does not matter when the walk meets the settings file.
    std::vector<std::string> order;
    std::map<std::string, std::string> metadata;
    std::map<std::string, fs::path> files;
    for (const auto& file : filesBelow(folder)) {
        if (file.parent_path() == folder && file.filename() == settingsFile) {
            readSettings(bundle, file, order, metadata);
            continue;
        }
        const std::string name = file.filename().string();
        if (name == "BundleManifest")
            throw BuildError("bundle " + bundle.name + ": the asset name BundleManifest is reserved");
        // Assets are known by file name alone, so subfolders only sort the sources: "icons/a.png"
        // and "old/a.png" in one bundle collide. A failed emplace leaves the earlier path in the
        // map, and the message shows both.
        if (!files.emplace(name, file).second) {
            throw BuildError("bundle " + bundle.name + ": two files are named " + name + " (" + files[name].string() +
                             ", " + file.string() + ")");
        }
    }
    for (const auto& [name, text] : metadata) {
        const auto it = files.find(name);
        if (it == files.end())
            throw BuildError("bundle " + bundle.name + ": " + settingsFile + " gives borders to " + name +
                             ", which is not there");
        try {
            // Decoded only to see whether the picture takes these settings; the result is dropped.
            // Keys of "sprites" must be full file names, extension included, to be found above.
            bundle::Sprite::decodePng(name, bundle.name, engine::FileSystem::readFile(it->second.string()), text);
        } catch (const std::exception& e) {
            throw BuildError("bundle " + bundle.name + ": " + e.what());
        }
    }
    // Gives an empty text for the files bundle.json says nothing about.
    const auto metadataOf = [&](const std::string& name) {
        const auto it = metadata.find(name);
        return it == metadata.end() ? std::string() : it->second;
    };
    // Listed order first, then templates (a window's or sound's template must come first), then the rest.
    for (const auto& name : order) {
        const auto it = files.find(name);
        if (it == files.end())
            throw BuildError("bundle " + bundle.name + ": " + settingsFile + " orders " + name +
                             ", which is not there");
        bundle.assets.push_back({name, it->second, metadataOf(name)});
        // Taken out so that the passes below do not list it again. A name ordered twice is
        // therefore not found the second time and stops the scan.
        files.erase(it);
    }
    // Two passes over what is left, templates and then the others, each in name order. With
    // "b.png" ordered and "a.png" and "w.template" besides, the bundle lists b.png, w.template,
    // a.png.
    for (const bool templates : {true, false}) {
        for (const auto& [name, file] : files) {
            if ((bundle::Asset::kindForName(name) == bundle::AssetKind::Template) == templates)
                bundle.assets.push_back({name, file, metadataOf(name)});
        }
    }
    bundles_.emplace(bundle.name, std::move(bundle));
}

void SourceTree::readSettings(Bundle& bundle, const fs::path& file, std::vector<std::string>& order,
                              std::map<std::string, std::string>& metadata) const {
    const json doc = readJson(engine::FileSystem::readFile(file.string()), file);
    // Gives an empty list for a missing key. That test is needed before doc[key], because indexing
    // a const document requires the key to be there.
    const auto names = [&](const char* key) {
        std::vector<std::string> out;
        if (!doc.contains(key)) return out;
        if (!doc[key].is_array()) throw BuildError(file.string() + ": \"" + key + "\" must be a list of names");
        for (const auto& v : doc[key]) {
            if (!v.is_string()) throw BuildError(file.string() + ": \"" + key + "\" must be a list of names");
            out.push_back(v.get<std::string>());
        }
        return out;
    };
    // Must come before the first call of `names`, which looks keys up in an object.
    if (!doc.is_object()) throw BuildError(file.string() + " is not a JSON object");
    // Lowered like the folder names, so "UI" here means the bundle "ui". Whether that bundle
    // exists cannot be told yet, as later folders are still to be scanned.
    for (const auto& dep : names("dependencies")) bundle.dependencies.insert(lower(dep));
    order = names("order");
    if (!doc.contains("sprites")) return;
    if (!doc["sprites"].is_object())
        throw BuildError(file.string() + ": \"sprites\" must be an object of sprite names");
    for (const auto& [name, settings] : doc["sprites"].items()) {
        if (bundle::Asset::kindForName(name) != bundle::AssetKind::Sprite) {
            throw BuildError(file.string() + ": \"sprites\" names " + name + ", which is no .png file");
        }
        // An entry that is no object, or an empty one, is refused at once, and the loop stops at
        // the first field that is neither borders nor pivot.
        bool known = settings.is_object() && !settings.empty();
        for (auto field = settings.begin(); known && field != settings.end(); ++field) {
            known = field.key() == "borders" || field.key() == "pivot";
        }
        if (!known) {
            throw BuildError(
                file.string() + ": sprite " + name +
                " takes {\"borders\": [left, bottom, right, top]}, {\"pivot\": [x, y]} or both in one object");
        }
        try {
            // Each reader gets the whole object and picks out its own part, and metadataFor joins
            // the two into the one text stored with the asset. A value that a reader refuses is
            // reported with the sprite's name.
            metadata[name] = bundle::Sprite::metadataFor(bundle::Sprite::bordersFromMetadata(settings.dump()),
                                                         bundle::Sprite::pivotFromMetadata(settings.dump()));
        } catch (const std::exception& e) {
            throw BuildError(file.string() + ": sprite " + name + ": " + e.what());
        }
    }
}

// Inferred bundles join those that bundle.json lists under "dependencies" in the same set, so
// naming one in both places does no harm.
void SourceTree::inferReferences() {
    for (auto& [name, bundle] : bundles_) {
        for (const auto& asset : bundle.assets) {
            if (bundle::Asset::kindForName(asset.name) != bundle::AssetKind::Template) continue;
            const std::string text = engine::FileSystem::readFile(asset.file.string());
            try {
                // Parsed only for its errors, so that a broken template is reported with its path.
                // The references are then gathered from the plain JSON read below.
                bundle::ObjectTemplate::parse(asset.name, name, text);
            } catch (const std::exception& e) {
                throw BuildError(asset.file.string() + ": " + e.what());
            }
            const json doc = readJson(text, asset.file);
            std::vector<const json*> refs;
            collectReferences(doc, refs);
            const bundle::AssetResolver resolver(name, nullptr);  // only names bundles here
            for (const json* ref : refs) {
                const std::string target = resolver.bundleOf(*ref);
                const auto assetName = ref->at("asset").get<std::string>();
                const auto it = bundles_.find(target);
                if (it == bundles_.end()) {
                    throw BuildError("template " + name + "/" + asset.name + " refers to " + resolver.describe(*ref) +
                                     ": no bundle " + target);
                }
                // Matches the full name or the name without its last extension, the same rule
                // hasAsset in ContentCheck.cpp uses: "hero.png" answers to "hero.png" and "hero".
                const bool found = std::any_of(it->second.assets.begin(), it->second.assets.end(), [&](const Asset& a) {
                    const auto dot = a.name.rfind('.');
                    return a.name == assetName || (dot != std::string::npos && a.name.substr(0, dot) == assetName);
                });
                if (!found) {
                    throw BuildError("template " + name + "/" + asset.name + " refers to " + resolver.describe(*ref) +
                                     ", which bundle " + target + " does not hold");
                }
                // A reference within the bundle is no dependency. Entering it would make the
                // bundle depend on itself, which DependencyOrder::of refuses as a cycle.
                if (target != name) bundle.dependencies.insert(target);
            }
        }
    }
}

// ---- scripts ----

void SourceTree::scanScripts(const fs::path& folder) {
    // Keyed by bundle and asset, because different paths can end in the same place: "net/a.b.lua"
    // and "net/a/b.lua" both become b.lua.bytes in "lua_net_a", and "a_b/c.lua" meets "a/b/c.lua"
    // in "lua_a_b".
    std::map<std::pair<std::string, std::string>, fs::path> seen;
    for (const auto& file : filesBelow(folder)) {
        const std::string relative = fs::relative(file, folder).generic_string();
        if (!relative.ends_with(".lua")) continue;  // only scripts go into script bundles
        // A game's tests run from its source tree (gameclient test) and do not ship.
        if (relative.ends_with("_test.lua")) continue;
        Script script{relative, scriptAsset(relative), file};
        const std::string key = scriptKey(relative);
        const auto [it, fresh] = seen.emplace(std::make_pair(key, script.asset), file);
        if (!fresh) {
            throw BuildError("scripts " + it->second.string() + " and " + file.string() + " both become " +
                             script.asset + " in bundle " + key);
        }
        // The move comes last, after the key and the message above have used script.asset.
        scripts_[key].push_back(std::move(script));
    }
    // Files arrive sorted by path, but one bundle can gather scripts from several folders, so each
    // list is sorted again by asset name. Those names are unique within a bundle, which leaves no
    // ties.
    for (auto& [key, list] : scripts_) {
        std::sort(list.begin(), list.end(), [](const Script& a, const Script& b) { return a.asset < b.asset; });
    }
}

} // namespace bundletool
