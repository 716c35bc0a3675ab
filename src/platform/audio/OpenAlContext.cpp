#include "platform/audio/OpenAlContext.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstdlib>

namespace audio {

namespace {

// OpenAL Soft writes its own notes to standard error; the engine log is where ours go. A
// developer who wants the library's notes sets ALSOFT_LOGLEVEL, which is then left alone. The
// library reads it once, on its first call.
void quietLibraryLog() { ::setenv("ALSOFT_LOGLEVEL", "0", 0); }

// A loopback device needs no sound system: unless the developer chose the library's backends, it
// probes none (no sound server connection, no libraries loaded that never go away). The library
// reads the list once, so a process that renders first plays on no sound card afterwards.
void noOutputBackends() { ::setenv("ALSOFT_DRIVERS", "null", 0); }

} // namespace

OpenAlContext::OpenAlContext(Key, ALCdevice* device, RenderFunction renderSamples)
    : device_(device), render_(renderSamples) {}

OpenAlContext::~OpenAlContext() {
    if (context_) {
        if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

std::shared_ptr<OpenAlContext> OpenAlContext::openOutput(const std::string& name, int maxVoices) {
    quietLibraryLog();
    ALCdevice* device = alcOpenDevice(name.empty() ? nullptr : name.c_str());
    if (!device) return nullptr;
    auto context = std::make_shared<OpenAlContext>(Key{}, device, nullptr);
    const ALCint attributes[] = {ALC_HRTF_SOFT, ALC_FALSE, ALC_MONO_SOURCES, maxVoices, ALC_STEREO_SOURCES,
                                 maxVoices,     0};
    try {
        context->createContext(attributes);
    } catch (const SoundDeviceError&) {
        return nullptr;
    }
    return context;
}

std::shared_ptr<OpenAlContext> OpenAlContext::openLoopback(int maxVoices) {
    quietLibraryLog();
    noOutputBackends();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        throw SoundDeviceError("the OpenAL library has no loopback device (ALC_SOFT_loopback)");
    }
    const auto open =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !renderSamples) throw SoundDeviceError("the OpenAL library does not export its loopback functions");
    ALCdevice* device = open(nullptr);
    if (!device) throw SoundDeviceError("the OpenAL loopback device cannot be opened");
    auto context = std::make_shared<OpenAlContext>(Key{}, device, reinterpret_cast<RenderFunction>(renderSamples));
    // No head-related filtering and no limiter: what is rendered is the plain mix of the sources.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            renderRate,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                 ALC_MONO_SOURCES,         maxVoices,
                                 ALC_STEREO_SOURCES,       maxVoices,
                                 0};
    context->createContext(attributes);
    return context;
}

void OpenAlContext::createContext(const int* attributes) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_) throw SoundDeviceError("the OpenAL device refused a context");
    alcMakeContextCurrent(context_);
    // Every source plays at the listener, unattenuated: sound here has no place in space.
    alDistanceModel(AL_NONE);
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
}

void OpenAlContext::render(float* out, int frames) {
    if (!render_) throw SoundDeviceError("only the loopback device renders on request");
    if (frames > 0) render_(device_, out, frames);
}

} // namespace audio
