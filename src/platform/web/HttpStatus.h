#pragma once
#include <string>

namespace web {

// Texts of HTTP status codes as a fetch reports them ("404 Not Found").
class HttpStatus {
public:
    static const char* reasonPhrase(long code);
    // The code with the server's own reason phrase when it sent one, else the standard one.
    static std::string describe(long code, const std::string& serverReason = "");
};

} // namespace web
