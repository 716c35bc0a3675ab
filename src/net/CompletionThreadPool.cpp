/*
 * Runs one I/O context on several threads; the work guard keeps them from returning while idle.
 * Stop must be called from outside them, because it joins each one.
 */
#include "net/CompletionThreadPool.h"

namespace net {

CompletionThreadPool::CompletionThreadPool(unsigned threadCount) : m_Work(asio::make_work_guard(m_Context)) {
    for (unsigned i = 0; i < threadCount; ++i) m_Threads.emplace_back([this] { m_Context.run(); });
}

CompletionThreadPool::~CompletionThreadPool() { Stop(); }

void CompletionThreadPool::Stop() {
    m_Work.reset();
    m_Context.stop();
    for (auto& thread : m_Threads) {
        if (thread.joinable()) thread.join();
    }
    m_Threads.clear();
}

} // namespace net
