/*
 * Checks that references and pointers to an object turn null once it is destroyed, by way of an
 * anchor the object holds as a member. Each test makes a Thing, takes references through its
 * anchor, then ends or copies the Thing and looks at what they report. Serials serve as the
 * visible identity: 0 before any reference exists, and one shared positive number afterwards.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/live_anchor.h"

using namespace ZRK;

namespace {

struct Thing {
    int mValue = 7;
    int mPart = 3;
    LiveAnchor mLiveAnchor;
};

}  // namespace

TEST(LiveAnchor, ReferencesYieldNullOnceTheObjectIsGone) {
    auto thing = std::make_unique<Thing>();
    EXPECT_EQ(thing->mLiveAnchor.GetSerial(), 0);  // no cell until someone refers to it
    LiveRef<Thing> ref = LiveRef<Thing>::Of(thing.get());
    // Points at a member but is tied to the owner's anchor, so it turns null with the whole Thing.
    LiveRef<int> part(&thing->mPart, thing->mLiveAnchor);
    LiveRef<Thing> copy = ref;
    LiveRef<Thing> moved = std::move(copy);
    LiveRef<Thing> assigned;
    assigned = moved;
    // Reads a moved-from reference on purpose: the move must leave it null.
    EXPECT_EQ(copy.Get(), nullptr);
    for (const LiveRef<Thing>* r : {&ref, &moved, &assigned}) EXPECT_EQ(r->Get(), thing.get());
    EXPECT_EQ(part.Get(), &thing->mPart);
    const int64_t serial = ref.GetSerial();
    EXPECT_GT(serial, 0);
    EXPECT_EQ(part.GetSerial(), serial);
    EXPECT_EQ(thing->mLiveAnchor.GetSerial(), serial);

    thing.reset();
    for (const LiveRef<Thing>* r : {&ref, &moved, &assigned}) EXPECT_EQ(r->Get(), nullptr);
    EXPECT_EQ(part.Get(), nullptr);
    EXPECT_EQ(ref.GetSerial(), serial);  // the cell outlives the object while referred to
}

TEST(LiveAnchor, SerialsAreNeverReusedAndCopiesAreOtherObjects) {
    Thing a;
    LiveRef<Thing> ra = LiveRef<Thing>::Of(&a);
    int64_t previous = ra.GetSerial();
    for (int i = 0; i < 3; ++i) {
        // Destroyed at the end of each pass, so the next one may get the same address; its serial
        // must still be larger.
        Thing b;
        LiveRef<Thing> rb = LiveRef<Thing>::Of(&b);
        EXPECT_GT(rb.GetSerial(), previous);
        previous = rb.GetSerial();
    }
    // A copied Thing starts with an unused anchor, otherwise references to a would seem to belong
    // to the copy too.
    Thing copied(a);
    EXPECT_EQ(copied.mLiveAnchor.GetSerial(), 0);
    copied = a;
    EXPECT_EQ(copied.mLiveAnchor.GetSerial(), 0);
    EXPECT_EQ(LiveRef<Thing>::Of(nullptr).Get(), nullptr);
    EXPECT_EQ(LiveRef<Thing>::Of(nullptr).GetSerial(), 0);
    EXPECT_EQ(ra.Get(), &a);
}

TEST(LiveAnchor, ALivePointerReadsLikeAPointerAndTurnsNullWithItsObject) {
    auto thing = std::make_unique<Thing>();
    LivePtr<Thing> pointer;
    EXPECT_EQ(static_cast<Thing*>(pointer), nullptr);
    pointer = thing.get();
    EXPECT_TRUE(pointer == thing.get());
    EXPECT_EQ(&pointer->mPart, &thing->mPart);
    LivePtr<Thing> copy = pointer;
    thing.reset();
    EXPECT_EQ(pointer.Get(), nullptr);
    EXPECT_EQ(copy.Get(), nullptr);
    EXPECT_FALSE(pointer);
    pointer = nullptr;
    EXPECT_EQ(pointer.Get(), nullptr);
}
