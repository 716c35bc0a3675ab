/*
 * Checks the walk that collects everything a bundle depends on, directly or through others. One
 * walker answers many questions in a row, so the tests look for leftovers between walks, and
 * BundleManifest::closure must give the same answers. The last test goes through BundleManifest,
 * which fills in the lists its entries leave empty.
 */
#include "platform/bundle/DependencyClosure.h"

#include <gtest/gtest.h>

using namespace bundle;

namespace {

using Names = std::vector<std::string>;

// One walker asked for every name in turn, and again in reverse: what one walk reached must not
// leak into the next.
TEST(DependencyClosureTest, EachClosureInManifestOrderWhateverWasAskedBefore) {
    const std::vector<BundleManifest::Entry> entries{
        {"shop", {"ui", "atlas", "missing"}, {}},
        {"ui", {"common", "font", "missing"}, {}},
        {"loop_a", {"loop_b"}, {}},
        {"loop_b", {"loop_a", "common"}, {}},
        {"atlas", {"base"}, {}},
        {"common", {"base", "also_missing"}, {}},
        {"font", {}, {}},
        {"base", {}, {}},
    };
    // Listed bundles come first, in manifest order, and names without an entry follow them, each
    // once: both shop and ui name "missing", but it appears a single time.
    const struct {
        const char* name;
        Names closure;
    } cases[] = {
        {"shop", {"ui", "atlas", "common", "font", "base", "missing", "also_missing"}},
        {"ui", {"common", "font", "base", "missing", "also_missing"}},
        {"loop_a", {"loop_b", "common", "base", "also_missing"}},
        {"loop_b", {"loop_a", "common", "base", "also_missing"}},
        {"atlas", {"base"}},
        {"common", {"base", "also_missing"}},
        {"font", {}},
        {"base", {}},
        {"not_listed", {}},
    };
    DependencyClosure walker(entries);
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            // The second round counts down from the last of the nine cases, so each name is asked
            // after a different set of earlier walks.
            const auto& c = cases[round == 0 ? i : std::size(cases) - 1 - i];
            EXPECT_EQ(walker.of(c.name), c.closure) << c.name << " in round " << round;
            EXPECT_EQ(BundleManifest::closure(entries, c.name), c.closure) << c.name;
        }
    }
}

TEST(DependencyClosureTest, ANameListedTwiceIsListedAtBothPlaces) {
    const std::vector<BundleManifest::Entry> entries{{"a", {"b"}, {}}, {"b", {"c"}, {}}, {"c", {}, {}}, {"b", {}, {}}};
    // The result has a place for each matching entry, so b stands before and after c. The empty
    // second b must not replace the first, or c would not be reached.
    EXPECT_EQ(DependencyClosure(entries).of("a"), (Names{"b", "c", "b"}));
}

// A manifest loaded without closures works them out from the direct dependencies; those it
// states are taken as they stand.
TEST(DependencyClosureTest, AManifestWithoutClosuresGetsThem) {
    // "stated" has no entry and differs from the direct dependency base, so it can only come from
    // the given list.
    const BundleManifest m(
        "data", {{"top", {"mid"}, {}}, {"mid", {"base"}, {}}, {"kept", {"base"}, {"stated"}}, {"base", {}, {}}});
    EXPECT_EQ(m.getAllDependencies("top"), (Names{"mid", "base"}));
    EXPECT_EQ(m.getAllDependencies("mid"), (Names{"base"}));
    EXPECT_EQ(m.getAllDependencies("kept"), (Names{"stated"}));
    EXPECT_EQ(m.getAllDependencies("base"), (Names{}));
}

} // namespace
