#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bundle {

// A signed list of files with their SHA-256 digests: what says that downloaded script bundles
// came from whoever holds the private key.
//
// The list is text, LF line ends: a first line "gc-signed-files 2", a line "release <version>"
// naming the release the files were built for, then one line per file, "<sha256 hex> <name>",
// sorted by name. The signature is the raw 64-byte Ed25519 signature over the list's bytes, in a
// file of its own beside it. The release is signed with the digests, so that an older release's
// list, replayed, still says it is the older one. Lists of the first format ("gc-signed-files 1")
// name no release and are refused.
class SignedFileList {
public:
    static constexpr const char* listFileName = "signed_files.txt";
    static constexpr const char* signatureFileName = "signed_files.sig";

    // The list text for these (name, content) pairs of that release ("1.4.12"; no white space).
    // Throws std::invalid_argument for an empty release or one with white space.
    static std::string makeList(const std::vector<std::pair<std::string, std::string>>& files,
                                const std::string& release);

    // The list when the signature over it verifies with the key; nothing, with the reason in
    // `error`, for a bad signature, a malformed list or a key that is no Ed25519 public key.
    static std::optional<SignedFileList> verify(const std::string& listBytes, std::string_view signature,
                                                const std::string& publicKeyPem, std::string* error = nullptr);
    // Reads listFileName and signatureFileName from `directory` and verifies them.
    static std::optional<SignedFileList> loadFromDirectory(const std::string& directory,
                                                           const std::string& publicKeyPem,
                                                           std::string* error = nullptr);

    // Whether the list holds `name` with the digest of exactly this content.
    bool holds(const std::string& name, std::string_view content) const;
    bool holdsDigest(const std::string& name, const std::string& sha256Hex) const;
    const std::map<std::string, std::string>& digests() const { return digests_; }
    // The release the list was signed for, as written by its signer.
    const std::string& release() const { return release_; }

private:
    std::map<std::string, std::string> digests_;
    std::string release_;
};

} // namespace bundle
