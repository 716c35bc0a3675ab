/*
 * Builds the error texts for the call templates, kept out of them because none depends on a bound
 * type.
 */
#include "platform/lua/Invoke.h"

namespace lua::detail {

std::string invalidArgumentsMessage(CallKind kind, const std::string& className, const std::string& name) {
    if (kind == CallKind::Constructor) return "invalid arguments to ctor method: " + className + ".New";
    return "invalid arguments to method: " + className + "." + name;
}

std::string argumentCountMessage(int count) {
    return "no overload for method takes '" + std::to_string(count) + "' arguments";
}

// For index 2 and name "Find" the text after the place reads: bad argument #2 to 'Find', then the
// reason in parentheses.
std::string argErrorMessage(const ArgError& error, const std::string& name) {
    return error.where() + "bad argument #" + std::to_string(error.index()) + " to '" + name + "' (" + error.what() +
           ")";
}

// An ArgError is completed with the function's name here; other exceptions pass on their own text.
std::string failureMessage(const std::exception& error, const std::string& name) {
    if (const auto* argument = dynamic_cast<const ArgError*>(&error)) return argErrorMessage(*argument, name);
    return error.what();
}

std::string nilIndexMessage(const std::string& property) { return "attempt to index " + property + " on a nil value"; }

} // namespace lua::detail
