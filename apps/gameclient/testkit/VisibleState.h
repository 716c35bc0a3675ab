#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace testkit {

// What a player could see of one scene object, as hashes: where it is (world position, rotation,
// scale and a rectangle's size, to a thousandth), whether it is active, its text and its
// picture (a sprite's name, a colour).
struct ObjectState {
    std::uint64_t transform = 0;
    bool active = false;
    std::uint64_t text = 0;
    std::uint64_t picture = 0;

    bool operator==(const ObjectState&) const = default;
};

// The visible state of an engine's scene: every object by its path ("Canvas/layer1/Lobby/Score";
// the second child of a name among its siblings is "Item#2"), and one hash of them all.
class VisibleState {
public:
    static VisibleState of(engine::Engine& engine);

    const std::map<std::string, ObjectState>& objects() const { return objects_; }
    std::uint64_t hash() const;
    // Objects whose state differs from `other`'s, or that only one of them has, in path order.
    std::vector<std::string> differing(const std::map<std::string, ObjectState>& other) const;
    // Words for what differs of one object ("text", "gone", ...).
    static std::string aspects(const ObjectState* mine, const ObjectState* theirs);
    // The text of the object at `path` now, for messages ("" when it has none).
    static std::string textAt(engine::Engine& engine, const std::string& path);

    std::map<std::string, ObjectState> objects_;
};

} // namespace testkit
