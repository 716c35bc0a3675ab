#pragma once
#include <filesystem>

namespace bundletool {

// `bundletool sign OUT --key PRIVATE.pem` and `bundletool keygen PRIVATE.pem PUBLIC.pem`.
class ScriptSigner {
public:
    // Writes the signed list of the script manifest and every script bundle it lists beside the
    // manifest (OUT/Android/), for the release that OUT/version.txt names, then the file list again
    // so that it names them.
    static void sign(const std::filesystem::path& output, const std::filesystem::path& privateKey);
    // Writes a new key pair; the private key readable by its owner only. Never overwrites.
    static void keygen(const std::filesystem::path& privateKey, const std::filesystem::path& publicKey);
};

} // namespace bundletool
