#pragma once
#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace engine {
class Engine;
}

namespace web {

class Transfer;

// Drives the HTTP transfers and file reads of one engine, once per frame, from the engine's frame
// pump: one libcurl multi handle (made by the first transfer), no thread per request. An engine
// service (install), so it never outlives its engine; transfers still running when it goes end
// with an error.
class TransferDriver : public std::enable_shared_from_this<TransferDriver> {
public:
    struct Key {
    private:
        friend class TransferDriver;
        Key() = default;
    };

    // Adds the engine's driver (once, while the engine is set up).
    static TransferDriver& install(engine::Engine& engine);
    // The engine's driver; throws engine::ServiceMissing before install.
    static std::shared_ptr<TransferDriver> of(engine::Engine& engine);

    TransferDriver(Key, engine::Engine& engine);
    ~TransferDriver();
    TransferDriver(const TransferDriver&) = delete;
    TransferDriver& operator=(const TransferDriver&) = delete;

    // Starts moving the transfer's bytes on the following pumps; `done` runs on the main thread
    // in the pump that sees it finish.
    void add(Transfer& transfer, std::function<void()> done);
    // Stops a transfer that has not finished (its owner is going away).
    void remove(Transfer& transfer);
    // Runs `work` in the next frame's pump (how a file read completes, a frame after it began).
    void nextPump(std::function<void()> work);

    // Blocks until a running transfer's socket has news or `limit` passes: lets a loop that waits
    // for an answer wait on the network instead of spinning frames.
    void waitForActivity(std::chrono::milliseconds limit);
    std::size_t runningCount() const { return running_.size(); }

    void pump();
    // The transfers' bytes move on while the frame loop is held (Engine::runHeldHooks), without ending any.
    void keepMoving();

private:
    engine::Engine& engine_;
    void* multi_;
    std::size_t pumpId_;
    std::size_t heldId_;
    std::map<void*, Transfer*> running_;
    std::vector<std::function<void()>> nextPump_;
};

} // namespace web
