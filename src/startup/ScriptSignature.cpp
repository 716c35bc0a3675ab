#include "startup/ScriptSignature.h"

namespace startup {

namespace {
std::string& keySlot() {
#ifdef GC_SCRIPT_PUBLIC_KEY
    static std::string key = GC_SCRIPT_PUBLIC_KEY;
#else
    static std::string key;
#endif
    return key;
}
} // namespace

const std::string& ScriptSignature::publicKey() { return keySlot(); }

void ScriptSignature::setPublicKey(std::string pem) { keySlot() = std::move(pem); }

} // namespace startup
