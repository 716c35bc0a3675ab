#include "platform/web/TransferDriver.h"

#include <curl/curl.h>

#include "platform/engine/Engine.h"
#include "platform/web/CurlLibrary.h"
#include "platform/web/Transfer.h"

namespace web {

TransferDriver& TransferDriver::install(engine::Engine& engine) {
    return engine.services().add(std::make_shared<TransferDriver>(Key{}, engine));
}

std::shared_ptr<TransferDriver> TransferDriver::of(engine::Engine& engine) {
    engine.services().get<TransferDriver>();
    return engine.services().share<TransferDriver>();
}

TransferDriver::TransferDriver(Key, engine::Engine& engine)
    : engine_(engine), multi_(nullptr), pumpId_(engine.addFramePump([this] { pump(); })),
      heldId_(engine.addHeldHook([this] { keepMoving(); })) {}

TransferDriver::~TransferDriver() {
    engine_.removeFramePump(pumpId_);
    engine_.removeHeldHook(heldId_);
    // Transfers still running end now; their owners may outlive the engine and must see an end.
    auto running = std::move(running_);
    for (auto& [easy, transfer] : running) {
        CurlLibrary::get().multiRemoveHandle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy));
        transfer->abort("transfer aborted: the engine stopped");
        if (transfer->onDone_) transfer->onDone_();
    }
    if (multi_) CurlLibrary::get().multiCleanup(static_cast<CURLM*>(multi_));
}

void TransferDriver::add(Transfer& transfer, std::function<void()> done) {
    if (!transfer.request_.application) transfer.request_.application = &engine_.application();
    transfer.configure();
    transfer.onDone_ = std::move(done);
    transfer.driver_ = weak_from_this();
    CURL* easy = transfer.easy_.get();
    // libcurl is set up by the first transfer: a run that fetches only files never needs it.
    if (!multi_) multi_ = CurlLibrary::get().multiInit();
    if (!multi_) {
        transfer.abort("libcurl cannot make a transfer driver");
        if (transfer.onDone_) transfer.onDone_();
        return;
    }
    if (CurlLibrary::get().multiAddHandle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        transfer.abort("transfer cannot start");
        if (transfer.onDone_) transfer.onDone_();
        return;
    }
    running_[easy] = &transfer;
}

void TransferDriver::remove(Transfer& transfer) {
    CURL* easy = transfer.easy_.get();
    if (running_.erase(easy) > 0) CurlLibrary::get().multiRemoveHandle(static_cast<CURLM*>(multi_), easy);
}

void TransferDriver::nextPump(std::function<void()> work) { nextPump_.push_back(std::move(work)); }

void TransferDriver::waitForActivity(std::chrono::milliseconds limit) {
    if (running_.empty()) return;
    CurlLibrary::get().multiPoll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(limit.count()), nullptr);
}

// While the frames are held, bytes go on moving, so that no transfer stalls into its time limits;
// the transfers that finish meanwhile wait in libcurl's messages for the next pump, which ends them.
void TransferDriver::keepMoving() {
    if (running_.empty()) return;
    int stillRunning = 0;
    CurlLibrary::get().multiPerform(static_cast<CURLM*>(multi_), &stillRunning);
}

void TransferDriver::pump() {
    const engine::TraceScope scope(engine_.trace(), "http", "http pump");
    // Work queued while this pump runs waits for the next one.
    auto due = std::move(nextPump_);
    nextPump_.clear();
    for (auto& work : due) engine_.guard(work);

    if (running_.empty()) return;
    auto* multi = static_cast<CURLM*>(multi_);
    int stillRunning = 0;
    CurlLibrary::get().multiPerform(multi, &stillRunning);
    int queued = 0;
    while (CURLMsg* message = CurlLibrary::get().multiInfoRead(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        const auto it = running_.find(message->easy_handle);
        if (it == running_.end()) continue;
        Transfer* transfer = it->second;
        running_.erase(it);
        CurlLibrary::get().multiRemoveHandle(multi, message->easy_handle);
        transfer->finish(message->data.result);
        if (transfer->onDone_) engine_.guard(transfer->onDone_);
    }
}

} // namespace web
