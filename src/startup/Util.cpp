/*
 * Computes the MD5 digest of a file for the scripts and restarts their host. The digest feeds the
 * file to OpenSSL in chunks, so its memory use does not grow with the file, and its failures leave
 * as exceptions with one shared message prefix.
 */
#include "startup/Util.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "startup/LuaClient.h"

namespace startup {

namespace {
// How much of the file one read takes.
constexpr std::size_t kReadChunkBytes = 64 * 1024;

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
struct DigestFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

[[noreturn]] void fail(const std::string& cause) { throw std::runtime_error("md5file() fail, error:" + cause); }

} // namespace

std::string Util::md5file(const std::string& file) {
    std::unique_ptr<std::FILE, FileCloser> in(std::fopen(file.c_str(), "rb"));
    if (!in) fail("Could not open file '" + file + "': " + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, DigestFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1) fail("MD5 is not available");
    std::array<unsigned char, kReadChunkBytes> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
        EVP_DigestUpdate(ctx.get(), buffer.data(), n);
    }
    // fread returns 0 both at the end of the file and on an error; without this test a broken read
    // would yield the digest of a partial file.
    if (std::ferror(in.get())) fail("Could not read file '" + file + "': " + std::strerror(errno));
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(ctx.get(), digest.data(), &length);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: the byte 0x3A gives '3', then 'a'.
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

void Util::ReStart(engine::Engine& engine) {
    LuaClient* host = LuaClient::Instance(engine);
    if (!host) throw std::runtime_error("Util.ReStart needs a running script host (LuaClient.Instance is not set)");
    host->Restart();
}

} // namespace startup
