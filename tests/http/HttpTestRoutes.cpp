#include "http/HttpTestRoutes.h"

namespace httptest {

void serveRoutes(testsupport::TestHttpServer& server) {
    httplib::Server& routes = server.server();
    routes.Post("/echo", [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        res.set_content(req.body, "application/json");
    });
    routes.Post("/fail", [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        res.status = 500;
        res.set_content("server says no", "text/plain");
    });
    routes.Get("/binary", [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        res.set_content(binaryBody(), "application/octet-stream");
    });
    const auto marked = [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        res.set_content("\xEF\xBB\xBF" + markedText(), "application/json");
    };
    routes.Get("/marked", marked);
    routes.Post("/marked", marked);
    routes.Get("/missing", [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    const auto stall = [&server](const httplib::Request& req, httplib::Response& res) {
        server.record(req);
        server.holdUntilClosing();
        res.set_content("too late", "text/plain");
    };
    routes.Get("/stall", stall);
    routes.Post("/stall", stall);
    server.start();
}

std::string binaryBody() {
    std::string bytes;
    for (int i = 0; i < 512; ++i) bytes += static_cast<char>(i % 256);
    // The length is given because the text starts with a zero and would otherwise be taken as
    // empty. The whole body is 512 + 7 = 519 bytes.
    bytes += std::string("\0\0tail\0", 7);
    return bytes;
}

std::string markedText() { return "{\"news\":\"\xE4\xB8\xAD\"}"; }

} // namespace httptest

namespace http {

} // namespace http
