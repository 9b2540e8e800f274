// The input queue every backend shares (platform/interactive_input.h), fed by hand as a backend
// feeds it: what comes out and in which order, the bound and the merging of moves, dropped paths,
// held keys, and a controller's raw values as the contract's ranges. No window is opened: the
// pump TakeInputEvent calls has nothing to do before video starts (Linux) or with no window (Windows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/interactive_input.h"

namespace {

// Every event of one round, drop paths copied out (each is valid only until the next take).
struct Taken {
    InputEvent event;
    std::string path;
};
std::vector<Taken> TakeAll()
{
    std::vector<Taken> taken;
    InputEvent event;
    while (TakeInputEvent(&event)) {
        taken.push_back({event, event.kind == kInputDrop ? std::string(event.path) : std::string()});
    }
    return taken;
}

class InputQueue : public ::testing::Test {
protected:
    void SetUp() override { BeginInputQueue(); }
    void TearDown() override { ForgetInput(); }
};

TEST_F(InputQueue, EventsComeOutOldestFirstWithOnlyTheirOwnFields)
{
    QueueKey('W', true, false);
    QueuePointerMove(10, 20);
    QueuePointerMove(13, 16);
    QueueButton(kButtonRight, true, 13, 16);
    QueueWheel(-0.5f);
    QueueResize(400, 300);
    QueueKey('W', true, true);
    QueueKey('W', false, true);
    struct Expected {
        InputEventKind kind;
        int32_t key;
        bool repeat;
        int32_t button, x, y, dx, dy;
        float wheel;
    };
    const Expected expected[] = {
        {kInputKeyDown, 'W', false, 0, 0, 0, 0, 0, 0.0f},
        {kInputPointerMove, kKeyNone, false, 0, 10, 20, 0, 0, 0.0f}, // the first move has no distance
        {kInputPointerMove, kKeyNone, false, 0, 13, 16, 3, -4, 0.0f},
        {kInputButtonDown, kKeyNone, false, kButtonRight, 13, 16, 0, 0, 0.0f},
        {kInputWheel, kKeyNone, false, 0, 0, 0, 0, 0, -0.5f},
        {kInputResize, kKeyNone, false, 0, 400, 300, 0, 0, 0.0f},
        {kInputKeyDown, 'W', true, 0, 0, 0, 0, 0, 0.0f},
        {kInputKeyUp, 'W', false, 0, 0, 0, 0, 0, 0.0f}, // a key-up is never a repeat
    };
    const std::vector<Taken> taken = TakeAll();
    ASSERT_EQ(taken.size(), std::size(expected));
    for (std::size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(i);
        const InputEvent& event = taken[i].event;
        EXPECT_EQ(event.kind, expected[i].kind);
        EXPECT_EQ(event.key, expected[i].key);
        EXPECT_EQ(event.repeat, expected[i].repeat);
        EXPECT_EQ(event.button, expected[i].button);
        EXPECT_EQ(event.x, expected[i].x);
        EXPECT_EQ(event.y, expected[i].y);
        EXPECT_EQ(event.dx, expected[i].dx);
        EXPECT_EQ(event.dy, expected[i].dy);
        EXPECT_EQ(event.wheel, expected[i].wheel);
        EXPECT_STREQ(event.path, "");
    }
}

TEST_F(InputQueue, WhatChangesNothingIsNotQueued)
{
    QueuePointerMove(5, 5);
    QueuePointerMove(5, 5); // the pointer did not move
    QueueWheel(0.0f);
    QueueResize(320, 240);
    QueueResize(320, 240); // the size the last resize gave
    QueueKey(kKeyNone, true, false);
    QueueKey(kKeyCount, true, false);
    const std::vector<Taken> taken = TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].event.kind, kInputPointerMove);
    EXPECT_EQ(taken[1].event.kind, kInputResize);
}

TEST_F(InputQueue, ALongQueueMergesMovesAndAFullOneDropsTheRest)
{
    // A key-down first, so the moves after it start with an empty tail of moves.
    for (std::size_t i = 0; i + 1 < kMergeMovesFrom; ++i) {
        QueueKey('A', true, i > 0);
    }
    QueuePointerMove(0, 0);
    // From here on every move merges into the one at the tail.
    for (int32_t x = 1; x <= 100; ++x) {
        QueuePointerMove(x, 2 * x);
    }
    // Keys fill the queue; the ones past the bound are dropped, but the held table follows them.
    for (int i = 0; i <= 2 * kMaxInputEvents; ++i) {
        QueueKey('B', i % 2 == 0, false);
    }
    const std::vector<Taken> taken = TakeAll();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kMaxInputEvents));
    const InputEvent& merged = taken[kMergeMovesFrom - 1].event;
    EXPECT_EQ(merged.kind, kInputPointerMove);
    EXPECT_EQ(merged.x, 100);
    EXPECT_EQ(merged.y, 200);
    EXPECT_EQ(merged.dx, 100);
    EXPECT_EQ(merged.dy, 200);
    EXPECT_EQ(taken[kMergeMovesFrom].event.kind, kInputKeyDown);
    EXPECT_EQ(taken[kMergeMovesFrom].event.key, 'B');
    EXPECT_TRUE(KeyHeld('B')); // the last, dropped, event pressed it
    EXPECT_TRUE(KeyHeld('A'));
    // Room again once taken.
    QueueKey('C', true, false);
    EXPECT_EQ(TakeAll().size(), 1u);
}

TEST_F(InputQueue, AMoveIntoAFullQueueMergesWhenTheTailIsAMove)
{
    for (int i = 0; i < kMaxInputEvents - 1; ++i) {
        QueueWheel(1.0f);
    }
    QueuePointerMove(1, 1);
    QueuePointerMove(4, 9);
    QueueWheel(1.0f);
    const std::vector<Taken> taken = TakeAll();
    ASSERT_EQ(taken.size(), static_cast<std::size_t>(kMaxInputEvents));
    EXPECT_EQ(taken.back().event.kind, kInputPointerMove);
    EXPECT_EQ(taken.back().event.x, 4);
    EXPECT_EQ(taken.back().event.dy, 8);
}

TEST_F(InputQueue, DroppedPathsComeWholeAndEachStaysValidUntilTheNextTake)
{
    const std::string longest(kMaxDroppedPathBytes, 'p');
    const std::string tooLong(kMaxDroppedPathBytes + 1, 'q');
    const std::string withNul("a\0b", 3);
    QueueDrop("/maps/first map.bmp", 19);
    QueueDrop("/maps/second.bmpXXXX", 16); // the length given counts, not a closing zero
    QueueDrop(longest.data(), longest.size());
    QueueDrop(tooLong.data(), tooLong.size());
    QueueDrop("", 0);
    QueueDropEnd();
    InputEvent event;
    ASSERT_TRUE(TakeInputEvent(&event));
    EXPECT_STREQ(event.path, "/maps/first map.bmp");
    ASSERT_TRUE(TakeInputEvent(&event));
    EXPECT_STREQ(event.path, "/maps/second.bmp");
    ASSERT_TRUE(TakeInputEvent(&event));
    EXPECT_EQ(std::string(event.path), longest);
    ASSERT_TRUE(TakeInputEvent(&event));
    EXPECT_EQ(event.kind, kInputDropEnd);
    EXPECT_STREQ(event.path, "");
    EXPECT_FALSE(TakeInputEvent(&event));
}

TEST_F(InputQueue, LosingTheFocusReleasesEveryHeldKeyWithAKeyUp)
{
    QueueKey(kKeyF1 + 11, true, false);
    QueueKey('D', true, false);
    QueueKey(kKeyShift, true, false);
    QueueKey('D', false, false);
    TakeAll();
    ReleaseHeldKeys();
    EXPECT_FALSE(KeyHeld(kKeyShift));
    EXPECT_FALSE(KeyHeld(kKeyF1 + 11));
    const std::vector<Taken> taken = TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].event.kind, kInputKeyUp);
    EXPECT_EQ(taken[0].event.key, kKeyShift);
    EXPECT_EQ(taken[1].event.key, kKeyF1 + 11);
}

TEST(InputQueueStopped, NothingIsQueuedOrHeldBeforeTheStartOrAfterForgetting)
{
    ForgetInput();
    QueueKey('A', true, false);
    QueuePointerMove(3, 4);
    QueueDrop("/x", 2);
    InputEvent event;
    EXPECT_FALSE(TakeInputEvent(&event));
    EXPECT_FALSE(KeyHeld('A'));
    BeginInputQueue();
    QueueKey('A', true, false);
    ForgetInput();
    EXPECT_FALSE(TakeInputEvent(&event));
    EXPECT_FALSE(KeyHeld('A'));
}

struct AxisCase {
    int32_t raw;
    int32_t deadZone;
    int32_t fullScale;
    float expected;
};

TEST(ControllerAxes, RawValuesReadAsZeroInTheDeadZoneThenRiseEvenlyToFullScale)
{
    const AxisCase cases[] = {
        {0, 7849, 32767, 0.0f},
        {7849, 7849, 32767, 0.0f},         // the edge of the dead zone is still dead
        {-7849, 7849, 32767, 0.0f},
        {20308, 7849, 32767, 0.5f},        // halfway between the dead zone and full scale
        {-20308, 7849, 32767, -0.5f},
        {32767, 7849, 32767, 1.0f},
        {-32768, 7849, 32767, -1.0f},      // one past full scale the other way still reads -1
        {30, 30, 255, 0.0f},               // a trigger at its threshold
        {255, 30, 255, 1.0f},
        {100, 0, 100, 1.0f},
        {5, 10, 10, 0.0f},                 // no room between dead zone and full scale
    };
    for (const AxisCase& axis : cases) {
        SCOPED_TRACE(axis.raw);
        EXPECT_FLOAT_EQ(AxisFromRaw(axis.raw, axis.deadZone, axis.fullScale), axis.expected);
    }
}

TEST(ControllerAxes, EachStickAndTriggerHasItsOwnDeadZone)
{
    RawController raw;
    raw.leftX = 8000;      // past the left stick's dead zone
    raw.leftY = -8000;
    raw.rightX = 8000;     // inside the right stick's larger one
    raw.rightY = 32767;
    raw.leftTrigger = 30;  // at the threshold: 30 of 255
    raw.rightTrigger = 255;
    raw.triggerFullScale = 255;
    const ControllerState state = ControllerFromRaw(raw);
    EXPECT_TRUE(state.connected);
    EXPECT_GT(state.leftX, 0.0f);
    EXPECT_LT(state.leftY, 0.0f);
    EXPECT_FLOAT_EQ(state.leftX, -state.leftY);
    EXPECT_EQ(state.rightX, 0.0f);
    EXPECT_FLOAT_EQ(state.rightY, 1.0f);
    EXPECT_EQ(state.leftTrigger, 0.0f);
    EXPECT_FLOAT_EQ(state.rightTrigger, 1.0f);
    // The same trigger on a scale of 32767 (SDL's): the threshold scales with it.
    raw.leftTrigger = 3855;
    raw.rightTrigger = 3856;
    raw.triggerFullScale = 32767;
    const ControllerState wide = ControllerFromRaw(raw);
    EXPECT_EQ(wide.leftTrigger, 0.0f);
    EXPECT_GT(wide.rightTrigger, 0.0f);
}

} // namespace
