/*
 * Takes a snapshot of a scene as hashes per object, so that two moments can be compared without
 * keeping the scene itself. The walk starts at the root objects, goes down through the transforms'
 * children and files each object's state under its path. The snapshot can then be folded into one
 * hash or compared with another map of states, and differences put into words. Looking up a text
 * is separate: it reads the live engine, not the snapshot.
 */
#include "testkit/VisibleState.h"

#include <cmath>
#include <set>

#include "platform/bundle/Sprite.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiTransform.h"
#include "platform/ui/drawing/Image.h"
#include "platform/ui/drawing/Text.h"

namespace testkit {

namespace {

// FNV-1a, 64 bits: the same on every run and machine.
class Hasher {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            // FNV-1a mixes the byte in before it multiplies; swapping the two steps would give
            // different hashes.
            value_ ^= p[i];
            value_ *= 1099511628211ull;
        }
    }
    void text(const std::string& s) {
        bytes(s.data(), s.size());
        // The length after the bytes marks where a string ends, so "ab" then "c" does not feed the
        // same bytes as "a" then "bc".
        number(static_cast<long long>(s.size()));
    }
    void number(long long v) { bytes(&v, sizeof v); }
    // To a thousandth: the last bits of a float's sum are no part of what is seen.
    void real(double v) { number(std::isfinite(v) ? std::llround(v * 1000) : 0); }
    std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

ObjectState stateOf(const engine::GameObject& object) {
    ObjectState state;
    state.active = object.activeInTree();
    Hasher where;
    const engine::Transform* t = object.transform();
    const engine::Vector3 p = t->position();
    const engine::Vector3 r = t->localEulerAngles();
    const engine::Vector3 s = t->worldScale();
    // Position and scale are world values, the angles are local. Each is rounded to thousandths,
    // so a move from 0 to 0.0004 leaves the hash alone, while one to 0.0006 changes it.
    for (const double v : {p.x, p.y, p.z, r.x, r.y, r.z, s.x, s.y, s.z}) where.real(v);
    if (const auto* rect = dynamic_cast<const ui::UiTransform*>(t)) {
        where.real(rect->size().x);
        where.real(rect->size().y);
    }
    state.transform = where.value();
    // Text and picture have separate hashers so that a difference can be named. An object without
    // such a component keeps the hasher's starting value, which compares equal between snapshots.
    Hasher text;
    Hasher picture;
    for (const auto& component : object.components()) {
        if (const auto* label = dynamic_cast<const ui::Text*>(component.get())) {
            text.text(label->text());
            for (const double c : {label->color().r, label->color().g, label->color().b, label->color().a})
                text.real(c);
        } else if (const auto* image = dynamic_cast<const ui::Image*>(component.get())) {
            // An image without a sprite hashes as an empty name, and its colour still counts.
            picture.text(image->sprite() ? image->sprite()->name() : std::string());
            for (const double c : {image->color().r, image->color().g, image->color().b, image->color().a})
                picture.real(c);
        }
    }
    state.text = text.value();
    state.picture = picture.value();
    return state;
}

// Records the object before its children and goes into inactive objects too, as `active` is part
// of the state.
void walk(const engine::GameObject& object, const std::string& path, std::map<std::string, ObjectState>& out) {
    out[path] = stateOf(object);
    std::map<std::string, int> seen;
    for (const engine::Transform* child : object.transform()->children()) {
        const engine::GameObject* o = child->gameObject();
        // Counting starts afresh under each parent: three children named Item become "Item",
        // "Item#2" and "Item#3". The numbers follow sibling order, so removing the first one
        // shifts the paths of the others.
        const int n = ++seen[o->name()];
        walk(*o, path + "/" + o->name() + (n > 1 ? "#" + std::to_string(n) : ""), out);
    }
}

} // namespace

VisibleState VisibleState::of(engine::Engine& engine) {
    VisibleState state;
    std::map<std::string, int> seen;
    for (const engine::GameObject* root : engine.rootObjects()) {
        // Roots that share a name are numbered in the same way as siblings.
        const int n = ++seen[root->name()];
        walk(*root, root->name() + (n > 1 ? "#" + std::to_string(n) : ""), state.objects_);
    }
    return state;
}

std::uint64_t VisibleState::hash() const {
    Hasher all;
    // The map iterates in path order, so equal maps give equal hashes whatever order the objects
    // were recorded in.
    for (const auto& [path, s] : objects_) {
        all.text(path);
        all.number(static_cast<long long>(s.transform));
        all.number(s.active);
        all.number(static_cast<long long>(s.text));
        all.number(static_cast<long long>(s.picture));
    }
    return all.value();
}

std::vector<std::string> VisibleState::differing(const std::map<std::string, ObjectState>& other) const {
    std::set<std::string> paths;
    for (const auto& [path, s] : objects_) paths.insert(path);
    for (const auto& [path, s] : other) paths.insert(path);
    std::vector<std::string> out;
    for (const std::string& path : paths) {
        const auto mine = objects_.find(path);
        const auto theirs = other.find(path);
        // The two end checks must come first, since the states are dereferenced only when both
        // sides have the path.
        if (mine == objects_.end() || theirs == other.end() || !(mine->second == theirs->second)) out.push_back(path);
    }
    return out;
}

// `mine` is the newer side: a null there reads as "gone", a null in `theirs` as "new". Differing
// text and picture give "text, picture"; equal states give an empty string.
std::string VisibleState::aspects(const ObjectState* mine, const ObjectState* theirs) {
    if (!mine) return "gone";
    if (!theirs) return "new";
    std::string words;
    const auto add = [&](bool differs, const char* word) {
        if (differs) words += (words.empty() ? "" : ", ") + std::string(word);
    };
    add(mine->transform != theirs->transform, "place");
    add(mine->active != theirs->active, mine->active ? "now active" : "now inactive");
    add(mine->text != theirs->text, "text");
    add(mine->picture != theirs->picture, "picture");
    return words;
}

std::string VisibleState::textAt(engine::Engine& engine, const std::string& path) {
    // A path with a sibling's number is no path the engine finds.
    if (path.find('#') != std::string::npos) return {};
    const engine::GameObject* object = engine.find(path);
    if (!object) return {};
    const auto* label = object->getComponent<ui::Text>();
    return label ? label->text() : std::string();
}

} // namespace testkit
