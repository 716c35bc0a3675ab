#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/animation/PropertyCatalog.h"
#include "platform/bundle/MotionClip.h"

namespace engine {
class GameObject;
}

namespace animation {

// Writes what the clips of one player give its object's properties. Clips are bound to the object
// once (each track's property found, sprites and numbers read); each frame the player adds what
// each playing clip gives at its time, with its weight, and write() sets every property touched.
//
// Mixing, part by part: weighted clips are averaged by their weights when those add up to 1 or
// more; below 1, the rest of the weight goes to the value the property had when the player first
// bound it. Additive clips then add, each by its weight, how far their curve has moved from its
// value at the clip's start. A stepped value (a flag, a text, a sprite) is the one of the clip of
// the highest weight (of equal weights, the one started last), and is written when it changes.
class Mixer {
public:
    struct Curve {
        const bundle::KeyCurve* keys;
        std::uint32_t channel;
        std::uint32_t part;
        float atStart; // the curve's value at time 0, what an additive clip adds to
    };
    struct Steps {
        const std::vector<bundle::MotionClip::Step>* steps;
        std::vector<StepValue> values; // flags, texts, sprites
        std::vector<float> numbers;    // steps of a numeric property
        std::uint32_t channel;
        std::uint32_t part;
    };
    // A clip bound to this mixer's object: what each of its tracks writes. Tracks whose object or
    // component is missing, or that do not fit their property, are left out (with a warning).
    struct Bound {
        std::shared_ptr<const bundle::MotionClip> clip;
        std::vector<Curve> curves;
        std::vector<Steps> steps;
        std::size_t hintCount() const { return curves.size() + steps.size(); }
    };

    Mixer(engine::GameObject& root, const PropertyCatalog& catalog);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // The clip bound to the object (once per clip; later calls give the same binding).
    std::shared_ptr<const Bound> bind(const std::shared_ptr<const bundle::MotionClip>& clip);

    // What a clip gives at `time`, with `weight`; `hints` are the clip's own search hints (one per
    // track, hintCount()). `order` tells apart stepped values of equal weight: the higher wins.
    void add(const Bound& bound, double time, std::uint32_t* hints, float weight, bool additive, std::uint32_t order);
    // Writes every property touched since the last write, and starts the next frame's mix.
    void write();

    std::size_t channelCount() const { return channels_.size(); }

private:
    struct Channel {
        engine::Object* target = nullptr;
        std::shared_ptr<engine::Object*> life;
        const Property* property = nullptr;
        float rest[4] = {0, 0, 0, 0};
        float sum[4] = {0, 0, 0, 0};
        float weight[4] = {0, 0, 0, 0};
        float added[4] = {0, 0, 0, 0};
        unsigned weighted = 0; // parts weighted clips touched this frame
        unsigned additive = 0; // parts additive clips touched
        const StepValue* step = nullptr;
        float stepWeight = 0;
        std::uint32_t stepOrder = 0;
        const StepValue* written = nullptr;
    };

    std::uint32_t channelFor(engine::Object& target, const Property& property);
    engine::Object* targetOf(const bundle::MotionClip::Target& target, const Property& property,
                             std::string& problem) const;
    void bindCurve(Bound& bound, const bundle::MotionClip::Curve& curve, std::vector<std::string>& problems);
    void bindSteps(Bound& bound, const bundle::MotionClip& clip, const bundle::MotionClip::StepTrack& track,
                   std::vector<std::string>& problems);
    bool stepValue(const Property& property, const bundle::MotionClip& clip, const bundle::MotionClip::StepTrack& track,
                   const bundle::MotionClip::Step& step, Steps& out, std::string& problem) const;
    std::shared_ptr<bundle::Sprite> sprite(const std::string& bundleName, const std::string& asset,
                                           std::string& problem) const;
    void writeChannel(Channel& channel);

    engine::GameObject& root_;
    const PropertyCatalog& catalog_;
    std::vector<Channel> channels_;
    std::vector<std::shared_ptr<const Bound>> bound_;
};

} // namespace animation
