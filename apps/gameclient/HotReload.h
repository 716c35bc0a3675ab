#pragma once
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TreeWatch.h"

namespace bundletool {
class BundleBuilder;
}
namespace desktop {
class ErrorOverlay;
class FrontEnd;
} // namespace desktop
namespace engine {
class Engine;
}

// The runner's --watch: every save in the game's source tree is built again with bundletool's
// own code (only the bundles whose bytes changed are written) and the scripts restart through the
// script host's restart, as Util.ReStart restarts them. What the old scripts leave is taken away:
// their windows and the server connection while they still run (so they hear of it), the loads and
// sounds of the bundles that changed once they are gone (those of unchanged bundles stay loaded).
// A build that stops (a script that does not compile, a template that cannot be made) and an
// error of the scripts are logged and shown over the game (with the traceback, file:line) until
// a later save works; the run goes on, the old scripts with it when the build stopped.
class HotReload {
public:
    // A quiet spell after the last change before building: an editor's save may be several writes.
    static constexpr std::chrono::milliseconds kSettle{30};

    // Watches `sourceDir`, whose build `builder` made. `frontEnd` (may be null) shows the errors.
    HotReload(engine::Engine& engine, const std::string& sourceDir, bundletool::BundleBuilder& builder,
              desktop::FrontEnd* frontEnd);
    ~HotReload();
    HotReload(const HotReload&) = delete;
    HotReload& operator=(const HotReload&) = delete;

    // Once a frame, before it runs: takes the changes, builds when they have settled, and follows
    // a restart under way.
    void poll();

    const desktop::ErrorOverlay& overlay() const { return *overlay_; }

private:
    using Clock = std::chrono::steady_clock;
    // An error line of the log, with the traceback it carries.
    struct Logged {
        std::string message;
        std::string traceback;
    };

    void rebuild();
    void closeWindows();
    void clearAway(const std::vector<std::string>& changedFiles);
    void followRestart();
    void showErrors();

    engine::Engine& engine_;
    TreeWatch watch_;
    bundletool::BundleBuilder& builder_;
    std::shared_ptr<desktop::ErrorOverlay> overlay_;
    std::size_t logListener_ = 0;

    bool changed_ = false;
    Clock::time_point firstChange_;
    Clock::time_point lastChange_;
    std::vector<std::string> rebuilt_; // what the restart under way drops when the old scripts are gone
    enum class Restart { None, Asked, Cleared } restart_ = Restart::None;
    Clock::time_point savedAt_;

    std::mutex errorsMutex_; // the log's listener may be called from any thread
    std::vector<Logged> errors_;
    std::size_t errorsSinceRestart_ = 0;
};
