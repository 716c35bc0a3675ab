/*
 * Writes a list of file digests as text and reads such a text back, taking nothing from it before
 * the signature over its exact bytes has been checked. Signing is left to the caller of the
 * writer. The directory loader hands its two files to the same check, and the lookups then compare
 * against the map parsed there. Writer and parser share the format, so a change to one needs the
 * same change in the other. The reading side reports failure as an empty result with a reason,
 * while the writer throws.
 */
#include "platform/bundle/SignedFileList.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/bundle/Digest.h"
#include "platform/bundle/Ed25519.h"
#include "platform/engine/FileSystem.h"

namespace bundle {

namespace {
constexpr std::string_view header = "gc-signed-files 2";
constexpr std::string_view firstHeader = "gc-signed-files 1";
constexpr std::string_view releasePrefix = "release ";

bool fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// 32 digest bytes make 64 digits. Upper case is refused, because digests are later compared as
// plain text.
bool isHexDigest(std::string_view s) {
    return s.size() == 64 &&
           std::all_of(s.begin(), s.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// The release takes up the rest of its line, so a line break inside it would start another line of
// the list. "1.4.12" passes; "1.4 beta" does not.
bool isRelease(std::string_view s) {
    return !s.empty() &&
           std::none_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
}
} // namespace

std::string SignedFileList::makeList(const std::vector<std::pair<std::string, std::string>>& files,
                                     const std::string& release) {
    if (!isRelease(release)) {
        throw std::invalid_argument("a signed list needs a release without white space, not '" + release + "'");
    }
    // The map sorts by name, so the order in which distinct files are given does not change the
    // bytes to sign. For a name given twice, the last content counts.
    std::map<std::string, std::string> sorted;
    for (const auto& [name, content] : files) sorted[name] = Digest::sha256Hex(content);
    std::string list(header);
    list += '\n';
    list += std::string(releasePrefix) + release + '\n';
    for (const auto& [name, digest] : sorted) list += digest + " " + name + "\n";
    return list;
}

std::optional<SignedFileList> SignedFileList::verify(const std::string& listBytes, std::string_view signature,
                                                     const std::string& publicKeyPem, std::string* error) {
    // An exception from the signature check, such as one for an unusable key, becomes an ordinary
    // failure with its text as the reason.
    try {
        if (!Ed25519::verify(publicKeyPem, listBytes, signature)) {
            fail(error, "signed file list: the signature does not match the list");
            return std::nullopt;
        }
    } catch (const std::exception& e) {
        fail(error, std::string("signed file list: ") + e.what());
        return std::nullopt;
    }
    SignedFileList list;
    std::istringstream in(listBytes);
    std::string line;
    if (std::getline(in, line) && line == firstHeader) {
        fail(error, "signed file list: it names no release (signed by an older bundletool): sign the release again");
        return std::nullopt;
    }
    // An empty list ends up here too, with an empty line. So does a list with CRLF line ends,
    // because getline leaves the CR on the line.
    if (line != header) {
        fail(error, "signed file list: unknown format");
        return std::nullopt;
    }
    // The prefix test comes before substr, which would throw on a line shorter than the prefix. A
    // bare "release " leaves an empty release and is refused.
    if (!std::getline(in, line) || !line.starts_with(releasePrefix) || !isRelease(line.substr(releasePrefix.size()))) {
        fail(error, "signed file list: no release line after the first line");
        return std::nullopt;
    }
    list.release_ = line.substr(releasePrefix.size());
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        // The first space divides the line, so names may hold spaces: a digest followed by " a
        // b.txt" names the file "a b.txt".
        const auto space = line.find(' ');
        if (space == std::string::npos || !isHexDigest(std::string_view(line).substr(0, space)) ||
            space + 1 >= line.size()) {
            fail(error, "signed file list: malformed line '" + line + "'");
            return std::nullopt;
        }
        // If a name is repeated, its last line wins.
        list.digests_[line.substr(space + 1)] = line.substr(0, space);
    }
    return list;
}

std::optional<SignedFileList> SignedFileList::loadFromDirectory(const std::string& directory,
                                                                const std::string& publicKeyPem, std::string* error) {
    const auto list = engine::FileSystem::tryReadFile(directory + "/" + listFileName);
    const auto signature = engine::FileSystem::tryReadFile(directory + "/" + signatureFileName);
    // When both files are missing, the reason names the list file.
    if (!list || !signature) {
        fail(error,
             "signed file list: " + directory + "/" + (list ? signatureFileName : listFileName) + " cannot be read");
        return std::nullopt;
    }
    return verify(*list, *signature, publicKeyPem, error);
}

bool SignedFileList::holds(const std::string& name, std::string_view content) const {
    return holdsDigest(name, Digest::sha256Hex(content));
}

bool SignedFileList::holdsDigest(const std::string& name, const std::string& sha256Hex) const {
    // A name that is not listed and a digest that differs give the same answer, false.
    const auto it = digests_.find(name);
    return it != digests_.end() && it->second == sha256Hex;
}

} // namespace bundle
