/*
 * Makes Ed25519 keys, signs and verifies through OpenSSL, with keys passed as PEM text. Signing,
 * verifying and the public key check parse the PEM anew through readKey, which also refuses keys
 * of other kinds; no state is kept between calls. The smart pointers free the OpenSSL objects when
 * a step throws.
 */
#include "platform/bundle/Ed25519.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace bundle {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The BIO reads the string's own bytes without a copy, so pem must outlive it.
Bio memoryBio(const std::string& pem) {
    return Bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
}

Key readKey(const std::string& pem, bool privateKey) {
    Bio bio = memoryBio(pem);
    EVP_PKEY* key = bio ? (privateKey ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                                      : PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr))
                        : nullptr;
    // Owned before the kind is checked, so a key of another kind, such as RSA, is freed when the
    // throw leaves.
    Key owned(key, &EVP_PKEY_free);
    if (!owned || EVP_PKEY_id(owned.get()) != EVP_PKEY_ED25519) {
        throw std::runtime_error(std::string("not an Ed25519 ") + (privateKey ? "private" : "public") +
                                 " key in PEM form");
    }
    return owned;
}

// The null cipher writes the private key unencrypted.
std::string writePem(EVP_PKEY* key, bool privateKey) {
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    const int ok = privateKey ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                              : PEM_write_bio_PUBKEY(bio.get(), key);
    if (!ok) throw std::runtime_error("key cannot be written as PEM");
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio.get(), &data);
    // data points into the BIO's own memory, so the text is copied out before the BIO is freed.
    return std::string(data, static_cast<std::size_t>(length));
}

} // namespace

Ed25519::KeyPair Ed25519::generate() {
    Key key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), &EVP_PKEY_free);
    if (!key) throw std::runtime_error("Ed25519 key generation failed");
    return {writePem(key.get(), true), writePem(key.get(), false)};
}

std::string Ed25519::sign(const std::string& privatePem, std::string_view message) {
    Key key = readKey(privatePem, true);
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // An Ed25519 signature is 64 bytes. length goes in as the room available and comes back as the
    // bytes written.
    std::string signature(64, '\0');
    std::size_t length = signature.size();
    // The digest argument stays null because Ed25519 does its own hashing; it also takes the
    // message in a single call, not in updates.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
        throw std::runtime_error("Ed25519 signing failed");
    }
    signature.resize(length);
    return signature;
}

void Ed25519::checkPublicKey(const std::string& publicPem) { readKey(publicPem, false); }

bool Ed25519::verify(const std::string& publicPem, std::string_view message, std::string_view signature) {
    Key key = readKey(publicPem, false);
    DigestContext ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) {
        throw std::runtime_error("Ed25519 verification could not start");
    }
    // Only 1 means a match: 0 and the error codes, as for a signature of the wrong length, all
    // come back as false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

} // namespace bundle
