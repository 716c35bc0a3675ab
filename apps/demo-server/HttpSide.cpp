#include "HttpSide.h"

namespace demo {

HttpSide::HttpSide(RequestLog& log, std::string news, const HotUpdateFolder& update)
    : log_(log), news_(std::move(news)), update_(update) {
    // One request per connection: an idle kept-alive connection would hold a stop back for the
    // whole keep-alive time (5 s), while a game client is still running.
    server_.set_keep_alive_max_count(1);
    server_.Get("/news", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(news_, "text/plain; charset=utf-8");
    });
    server_.Get(R"(/update/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
        const std::string* bytes = update_.find(req.matches[1].str());
        if (!bytes) {
            res.status = 404;
            res.set_content(update_.offered() ? "not part of the update\n" : "no update is offered\n", "text/plain");
            return;
        }
        res.set_content(*bytes, "application/octet-stream");
    });
    server_.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
        log_.line("http " + req.method + " " + req.path + " -> " + std::to_string(res.status) + " (" +
                  std::to_string(res.body.size()) + " bytes)");
    });
}

HttpSide::~HttpSide() { stop(); }

int HttpSide::bind(const std::string& host, int port) {
    if (port == 0) return server_.bind_to_any_port(host);
    return server_.bind_to_port(host, port) ? port : -1;
}

// Returns once the server accepts: a stop() that came before the serving loop began would find
// nothing to stop, and the loop would then run for ever.
void HttpSide::start() {
    thread_ = std::thread([this] {
        server_.listen_after_bind();
        ended_ = true;
    });
    while (!server_.is_running() && !ended_) std::this_thread::yield();
}

void HttpSide::stop() {
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

} // namespace demo
