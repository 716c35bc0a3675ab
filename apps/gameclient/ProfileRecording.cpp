/*
 * Keeps the engine's trace running while the object lives: beginFrame opens a scope carrying the
 * frame number, endFrame closes it and writes the events taken since the last write, and the
 * destructor stops the trace before writing what is left.
 */
#include "ProfileRecording.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

ProfileRecording::ProfileRecording(engine::Engine& engine, const std::string& file) : engine_(engine), file_(file) {
    engine_.trace().start();
}

ProfileRecording::~ProfileRecording() {
    engine::Trace& trace = engine_.trace();
    trace.stop();
    file_.write(trace.takeEvents());
    file_.close();
    engine::Log::info("profile: " + std::to_string(file_.eventCount()) + " scopes written to " + file_.path());
}

void ProfileRecording::beginFrame(long frame) {
    engine::Trace& trace = engine_.trace();
    frameScope_ = trace.open("frame", trace.intern("frame " + std::to_string(frame)), frame);
    inFrame_ = true;
}

void ProfileRecording::endFrame() {
    // Without an open frame there is no scope to close, so a second call does nothing.
    if (!inFrame_) return;
    inFrame_ = false;
    engine::Trace& trace = engine_.trace();
    trace.close(frameScope_);
    file_.write(trace.takeEvents());
}
