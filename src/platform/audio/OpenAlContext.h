#pragma once
#include <memory>
#include <stdexcept>
#include <string>

// OpenAL's own names for its device and context types (ALCdevice, ALCcontext).
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace audio {

// OpenAL could not give us a device or a context.
class SoundDeviceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One OpenAL device with its one context, current while it lives. Buffers and sources made
// through it hold a weak reference and free themselves only while it is still open.
class OpenAlContext {
public:
    static constexpr int renderRate = 48000;
    static constexpr int renderChannels = 2;

    // The system's output device by name (the default one when empty); nullptr when it cannot be
    // opened, so that the caller can fall back.
    static std::shared_ptr<OpenAlContext> openOutput(const std::string& name, int maxVoices);
    // OpenAL Soft's loopback device, rendering 48 kHz stereo float samples on request.
    // Throws SoundDeviceError when the library lacks the loopback extension.
    static std::shared_ptr<OpenAlContext> openLoopback(int maxVoices);

    struct Key {  // made only by the two openers
    private:
        friend class OpenAlContext;
        Key() = default;
    };
    OpenAlContext(Key, ALCdevice_struct* device, void (*render)(ALCdevice_struct*, void*, int));
    ~OpenAlContext();
    OpenAlContext(const OpenAlContext&) = delete;
    OpenAlContext& operator=(const OpenAlContext&) = delete;

    bool loopback() const { return render_ != nullptr; }
    // Renders `frames` stereo sample frames into `out` (2 floats each); loopback devices only.
    void render(float* out, int frames);
    // Stereo clips play straight to the left and right outputs (AL_SOFT_direct_channels).
    bool directChannels() const { return directChannels_; }

private:
    using RenderFunction = void (*)(ALCdevice_struct*, void*, int);
    void createContext(const int* attributes);

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    RenderFunction render_ = nullptr;
    bool directChannels_ = false;
};

} // namespace audio
