/*
 * Feeds ScrollModel drags, wheel turns and timed updates. Dragging up is negative and raises the
 * offset, which runs from 0 to the content size less the view size.
 */
#include <gtest/gtest.h>

#include "platform/scroll_model.h"

using namespace ZQ::Platform;

namespace {

TEST(ScrollModelTest, OffsetStaysWithinTheContent) {
    ScrollModel m;
    // 1000 of content in a view of 400 leaves an offset of at most 600.
    m.SetSizes(1000, 400);
    m.Drag(100, 1.0f / 60);  // pulling down at the top
    EXPECT_EQ(m.Offset(), 0);
    m.Drag(-2000, 1.0f / 60);
    EXPECT_EQ(m.Offset(), 600);
    m.Wheel(-10);
    EXPECT_EQ(m.Offset(), 600);
    m.Wheel(2);
    EXPECT_EQ(m.Offset(), 600 - 2 * ScrollModel::WHEEL_STEP);
    // The limit is now 500 - 400 = 100, below the current offset.
    m.SetSizes(500, 400);  // content shrank: the offset follows
    EXPECT_EQ(m.Offset(), 100);
}

TEST(ScrollModelTest, ContentThatFitsNeverScrolls) {
    ScrollModel m;
    m.SetSizes(300, 400);
    m.BeginDrag();
    m.Drag(-500, 1.0f / 60);
    m.EndDrag();
    for (int i = 0; i < 60; ++i) m.Update(1.0f / 60);
    m.Wheel(-3);
    EXPECT_EQ(m.Offset(), 0);
    EXPECT_EQ(m.MaxOffset(), 0);
}

TEST(ScrollModelTest, FlingCoastsSlowsAndStopsAtTheEnd) {
    ScrollModel m;
    m.SetSizes(10000, 400);
    m.BeginDrag();
    // 20 units per 1/60 s is a finger speed of 1200 units a second.
    for (int i = 0; i < 5; ++i) m.Drag(-20, 1.0f / 60);
    m.EndDrag();
    float released = m.Offset();
    float v0 = m.Velocity();
    EXPECT_GT(v0, 0);
    m.Update(0.5f);
    EXPECT_GT(m.Offset(), released) << "it kept moving after release";
    EXPECT_LT(m.Velocity(), v0) << "and slowed down";
    // Ten seconds of coasting: the speed must reach exactly zero.
    for (int i = 0; i < 600; ++i) m.Update(1.0f / 60);
    EXPECT_EQ(m.Velocity(), 0);

    ScrollModel shortList;
    shortList.SetSizes(500, 400);
    shortList.BeginDrag();
    // This covers 60 of the 100 units available, so the fling has 40 left before the end.
    shortList.Drag(-60, 1.0f / 60);
    shortList.EndDrag();
    for (int i = 0; i < 120; ++i) shortList.Update(1.0f / 60);
    EXPECT_EQ(shortList.Offset(), 100) << "a fling stops at the end, not past it";
    EXPECT_EQ(shortList.Velocity(), 0);
}

}  // namespace
