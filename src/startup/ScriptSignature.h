#pragma once
#include <string>

namespace startup {

// The public key (PEM) that downloaded script bundles must be signed with. Empty: no key, and
// persistent scripts are used unverified. Set from the runner's --script-key option; a build may
// set a default with the CMake setting GC_SCRIPT_PUBLIC_KEY_FILE. No key is built in otherwise.
class ScriptSignature {
public:
    static const std::string& publicKey();
    static void setPublicKey(std::string pem);
};

} // namespace startup
