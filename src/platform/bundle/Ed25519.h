#pragma once
#include <string>
#include <string_view>

namespace bundle {

// Ed25519 keys in PEM form and signatures over byte strings (OpenSSL). Keys come from the caller
// (settings, options, files); none is built in.
class Ed25519 {
public:
    struct KeyPair {
        std::string privatePem;
        std::string publicPem;
    };

    static KeyPair generate();
    // Throws std::runtime_error when the PEM holds no Ed25519 private key.
    static std::string sign(const std::string& privatePem, std::string_view message);
    // Throws std::runtime_error, naming the fault, when the PEM holds no Ed25519 public key.
    static void checkPublicKey(const std::string& publicPem);
    // False for a wrong signature; throws std::runtime_error when the PEM holds no Ed25519 public key.
    static bool verify(const std::string& publicPem, std::string_view message, std::string_view signature);
};

} // namespace bundle
