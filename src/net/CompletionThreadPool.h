#pragma once
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

namespace net {

// The socket platform's completion threads: a small pool running one I/O context, on which the
// transport's connect, send and receive completions run.
class CompletionThreadPool {
public:
    explicit CompletionThreadPool(unsigned threadCount = 2);
    ~CompletionThreadPool();
    CompletionThreadPool(const CompletionThreadPool&) = delete;
    CompletionThreadPool& operator=(const CompletionThreadPool&) = delete;

    asio::io_context& context() { return m_Context; }
    // Stops the context and joins the threads; completions still queued are dropped unrun.
    // When it returns, no completion handler is running any more. Idempotent.
    void Stop();

private:
    asio::io_context m_Context;
    asio::executor_work_guard<asio::io_context::executor_type> m_Work;
    std::vector<std::thread> m_Threads;
};

} // namespace net
