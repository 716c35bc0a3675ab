#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/bundle/BundleManifest.h"
#include "support/ServiceSetUp.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace resources {
class AssetManager;
}

namespace testsupport {

// An engine over a real persistent and built-in folder pair, with helpers that write real bundles
// (and the dependency manifest, the bundle "data") into either folder's "data/". The shared
// AssetPath is this engine's: it goes with the engine.
class ResourceTestBed {
public:
    using Assets = std::vector<std::pair<std::string, std::string>>;
    enum class Root { Builtin, Persistent };

    EngineFixture& fx() { return fx_; }
    LogCapture& log() { return log_; }

    void bundle(const std::string& name, const Assets& assets = {{"readme.txt", "x"}}, Root root = Root::Builtin);
    void manifest(const std::vector<bundle::BundleManifest::Entry>& entries, Root root = Root::Builtin);
    // Bundles b0 .. b<count-1>, and an empty manifest unless one exists already.
    void bundles(int count);

    // The scheduler, after its manifest load has settled (so that it holds no fetch slot).
    resources::AssetManager& manager();
    // Steps frames until every load has finished; fails the test when it takes too long.
    void settle(int maxFrames = 120);

    // An RGBA PNG of this size.
    static std::string png(int width, int height);

private:
    LogCapture log_;
    EngineFixture fx_{installFrameworkServices};
};

} // namespace testsupport
