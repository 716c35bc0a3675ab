#pragma once
#include <string>

#include "support/TestHttpServer.h"

namespace httptest {

// Adds the routes of the HTTP client's tests to `server` and starts it. Every request is recorded.
//   POST /echo            answers 200 with the request's body
//   POST /fail            answers 500 with the body "server says no"
//   GET  /binary          answers bytes with zeros and high bytes (binaryBody())
//   GET|POST /marked      answers 200 with a UTF-8 byte-order mark and then markedText()
//   GET  /missing         answers 404 with a body
//   GET|POST /stall       sends nothing until the server goes away
void serveRoutes(testsupport::TestHttpServer& server);

std::string binaryBody();
std::string markedText();

} // namespace httptest

namespace http {

} // namespace http
