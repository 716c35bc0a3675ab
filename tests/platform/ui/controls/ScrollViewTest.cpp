/*
 * Scrolls lists of buttons by drag, fling, wheel and track, and checks how far their content moves
 * and which clicks get through. Templates are generated as JSON text and spawned in a test bed,
 * and pointer events then alternate with frames on a fixed clock, so speeds and distances can be
 * worked out beforehand. The first fixture holds one long list with a track; the second nests
 * vertical lists in a view that scrolls sideways, to see which of the two takes a drag. Button
 * listeners record clicks, which shows whether a gesture counted as a click or a drag.
 */
#include "platform/ui/controls/ScrollView.h"

#include <gtest/gtest.h>

#include "platform/ui/UiTestBed.h"
#include "platform/engine/Engine.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollTrack.h"
#include "platform/ui/UiTransform.h"

using engine::Vector2;

namespace {

// A list of 100 buttons 50 high in a viewport of 400 × 300 at x 440–840, y 210–510: a vertical
// line layout stacks them in the content, which fits its height to them (5,000). A scroll track
// stands at its right (x 850–870).
std::string listTemplate() {
    std::string items;
    // Items are numbered from 0, and tests find them by that number. The comma goes before every
    // item but the first, as JSON allows none at the end.
    for (int i = 0; i < 100; ++i) {
        items +=
            std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
            R"(", "transform": {"type": "UiTransform", "sizeDelta": [0, 50]}, "components": [{"type": "Image"},
              {"type": "Button"}]})";
    }
    // The content is anchored to the viewport's top edge with its pivot at its own top, so when
    // its height is fitted to the items it grows downwards and the first item stays in place. Its
    // width follows the viewport, which leaves nothing to scroll sideways.
    return R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "List", "transform": {"type": "UiTransform", "sizeDelta": [400, 300]},
     "components": [{"type": "ScrollView", "viewport": "Viewport", "content": "Viewport/Content",
       "verticalTrack": "Bar"}],
     "children": [
       {"name": "Viewport", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "ClipArea"}],
        "children": [
          {"name": "Content", "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
            "pivot": [0.5, 1], "sizeDelta": [0, 0]},
           "components": [{"type": "LineLayout", "axis": "vertical", "childWidth": "fill"}, {"type": "FitToContent",
             "height": "preferred"}],
           "children": [)" +
           items + R"(]}]},
       {"name": "Bar", "transform": {"type": "UiTransform", "anchorMin": [1, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
                                      "anchoredPosition": [10, 0], "sizeDelta": [20, 0]},
        "components": [{"type": "Image"}, {"type": "ScrollTrack", "thumb": "Thumb"}],
        "children": [{"name": "Thumb", "transform": {"type": "UiTransform", "sizeDelta": [0, 0]},
          "components": [{"type": "Image"}]}]}]}
  ]})";
}

class ScrollViewTest : public ::testing::Test {
protected:
    ScrollViewTest() {
        bed.build({{"panel/List.template", listTemplate()}});
        bed.spawn("panel");
        // The layout is done in a frame, so one has to run before a test relies on where the items
        // are.
        bed.fx.frame();
        // Every button reports its own name, so a test can tell which item was clicked and not
        // merely that one was.
        for (int i = 0; i < 100; ++i) {
            const std::string name = "Item" + std::to_string(i);
            item(i)->gameObject()->getComponent<ui::Button>()->clicked().add(
                ui::UiAction([this, name] { clicks.push_back(name); }));
        }
    }
    ui::ScrollView* view() { return bed.find("Panel/List")->getComponent<ui::ScrollView>(); }
    ui::UiTransform* item(int i) {
        return static_cast<ui::UiTransform*>(
            bed.find("Panel/List/Viewport/Content/Item" + std::to_string(i))->transform());
    }
    // How far the content has moved up from where it started: its top edge above the viewport's.
    float scrolled() { return view()->contentBounds().yMax() - 150; }

    // Declared before the bed and so destroyed after it: the buttons' listeners write to this list
    // and must not outlive it.
    std::vector<std::string> clicks;
    uitest::UiTestBed bed;
};

// A scroll position of 1 is the top and 0 the bottom. The thumb's size is the visible share of the
// content, 300 / 5,000 = 0.06. World corner 0 is the lower left and corner 1 the upper left, so
// the two item checks read the list's very top and very bottom.
TEST_F(ScrollViewTest, TheListIsLaidOutFromTheTopAndItsTrackShowsTheVisiblePart) {
    EXPECT_EQ(view()->content()->size().y, 5000) << "fitted to the hundred items";
    EXPECT_EQ(item(0)->worldCorners()[1].y, 510) << "the first item's top at the viewport's top";
    EXPECT_EQ(item(99)->worldCorners()[0].y, 510 - 5000);
    EXPECT_EQ(view()->scrollPosition().y, 1);
    const ui::ScrollTrack* bar = bed.find("Panel/List/Bar")->getComponent<ui::ScrollTrack>();
    EXPECT_NEAR(bar->thumbSize(), 300.0f / 5000, 1e-6);
    EXPECT_EQ(bar->position(), 1);
}

TEST_F(ScrollViewTest, ADragMovesTheListAndALetGoFlingsItSlowingToAStop) {
    // Up 20 pixels a frame for ten frames on the fixed clock (1/60 s), then released.
    Vector2 at{640, 250};
    // A frame follows every move, because the speed of the fling depends on how far the pointer
    // goes in a frame's time: 20 pixels × 60 frames = 1,200 a second.
    bed.router().press(at);
    for (int f = 0; f < 10; ++f) {
        at.y += 20;
        bed.router().move(at);
        bed.fx.frame();
    }
    EXPECT_NEAR(scrolled(), 200 - 20, 1e-3) << "with the pointer from where the drag began, one move in";
    bed.router().release(at);
    // Place and speed are taken right after the release, before a frame slows the list, since the
    // length of the whole fling is worked out from them. At 1,200 a second it is about 1,200 / 2.0
    // = 600 pixels.
    const float released = scrolled();
    const float speed = view()->velocity().y;
    EXPECT_GT(speed, 1000) << "20 pixels a frame: 1,200 a second";
    EXPECT_LT(speed, 1250);
    std::vector<float> steps;
    float last = scrolled();
    int frames = 0;
    // Waits for a speed of exactly zero, so a fling that merely creeps on fails. The limit of 600
    // frames, ten seconds, keeps such a failure from hanging the test.
    for (; frames < 600 && view()->velocity().y != 0; ++frames) {
        bed.fx.frame();
        steps.push_back(scrolled() - last);
        last = scrolled();
    }
    EXPECT_LT(frames, 600) << "the fling ends";
    // An assertion, because front() below needs at least one step and the comparison needs
    // several.
    ASSERT_GT(steps.size(), 10u);
    // The first frame after the release still covers nearly the 20 pixels of the drag, so the list
    // goes on without a visible hitch.
    EXPECT_GT(steps.front(), 15);
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_LE(steps[i], steps[i - 1] + 1e-3f) << "slowing, frame " << i;
    // A speed that keeps 13.5 % of itself each second runs on for about speed / ln(1 / 0.135).
    EXPECT_NEAR(last - released, speed / std::log(1 / 0.135f), 40);
    // The list came to rest between its edges: about 180 dragged and 600 flung out of 4,700. The
    // slowing seen above is therefore friction and not an edge stopping it.
    const float position = view()->scrollPosition().y;
    EXPECT_GT(position, 0);
    EXPECT_LT(position, 1);
    EXPECT_TRUE(clicks.empty()) << "the drag began on a button and clicked nothing";
}

TEST_F(ScrollViewTest, PastAnEdgeTheListStretchesLessThanThePointerAndSpringsBack) {
    // Pulled down 200 pixels at the top.
    bed.router().press({640, 450});
    // The first move takes the press past the drag threshold and starts the drag; the list follows
    // what comes after it.
    bed.router().move({640, 350});
    bed.router().move({640, 250});
    bed.fx.frame();
    // Below its starting place the list gives a negative distance, so the sign is turned to get
    // the stretch as a positive length.
    const float stretch = -scrolled();
    EXPECT_GT(stretch, 20);
    EXPECT_LT(stretch, 190 * 0.6f) << "a rubber band";
    bed.router().release({640, 250});
    bed.fx.frames(60);
    EXPECT_NEAR(scrolled(), 0, 0.5f) << "back at the top within a second";
    EXPECT_EQ(view()->velocity().y, 0);

    // Flung past the bottom: it goes beyond, then comes back to the edge.
    view()->setScrollPosition({0, 0.01f});
    // The list starts 0.01 × 4,700 = 47 pixels short of the bottom, and 40 pixels a frame is 2,400
    // a second, so it reaches the edge with plenty of speed left.
    Vector2 at{640, 250};
    bed.router().press(at);
    for (int f = 0; f < 5; ++f) {
        at.y += 40;
        bed.router().move(at);
        bed.fx.frame();
    }
    bed.router().release(at);
    // The furthest the list can rest: the content's height less the viewport's, 4,700.
    const float bottom = 5000 - 300;
    float furthest = 0;
    // The highest point is noted frame by frame, because after these two seconds the list is back
    // at the edge and its final place can't show that it went beyond.
    for (int f = 0; f < 120; ++f) {
        bed.fx.frame();
        furthest = std::max(furthest, scrolled());
    }
    EXPECT_GT(furthest, bottom + 5) << "the fling carried it past the end";
    EXPECT_NEAR(scrolled(), bottom, 0.5f);
    EXPECT_EQ(view()->scrollPosition().y, 0);

    // With hard edges it never passes them.
    view()->setEdgeMode(ui::ScrollView::EdgeMode::Stop);
    // The list already rests at the bottom, so the whole pull of 150 after the drag has begun goes
    // past the edge. The place is read before any frame runs, so a stretch would be seen before it
    // could spring back.
    bed.router().press({640, 250});
    bed.router().move({640, 270});
    bed.router().move({640, 420});
    EXPECT_NEAR(scrolled(), bottom, 1e-3);
    bed.router().release({640, 420});
}

TEST_F(ScrollViewTest, AClickOnAButtonInsideTheListClicksItAndMovesNothing) {
    // Halfway leaves room to move both up and down, so an unwanted move in either direction would
    // show.
    view()->setScrollPosition({0, 0.5f});
    bed.fx.frame();
    const float before = scrolled();
    // 2,350 scrolled: item 47 at the viewport's top, item 50 150 below it.
    const Vector2 onItem{640, 510 - 150 - 25};
    bed.router().press(onItem);
    bed.router().move({onItem.x + 3, onItem.y + 6});  // a shaky finger, inside the drag threshold
    bed.fx.frame();
    bed.router().release({onItem.x + 3, onItem.y + 6});
    // Ten frames give a fling time to show, in case the small movement had been taken for one. The
    // place is then compared exactly.
    bed.fx.frames(10);
    EXPECT_EQ(clicks, std::vector<std::string>{"Item50"});
    EXPECT_EQ(scrolled(), before) << "the list did not move";

    // Past the threshold it is a drag: the list moves, nothing is clicked.
    bed.router().press(onItem);
    // Two moves again: the first, 15 pixels, begins the drag and the second one moves the list.
    bed.router().move({onItem.x, onItem.y + 15});
    bed.router().move({onItem.x, onItem.y + 30});
    bed.router().release({onItem.x, onItem.y + 30});
    // Still the one click from the first half of the test.
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_NE(scrolled(), before);
}

TEST_F(ScrollViewTest, WhatIsScrolledOutOfTheViewportTakesNoPointer) {
    // Item 6 lies right below the viewport (y 160–210): visible nowhere, clickable nowhere.
    const Vector2 belowViewport{640, 185};
    // The item does exist at this point and has a button, so an empty hit can come just from the
    // clipping.
    EXPECT_FALSE(bed.router().hitTest(belowViewport)) << "clipped away";
    bed.router().press(belowViewport);
    bed.router().release(belowViewport);
    EXPECT_TRUE(clicks.empty());
    // Five pixels inside the viewport's lower edge, where item 5 (y 210–260) is the last one
    // visible. This shows that the clipping ends at the edge and doesn't swallow the row above it.
    EXPECT_EQ(bed.router().hitTest({640, 215}).object.get(), item(5)->gameObject());
}

TEST_F(ScrollViewTest, TheWheelScrollsWhereThePointerIsAndStopsAtTheEdges) {
    // The wheel event carries no position of its own, so the pointer has to be placed first.
    bed.router().move({640, 360});
    bed.router().wheel({0, -1});
    EXPECT_EQ(scrolled(), 40) << "one notch down: the list moves up 40";
    // Three notches up would be 120 pixels, but there are just 40 to go back. The list stops at
    // exactly 0, without the stretch that a drag past the edge gives.
    bed.router().wheel({0, 3});
    EXPECT_EQ(scrolled(), 0) << "not past the top";
    bed.router().move({100, 100});
    // Downwards, since at the top a notch up would change nothing even over the list.
    bed.router().wheel({0, -1});
    EXPECT_EQ(scrolled(), 0) << "the pointer is not over the list";
}

TEST_F(ScrollViewTest, DraggingTheTracksThumbScrollsTheList) {
    auto* bar = bed.find("Panel/List/Bar")->getComponent<ui::ScrollTrack>();
    std::vector<Vector2> seen;
    view()->scrolled().add(ui::UiVector2Action([&](Vector2 p) { seen.push_back(p); }));
    // The thumb is 18 long at the top of the 300-high track (y 492–510).
    bed.router().press({860, 500});
    bed.router().move({860, 480});
    // The thumb can travel 300 - 18 = 282 pixels, and 141 is half of that. Unlike a drag on the
    // list, the distance counts in full from the press, including the first move that began the
    // drag.
    bed.router().move({860, 500 - 141});
    bed.router().release({860, 500 - 141});
    EXPECT_NEAR(bar->position(), 0.5f, 1e-3);
    EXPECT_NEAR(view()->scrollPosition().y, 0.5f, 1e-3);
    EXPECT_NEAR(scrolled(), 2350, 0.5f);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back().y, 0.5f, 1e-3);
    // A press on the track below the thumb pages down by one thumb length.
    bed.router().press({860, 220});
    bed.router().release({860, 220});
    EXPECT_NEAR(scrolled(), 2350 + 300, 1);
    seen.clear();
    bed.fx.frames(3);
    EXPECT_TRUE(seen.empty()) << "a list that stands still tells nothing";
}

// Two pages side by side in a viewport of 400 × 300 at x 440–840, y 210–510 that scrolls sideways
// only; each page is a list of 20 buttons 50 high that scrolls up and down only.
std::string pagesTemplate() {
    // Builds one page, placed 400 × its number to the right. Item names repeat on both pages, so a
    // button has to be looked up by a path that includes the page.
    const auto page = [](int p) {
        std::string items;
        for (int i = 0; i < 20; ++i) {
            items +=
                std::string(i ? "," : "") + R"({"name": "Item)" + std::to_string(i) +
                R"(", "transform": {"type": "UiTransform", "sizeDelta": [0, 50]}, "components": [{"type": "Image"},
                  {"type": "Button"}]})";
        }
        return R"({"name": "Page)" + std::to_string(p) +
               R"(", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5],
                  "anchoredPosition": [)" +
               std::to_string(400 * p) + R"(, 0], "sizeDelta": [400, 0]},
           "components": [{"type": "ScrollView", "viewport": "Viewport", "content": "Viewport/Content"}],
           "children": [
             {"name": "Viewport", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
               "sizeDelta": [0, 0]},
              "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "ClipArea"}],
              "children": [
                {"name": "Content", "transform": {"type": "UiTransform", "anchorMin": [0, 1], "anchorMax": [1, 1],
                  "pivot": [0.5, 1], "sizeDelta": [0, 0]},
                 "components": [{"type": "LineLayout", "axis": "vertical", "childWidth": "fill"},
                   {"type": "FitToContent", "height": "preferred"}],
                 "children": [)" +
               items + R"(]}]}]})";
    };
    // The outer content is 800 wide in a viewport of 400, which leaves one page width to scroll.
    // Each inner list is 20 × 50 = 1,000 high and can scroll 700.
    return R"({
  "name": "Panel",
  "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "children": [
    {"name": "Pages", "transform": {"type": "UiTransform", "sizeDelta": [400, 300]},
     "components": [{"type": "ScrollView", "viewport": "Viewport", "content": "Viewport/Content", "scrollsX": true,
       "scrollsY": false}],
     "children": [
       {"name": "Viewport", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
         "sizeDelta": [0, 0]},
        "components": [{"type": "Image", "color": [1, 1, 1, 0]}, {"type": "ClipArea"}],
        "children": [
          {"name": "Content", "transform": {"type": "UiTransform", "anchorMin": [0, 0], "anchorMax": [0, 1],
            "pivot": [0, 0.5], "sizeDelta": [800, 0]},
           "children": [)" +
           page(0) + "," + page(1) + R"(]}]}]}
  ]})";
}

class NestedScrollTest : public ::testing::Test {
protected:
    NestedScrollTest() {
        bed.build({{"panel/Pages.template", pagesTemplate()}});
        bed.spawn("panel");
        bed.fx.frame();
        // The listeners are on the first page's buttons, the page in view when a test starts.
        for (int i = 0; i < 20; ++i) {
            const std::string name = "Item" + std::to_string(i);
            bed.find(list0 + "/Viewport/Content/" + name)
                ->getComponent<ui::Button>()
                ->clicked()
                .add(ui::UiAction([this, name] { clicks.push_back(name); }));
        }
    }
    ui::ScrollView* pages() { return bed.find("Panel/Pages")->getComponent<ui::ScrollView>(); }
    ui::ScrollView* list() { return bed.find(list0)->getComponent<ui::ScrollView>(); }
    // How far the pages moved left, and the first list up, from where they started.
    float pagesMoved() { return 440 - pages()->content()->worldCorners()[0].x; }
    float listMoved() { return list()->content()->worldCorners()[1].y - 510; }

    // A drag from `from`, `step` pixels a frame for `frames` frames on the fixed clock, each
    // frame noting how far both views have moved; released at the end unless `hold`.
    void drag(Vector2 from, Vector2 step, int frames, bool hold = false) {
        // moves works on its own copy of the starting point, so the release point is worked out
        // again from the original: the last place the pointer was moved to.
        bed.router().press(from);
        moves(from, step, frames);
        if (!hold) bed.router().release(from + step * static_cast<float>(frames));
    }
    // Continues a press that is already held, and neither presses nor releases. A test can so bend
    // a drag in a new direction, and after a held drag it has to release the pointer itself. The
    // trails keep growing until the test clears them.
    void moves(Vector2 from, Vector2 step, int frames) {
        for (int f = 0; f < frames; ++f) {
            from = from + step;
            bed.router().move(from);
            bed.fx.frame();
            pageTrail.push_back(pagesMoved());
            listTrail.push_back(listMoved());
        }
    }

    const std::string list0 = "Panel/Pages/Viewport/Content/Page0";
    std::vector<std::string> clicks;
    std::vector<float> pageTrail;
    std::vector<float> listTrail;
    uitest::UiTestBed bed;
};

TEST_F(NestedScrollTest, ADragGoesToTheViewThatScrollsTheWayItBegan) {
    struct Case {
        const char* what;
        Vector2 step;      // per frame, ten frames
        bool pagesMove;    // else the list moves
    };
    // The directions are deliberately slanted: the larger part has to decide, and the smaller one
    // must not leak into the other view.
    const Case cases[] = {
        {"mostly sideways, a little up: the pages turn", {-20, 8}, true},
        {"mostly sideways to the right (past the first page's edge): still the pages", {20, -8}, true},
        {"mostly up, a little sideways: the list scrolls", {7, 20}, false},
        {"mostly down, a little sideways: the list", {-7, -20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both views are put back for every case. The list starts in its middle, 350 of 700, so it
        // can follow a drag up as well as down, while the pages start at their left edge, which
        // the second case pulls past.
        pages()->setScrollPosition({0, 0});
        list()->setScrollPosition({0, 0.5f});
        bed.fx.frame();
        const float pagesBefore = pagesMoved(), listBefore = listMoved();
        pageTrail.clear();
        listTrail.clear();
        // Held at the end, because dragging() is to be read while the drag is still going on.
        drag({640, 360}, c.step, 10, true);
        EXPECT_EQ(pages()->dragging(), c.pagesMove);
        EXPECT_EQ(list()->dragging(), !c.pagesMove);
        // The trail of the view that was not chosen. It is checked frame by frame, since a view
        // that moved and came back would pass a check of its final place.
        const std::vector<float>& still = c.pagesMove ? listTrail : pageTrail;
        const float stillAt = c.pagesMove ? listBefore : pagesBefore;
        for (std::size_t f = 0; f < still.size(); ++f)
            EXPECT_EQ(still[f], stillAt) << "the other view never moved, frame " << f;
        const float moved = c.pagesMove ? pagesMoved() - pagesBefore : listMoved() - listBefore;
        EXPECT_GT(std::fabs(moved), 20) << "the chosen view followed the pointer";
        bed.router().release({640 + c.step.x * 10, 360 + c.step.y * 10});
        // Two seconds let the chosen view finish its fling or spring back before the next case,
        // and give the other one time to move if the release had wrongly flung it.
        bed.fx.frames(120);
        EXPECT_EQ(c.pagesMove ? listMoved() : pagesMoved(), stillAt) << "nor flung after the release";
    }
    EXPECT_TRUE(clicks.empty()) << "every drag began on a button and clicked nothing";
}

TEST_F(NestedScrollTest, TheChoiceIsMadeOnceWhenTheDragBegins) {
    // Up past the threshold, then far sideways: the list keeps the drag, the pages stay.
    drag({640, 300}, {0, 12}, 2, true);
    moves({640, 324}, {-40, 0}, 6);
    // The six sideways moves add up to 240 pixels, more than half a page, and still none of it
    // reaches the pages.
    EXPECT_EQ(pagesMoved(), 0);
    EXPECT_TRUE(list()->dragging());
    bed.router().release({400, 324});
    // Sideways first, then up: the pages keep it, the list stays.
    bed.fx.frames(60);
    // Noted after a second of frames, so that what is left of the first drag's motion isn't
    // mistaken for the second drag moving the list.
    const float listAt = listMoved();
    // Two moves of 12: the first begins the drag and the second moves the pages, hence the 12
    // expected below. The 240 pixels upwards that follow are lost on a view that doesn't scroll
    // that way.
    drag({640, 300}, {-12, 0}, 2, true);
    moves({616, 300}, {0, 40}, 6);
    bed.router().release({616, 540});
    EXPECT_EQ(listMoved(), listAt);
    EXPECT_NEAR(pagesMoved(), 12, 1e-3) << "the sideways part since the drag began, no more";
}

TEST_F(NestedScrollTest, AButtonInsideTheInnerListStillClicks) {
    // Item 3 (y 310–360 from the list's top at 510), pressed with a shaky finger.
    bed.router().press({640, 335});
    // A move of 4 across and 3 up is 5 pixels in all, too short to begin a drag in either view.
    bed.router().move({644, 338});
    bed.fx.frame();
    bed.router().release({644, 338});
    EXPECT_EQ(clicks, std::vector<std::string>{"Item3"});
    EXPECT_EQ(pagesMoved(), 0);
    EXPECT_EQ(listMoved(), 0);
}

TEST_F(NestedScrollTest, AnInnerViewThatScrollsBothWaysKeepsEveryDrag) {
    // The list's content is as wide as its viewport, so there is nothing to reveal sideways. Being
    // allowed to scroll that way is enough for it to keep the drag from the pages around it.
    list()->setScrollsX(true);
    // Left, right with a slight slant, and straight up: no direction is passed on to the outer
    // view.
    for (const Vector2 step : {Vector2{-20, 0}, Vector2{20, 3}, Vector2{0, 20}}) {
        SCOPED_TRACE(step.x);
        pageTrail.clear();
        drag({640, 360}, step, 8, true);
        EXPECT_TRUE(list()->dragging());
        EXPECT_FALSE(pages()->dragging());
        // Compared with exactly 0, as no earlier step of this test has moved the pages from their
        // start.
        for (float at : pageTrail) EXPECT_EQ(at, 0) << "the pages never moved";
        bed.router().release({640 + step.x * 8, 360 + step.y * 8});
        bed.fx.frames(60);
    }
}

} // namespace
