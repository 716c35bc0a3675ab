/*
 * Signs the script bundles of a built folder and makes the key pairs for it. sign reads the
 * manifest, the bundles it names, the version and the key before it writes anything, so an
 * unreadable input leaves the folder as it was. It then writes the list, the signature over that
 * list, and the folder's file list last. keygen makes its checks on both paths before either file
 * is created.
 */
#include "ScriptSigner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <regex>

#include "BuildError.h"
#include "ResourceIndex.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/bundle/Ed25519.h"
#include "platform/bundle/SignedFileList.h"
#include "platform/engine/FileSystem.h"

namespace fs = std::filesystem;

namespace bundletool {

namespace {

// `what` names the file's part in the work, so the message reads like "private key KEY.pem cannot
// be read".
std::string readOrFail(const fs::path& file, const std::string& what) {
    if (auto bytes = engine::FileSystem::tryReadFile(file.string())) return *bytes;
    throw BuildError(what + " " + file.string() + " cannot be read");
}

// Creates the file for the owner alone and fails when it exists, so no key is ever overwritten.
void writeNewFile(const fs::path& file, const std::string& bytes, mode_t mode) {
    // O_EXCL makes the test for an existing file and its creation one step, so a file that appears
    // after keygen's own check is still not overwritten.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd < 0) throw BuildError(file.string() + " cannot be created: " + std::strerror(errno));
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Closed before the result is judged, so the descriptor is released when the write failed too.
    // A short write counts as a failure, and so does an error that only close reports.
    const bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(bytes.size()) || !closed)
        throw BuildError(file.string() + " cannot be written");
}

// The release the folder was built for, from the version.txt that `build --version` wrote.
std::string releaseOf(const fs::path& output) {
    // writeVersion ends the file with a line feed, which must go before the whole text is matched.
    // Other stray characters stay and are refused.
    std::string text = readOrFail(output / "version.txt", "version file");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    static const std::regex version("[0-9]+\\.[0-9]+\\.[0-9]+");
    if (!std::regex_match(text, version)) {
        throw BuildError((output / "version.txt").string() + " holds no version X.Y.Z to sign the scripts for: '" +
                         text + "'");
    }
    return text;
}

} // namespace

void ScriptSigner::sign(const fs::path& output, const fs::path& privateKey) {
    const fs::path platform = output / "Android";
    // The bytes are kept, not read a second time: the manifest parsed here and the one entered in
    // the signed list are the same.
    const std::string manifestBytes = readOrFail(platform / "Android", "script manifest");
    std::string why;
    auto manifestBundle = bundle::AssetBundle::loadFromMemory(manifestBytes, &why, "Android");
    auto manifest = manifestBundle
                        ? manifestBundle->loadAsset<bundle::BundleManifest>(bundle::BundleManifest::assetName, &why)
                        : nullptr;
    if (!manifest)
        throw BuildError("script manifest " + (platform / "Android").string() + " holds no manifest: " + why);

    // The manifest goes in first under its own file name, then the bundles in the manifest's
    // order. A listed bundle that is missing from the folder stops the signing.
    std::vector<std::pair<std::string, std::string>> files{{"Android", manifestBytes}};
    for (const auto& name : manifest->bundleNames())
        files.emplace_back(name, readOrFail(platform / name, "script bundle"));
    const std::string list = bundle::SignedFileList::makeList(files, releaseOf(output));
    std::string signature;
    try {
        signature = bundle::Ed25519::sign(readOrFail(privateKey, "private key"), list);
    } catch (const BuildError&) {
        // A BuildError from readOrFail already names the key file and passes unchanged. Other
        // exceptions get the file's path put in front below.
        throw;
    } catch (const std::exception& e) {
        throw BuildError(privateKey.string() + ": " + e.what());
    }
    engine::FileSystem::writeFileAtomic((platform / bundle::SignedFileList::listFileName).string(), list);
    engine::FileSystem::writeFileAtomic((platform / bundle::SignedFileList::signatureFileName).string(), signature);
    // Must stay last, since files.txt records the digests and sizes of the two files just written.
    ResourceIndex::writeFileList(output);
}

void ScriptSigner::keygen(const fs::path& privateKey, const fs::path& publicKey) {
    // Checked before anything is written: one file for both keys would leave the private key behind.
    if (fs::weakly_canonical(fs::absolute(privateKey)) == fs::weakly_canonical(fs::absolute(publicKey))) {
        throw BuildError("the private and the public key need two different files");
    }
    // Both are tested before the first write, so an existing public key does not leave a lone new
    // private key behind.
    if (fs::exists(privateKey) || fs::exists(publicKey)) throw BuildError("refusing to overwrite an existing key file");
    const auto keys = bundle::Ed25519::generate();
    writeNewFile(privateKey, keys.privatePem, 0600);
    writeNewFile(publicKey, keys.publicPem, 0644);
}

} // namespace bundletool
