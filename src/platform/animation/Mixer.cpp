/*
 * Turns a player's clips into property writes in three stages. Binding resolves each track once to
 * a target object, a catalog property and a channel, the slot where clips writing the same
 * property meet. Each frame add() samples the bound tracks and gathers weighted sums and chosen
 * steps in those channels; write() then blends them, sets the properties and empties the channels
 * for the next frame. Bindings refer to channels by index, and channels point into the bindings'
 * step values, so neither list ever shrinks.
 */
#include "platform/animation/Mixer.h"

#include <algorithm>

#include "platform/animation/ClipCheck.h"
#include "platform/animation/CurveMath.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleRegistry.h"
#include "platform/bundle/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace animation {

using Clip = bundle::MotionClip;

Mixer::Mixer(engine::GameObject& root, const PropertyCatalog& catalog) : root_(root), catalog_(catalog) {}

std::shared_ptr<const Mixer::Bound> Mixer::bind(const std::shared_ptr<const Clip>& clip) {
    // The kept binding shares ownership of its clip, so its curve and step pointers stay valid and
    // no new clip can reuse the address compared here.
    for (const auto& b : bound_) {
        if (b->clip == clip) return b;
    }
    auto bound = std::make_shared<Bound>();
    bound->clip = clip;
    std::vector<std::string> problems;
    for (const auto& curve : clip->curves()) bindCurve(*bound, curve, problems);
    for (const auto& track : clip->stepTracks()) bindSteps(*bound, *clip, track, problems);
    for (const auto& p : problems) {
        engine::Log::warning("clip " + clip->name() + " on " + root_.path() + ": " + p + "; it writes nothing there");
    }
    bound_.push_back(bound);
    return bound;
}

engine::Object* Mixer::targetOf(const Clip::Target& target, const Property& property, std::string& problem) const {
    engine::GameObject* object = &root_;
    if (!target.path.empty()) {
        engine::Transform* below = root_.transform()->find(target.path);
        if (!below) {
            problem = "line " + std::to_string(target.line) + ": no object " + target.path + " below it";
            return nullptr;
        }
        object = below->gameObject();
    }
    engine::Object* found = property.find(*object);
    if (!found) problem = "line " + std::to_string(target.line) + ": " + object->path() + " has no " + target.component;
    return found;
}

std::uint32_t Mixer::channelFor(engine::Object& target, const Property& property) {
    // Target and property together identify a channel, so two clips moving the same transform's
    // localPosition share one. An index is returned because a later emplace_back may move the
    // channels.
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].target == &target && channels_[i].property == &property) return static_cast<std::uint32_t>(i);
    }
    Channel& c = channels_.emplace_back();
    c.target = &target;
    c.life = target.lifeToken();
    c.property = &property;
    // Read before any clip writes through this channel, since weights below 1 blend back to it.
    if (property.read) property.read(property, target, c.rest);
    return static_cast<std::uint32_t>(channels_.size() - 1);
}

void Mixer::bindCurve(Bound& bound, const Clip::Curve& curve, std::vector<std::string>& problems) {
    std::string problem;
    const Property* p = ClipCheck::property(catalog_, curve.target, true, problem);
    engine::Object* target = p ? targetOf(curve.target, *p, problem) : nullptr;
    if (!target) {
        // targetOf puts the line number into its own message; the one from ClipCheck gets it here.
        problems.push_back(p ? problem : "line " + std::to_string(curve.target.line) + ": " + problem);
        return;
    }
    std::uint32_t hint = 0;
    bound.curves.push_back({&curve, channelFor(*target, *p),
                            static_cast<std::uint32_t>(p->partIndex(curve.target.part)), curve.sample(0, hint)});
}

std::shared_ptr<bundle::Sprite> Mixer::sprite(const std::string& bundleName, const std::string& asset,
                                              std::string& problem) const {
    const auto* registry = root_.engine().services().find<bundle::BundleRegistry>();
    const auto opened = registry ? registry->find(bundleName) : nullptr;
    if (!opened) {
        problem = "sprite " + asset + " of bundle " + bundleName + ": the bundle is not loaded";
        return nullptr;
    }
    std::string why;
    auto found = opened->loadAsset<bundle::Sprite>(asset, &why);
    if (!found) problem = "sprite " + asset + " of bundle " + bundleName + ": " + (why.empty() ? "no sprite" : why);
    return found;
}

bool Mixer::stepValue(const Property& p, const Clip& clip, const Clip::StepTrack& track, const Clip::Step& step,
                      Steps& out, std::string& problem) const {
    if (auto why = ClipCheck::stepProblem(p, step.value)) {
        problem = *why;
        return false;
    }
    switch (p.kind) {
    case ValueKind::Flag: out.values.emplace_back(step.value.text == "true"); return true;
    case ValueKind::Text: out.values.emplace_back(step.value.text); return true;
    case ValueKind::Sprite: {
        const auto [bundleName, asset] =
            Clip::assetReference(step.value.text, track.bundle.empty() ? clip.bundleName() : track.bundle);
        auto found = sprite(bundleName, asset, problem);
        if (!found) return false;
        out.values.emplace_back(std::move(found));
        return true;
    }
    default: out.numbers.push_back(static_cast<float>(*bundle::parseNumber(step.value.text))); return true;
    }
}

void Mixer::bindSteps(Bound& bound, const Clip& clip, const Clip::StepTrack& track,
                      std::vector<std::string>& problems) {
    const std::string at = "line " + std::to_string(track.target.line) + ": ";
    std::string problem;
    const Property* p = ClipCheck::property(catalog_, track.target, false, problem);
    if (!p) {
        problems.push_back(at + problem);
        return;
    }
    if (track.frames && p->kind != ValueKind::Sprite) {
        problems.push_back(at + track.target.written + " is no sprite: frames are sprites");
        return;
    }
    engine::Object* target = targetOf(track.target, *p, problem);
    if (!target) {
        problems.push_back(problem);
        return;
    }
    // Channel 0 is a placeholder until every step has been read: one bad step drops the whole
    // track, and no channel is made for it.
    Steps s{&track.steps, {}, {}, 0, static_cast<std::uint32_t>(p->partIndex(track.target.part))};
    for (const auto& step : track.steps) {
        if (!stepValue(*p, clip, track, step, s, problem)) {
            problems.push_back("line " + std::to_string(step.line) + ": " + problem);
            return;
        }
    }
    s.channel = channelFor(*target, *p);
    bound.steps.push_back(std::move(s));
}

void Mixer::add(const Bound& bound, double time, std::uint32_t* hints, float weight, bool additive,
                std::uint32_t order) {
    // Hints are used up in binding order, curves then steps, one per track, so the array must hold
    // hintCount() entries for this very binding.
    for (const Curve& c : bound.curves) {
        const float v = c.keys->sample(time, *hints++);
        Channel& ch = channels_[c.channel];
        const unsigned bit = 1u << c.part;
        if (additive) {
            // Only the distance from the start counts: at weight 0.5, a curve that began at 2 and
            // is now at 6 adds 2.
            ch.added[c.part] += weight * (v - c.atStart);
            ch.additive |= bit;
        } else {
            ch.sum[c.part] += weight * v;
            ch.weight[c.part] += weight;
            ch.weighted |= bit;
        }
    }
    for (const Steps& s : bound.steps) {
        const std::uint32_t i = stepAt(*s.steps, time, *hints++);
        Channel& ch = channels_[s.channel];
        if (!s.numbers.empty()) {
            const unsigned bit = 1u << s.part;
            if (additive) {
                ch.added[s.part] += weight * (s.numbers[i] - s.numbers[0]);
                ch.additive |= bit;
            } else {
                ch.sum[s.part] += weight * s.numbers[i];
                ch.weight[s.part] += weight;
                ch.weighted |= bit;
            }
            continue;
        }
        // The first candidate is taken whatever its weight. At equal weights of 0.5, order 7 beats
        // order 4, whichever was added first.
        if (!ch.step || weight > ch.stepWeight || (weight == ch.stepWeight && order > ch.stepOrder)) {
            ch.step = &s.values[i];
            ch.stepWeight = weight;
            ch.stepOrder = order;
        }
    }
}

void Mixer::writeChannel(Channel& c) {
    const unsigned mask = c.weighted | c.additive;
    if (mask) {
        float out[4];
        for (unsigned p = 0; p < 4; ++p) {
            if (!(mask & (1u << p))) continue;
            const float w = c.weight[p];
            // At a total weight of 1 or more this is an average: weights 1 and 3 with values 10
            // and 2 give 16 / 4 = 4. Below 1 the gap is filled from rest: weight 0.25 of 8 over a
            // rest of 4 gives 2 + 0.75 * 4 = 5. A part touched by additive clips alone has weight
            // 0 and so starts from rest.
            float v = w >= 1 ? c.sum[p] / w : c.sum[p] + (1 - w) * c.rest[p];
            out[p] = v + c.added[p];
            c.sum[p] = c.weight[p] = c.added[p] = 0;
        }
        c.weighted = c.additive = 0;
        c.property->write(*c.property, *c.target, out, mask);
    }
    if (c.step) {
        const StepValue* chosen = c.step;
        c.step = nullptr;
        c.stepWeight = 0;
        // Compared by address, not by value: a step held over many frames is written once, and a
        // change made elsewhere meanwhile stays until another step is chosen.
        if (chosen != c.written) {
            c.written = chosen;
            c.property->writeStep(*c.property, *c.target, *chosen);
        }
    }
}

void Mixer::write() {
    for (Channel& c : channels_) {
        if (!(c.weighted | c.additive) && !c.step) continue;
        if (!*c.life) {
            // The target is gone. The slot stays because bindings hold its index, but the null
            // target keeps channelFor from matching a new object at the same address, and the kept
            // life token makes later writes end here too.
            c = Channel{nullptr, c.life, c.property};
            continue;
        }
        writeChannel(c);
    }
}

} // namespace animation
