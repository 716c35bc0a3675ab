/*
 * Creates the development tools that the options ask for and calls them around each frame. A tool
 * that is off stays a null pointer, which beginFrame and endFrame test before each use.
 */
#include "DevLoop.h"

#include "FrameStats.h"
#include "HotReload.h"
#include "ProfileRecording.h"
#include "SourceRun.h"

#include <stdexcept>
#include "platform/debugger/DebugServer.h"
#include "platform/desktop/FrameTimeGraph.h"
#include "platform/desktop/FrontEnd.h"
#include "platform/engine/Engine.h"
#include "startup/LuaConst.h"

DevLoop::DevLoop(engine::Engine& engine, const RunnerOptions& options, desktop::FrontEnd* frontEnd, SourceRun* source)
    : engine_(engine) {
    if (!options.profileFile.empty()) profile_ = std::make_unique<ProfileRecording>(engine, options.profileFile);
    if (options.statsEvery) stats_ = std::make_unique<FrameStats>(engine, *options.statsEvery);
    if (frontEnd && frontEnd->window()) {
        graph_ = std::make_shared<desktop::FrameTimeGraph>();
        frontEnd->addOverlay(graph_);
        // The hot key holds a shared pointer of its own, so the graph lives as long as the key can
        // toggle it.
        frontEnd->addHotKey(desktop::FrameTimeGraph::ToggleKey, [graph = graph_] { graph->toggle(); });
    }
    if (options.debugPort) {
        debugger::DebugServer& server = debugger::DebugServer::install(engine, *options.debugPort);
        // A client's files are the scripts' files where the scripts are read from files.
        const startup::LuaConst& scripts = startup::LuaConst::of(engine);
        if (!scripts.zip) server.setScriptFolder(scripts.luaResDir);
    }
    if (!options.watchDir.empty()) {
        if (!source) throw std::logic_error("--watch needs the run's source tree");
        hotReload_ = std::make_unique<HotReload>(engine, source->sourceDir(), source->builder(), frontEnd);
    }
    // Settled once, after the tools are made, so frames without statistics or a graph never read
    // the clock.
    timed_ = stats_ || graph_;
}

// Defined here because the header only forward-declares the tools, and unique_ptr needs their full
// types to delete them.
DevLoop::~DevLoop() = default;

void DevLoop::beginFrame(long frame) {
    // The clock starts first, so a rebuild done inside poll() counts in this frame's time.
    if (timed_) frameStart_ = std::chrono::steady_clock::now();
    if (profile_) profile_->beginFrame(frame);
    if (hotReload_) hotReload_->poll();
}

void DevLoop::endFrame(long frame) {
    if (profile_) profile_->endFrame();
    if (!timed_) return;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart_).count();
    if (graph_) graph_->add(seconds);
    if (stats_) stats_->frameDone(frame, seconds);
}
