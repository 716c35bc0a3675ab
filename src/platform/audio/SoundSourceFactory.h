#pragma once

namespace bundle {
class ComponentFactoryRegistry;
}

namespace audio {

// The template component "SoundSource":
//   {"type": "SoundSource", "clip": {"asset": "click"}, "loop": false, "volume": 1.0, "pitch": 1.0,
//    "playAtStart": false}
// Every key but "type" may be left out (no clip, no loop, volume 1, pitch 1, not at start). A
// clip reference must name a sound clip; a volume outside 0 to 1 or a pitch outside 1/64 to 8 is
// refused, as are settings of the wrong kind.
class SoundSourceFactory {
public:
    static constexpr const char* typeName = "SoundSource";
    static void registerWith(bundle::ComponentFactoryRegistry& registry);
};

} // namespace audio
