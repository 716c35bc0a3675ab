/*
 * Turns a byte string into the hexadecimal text of its digest in one OpenSSL call, with the
 * algorithm as the sole difference between the public methods.
 */
#include "platform/bundle/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace bundle {

namespace {
std::string hexDigest(const EVP_MD* md, std::string_view bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), out, &length, md, nullptr)) throw std::runtime_error("digest failed");
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // High four bits first, so a byte 0x3f becomes "3f" and a digest of 32 bytes becomes 64
        // characters.
        hex.push_back(digits[out[i] >> 4]);
        hex.push_back(digits[out[i] & 15]);
    }
    return hex;
}
} // namespace

std::string Digest::sha256Hex(std::string_view bytes) { return hexDigest(EVP_sha256(), bytes); }
std::string Digest::md5Hex(std::string_view bytes) { return hexDigest(EVP_md5(), bytes); }

} // namespace bundle
