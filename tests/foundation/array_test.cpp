/*
 * Tests the array family: the growing value array, the owning pointer array, the string array and
 * the index-linked node lists. Capacity and count are checked apart, since several operations
 * depend on one and not the other. Heap work is observed through the profiler's counters, and
 * object lifetimes through a type that counts its live instances. Each container is exercised at
 * its bounds, where a refused call must leave it as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "foundation/array.h"
#include "foundation/profiler.h"

using namespace ZRK;

namespace {

struct CounterSnapshot {
    int32_t allocs, reallocs, frees;
};

CounterSnapshot Counters() {
    return {gProfiler->mItems[kProfilerArrayAllocate].AsInt(), gProfiler->mItems[kProfilerArrayReallocate].AsInt(),
            gProfiler->mItems[kProfilerArrayFree].AsInt()};
}

// The profiler's counters are global and run on from test to test, so only differences from an
// earlier snapshot mean anything. Any other array that allocates between the two snapshots is
// counted too.
CounterSnapshot Since(const CounterSnapshot& before) {
    CounterSnapshot now = Counters();
    return {now.allocs - before.allocs, now.reallocs - before.reallocs, now.frees - before.frees};
}

// Counts constructions through the default constructor less destructions. A copy would not be
// counted on creation, so the type suits containers that hold pointers and do not copy their
// objects.
struct Tracked {
    static int sLive;
    int mValue;
    Tracked() : mValue(0) { ++sLive; }
    ~Tracked() { --sLive; }
};
int Tracked::sLive = 0;

}  // namespace

TEST(Array, ResizeCountsAllocationsAndFrees) {
    Array<int> a;
    CounterSnapshot before = Counters();
    EXPECT_TRUE(a.Resize(0, 0));  // empty: nothing happens, nothing counted
    CounterSnapshot d = Since(before);
    EXPECT_EQ(d.allocs + d.reallocs + d.frees, 0);

    // The first argument is the capacity and the second the count, and the count may not exceed
    // the capacity.
    ASSERT_TRUE(a.Resize(8, 8));
    EXPECT_TRUE(a.Resize(8, 3));  // same capacity: only the count changes
    d = Since(before);
    EXPECT_EQ(d.allocs, 1);
    EXPECT_EQ(d.reallocs, 0);
    EXPECT_EQ(a.mCount, 3);

    EXPECT_FALSE(a.Resize(2, 3));   // capacity below count
    EXPECT_FALSE(a.Resize(-1, 0));  // negative sizes
    EXPECT_FALSE(a.Resize(4, -1));
    // The three refused calls left the array untouched.
    EXPECT_EQ(a.mCapacity, 8);

    // On an array that holds memory the same call frees the buffer and counts one free, unlike on
    // the empty array above.
    EXPECT_TRUE(a.Resize(0, 0));
    d = Since(before);
    EXPECT_EQ(d.frees, 1);
    EXPECT_EQ(a.mItems, nullptr);
}

TEST(Array, AppendGrowsLinearlyByGrowStep) {
    Array<int> a;  // grow step 1: every append to a full array reallocates
    CounterSnapshot before = Counters();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(a.Add(i));
    CounterSnapshot d = Since(before);
    // The first append allocates and the other four each reallocate, since a step of 1 leaves no
    // spare room.
    EXPECT_EQ(d.allocs, 1);
    EXPECT_EQ(d.reallocs, 4);
    EXPECT_EQ(a.mCapacity, 5);

    Array<int> b(16);
    for (int i = 0; i < 17; ++i) b.Add(i);
    // The first 16 items fill one step, and the 17th adds another whole step.
    EXPECT_EQ(b.mCapacity, 32);

    Array<int> c(0);  // a zero grow step still grows
    EXPECT_TRUE(c.Add(7));
    EXPECT_EQ(c[0], 7);

    Array<int> self(1);
    self.Add(42);
    // The array is full, so this append moves the buffer while the argument still refers to the
    // old one. The value has to be kept until the new slot is written.
    EXPECT_TRUE(self.Add(self[0]));  // appending an element of the array itself
    EXPECT_EQ(self[1], 42);
}

TEST(Array, InsertRemoveWriteFillAssign) {
    Array<int> a(4);
    // Valid positions run from 0 to mCount, so an empty array accepts only 0.
    EXPECT_FALSE(a.InsertAt(1, 5));
    EXPECT_FALSE(a.InsertAt(-1, 5));
    a.Add(1);
    a.Add(3);
    EXPECT_TRUE(a.InsertAt(1, 2));
    // Position 3 equals the count here, which makes the insert an append.
    EXPECT_TRUE(a.InsertAt(3, 4));
    // The array is full at 4, so this insert also grows it to a capacity of 8 before shifting
    // everything up.
    EXPECT_TRUE(a.InsertAt(0, 0));
    ASSERT_EQ(a.mCount, 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(a[i], i);

    EXPECT_TRUE(a.Remove(2));
    EXPECT_FALSE(a.Remove(9));
    EXPECT_EQ(a.mCount, 4);
    EXPECT_EQ(a[2], 3);

    int src[3] = {7, 8, 9};
    // Write is bounded by the capacity, not the count: with 8 slots and 4 items it fills slots 5
    // to 7, and starting one slot later is refused.
    EXPECT_TRUE(a.Write(a.mCapacity - 3, 3, src));
    EXPECT_FALSE(a.Write(a.mCapacity - 2, 3, src));
    EXPECT_FALSE(a.Write(-1, 1, src));

    // Fill reaches the counted items only, so the 9 written to the last slot survives for the
    // check on the copy below.
    EXPECT_TRUE(a.Fill(6));
    for (int v : a) EXPECT_EQ(v, 6);
    Array<int> none;
    EXPECT_FALSE(none.Fill(1));

    Array<int> copy(1);
    EXPECT_TRUE(copy.Assign(a));
    EXPECT_EQ(copy.mGrowBy, 4);
    EXPECT_EQ(copy.mCapacity, a.mCapacity);
    EXPECT_EQ(copy.mCount, a.mCount);
    EXPECT_EQ(copy[a.mCapacity - 1], 9);  // all capacity slots are copied
}

// Items are laid out 16 bytes apart, but the last one needs only its own 8 bytes. Three items thus
// need 2 * 16 + 8 = 40 bytes, and 39 are refused. In floats the second item starts at index 4, and
// the third has its y at 2 * 4 + 1 = 9. An empty array reports false even with room to spare.
TEST(Array, CopyToStridedChecksDestinationSize) {
    struct Pair {
        float x, y;
    };
    Array<Pair> a;
    float out[12] = {};
    EXPECT_FALSE(a.CopyToStrided(out, sizeof(out)));
    a.Add({1, 2});
    a.Add({3, 4});
    a.Add({5, 6});
    EXPECT_FALSE(a.CopyToStrided(out, 2 * 16 + 7));
    ASSERT_TRUE(a.CopyToStrided(out, 2 * 16 + 8));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[4], 3);
    EXPECT_EQ(out[9], 6);
}

TEST(PtrArray, RemoveAtFixesCurrent) {
    struct Case {
        int objects, current, removed, expectedCurrent;
    };
    const Case cases[] = {
        {5, 2, 2, 1},   // removing the current selects the one before it
        {2, 0, 0, 0},   // ... or the first
        {1, 0, 0, -1},  // removing the last object leaves none
        {5, 1, 3, 1},   // removing after the current keeps it
        {5, 4, 0, 3},   // removing before the current moves it down
    };
    for (const Case& c : cases) {
        PtrArray<Tracked> list;
        for (int i = 0; i < c.objects; ++i) list.AddNew()->mValue = i;
        // Overrides the selection that AddNew made, so each case starts from its own current
        // index.
        list.mCurrent = c.current;
        ASSERT_TRUE(list.RemoveAt(c.removed));
        EXPECT_EQ(list.mCurrent, c.expectedCurrent) << c.objects << " " << c.current << " " << c.removed;
        EXPECT_EQ(list.mCount, c.objects - 1);
    }
    // Each list was destroyed at the end of its round, and its remaining objects with it.
    EXPECT_EQ(Tracked::sLive, 0);
}

TEST(PtrArray, OwnsItsObjects) {
    {
        PtrArray<Tracked> list;
        EXPECT_EQ(list.Current(), nullptr);
        EXPECT_EQ(list.mCurrent, -1);
        Tracked* first = list.AddNew();
        EXPECT_EQ(list.mCurrent, 0);  // the first object becomes current
        EXPECT_EQ(list.Current(), first);
        for (int i = 0; i < 40; ++i) list.AddNew();
        EXPECT_EQ(list.mCapacity, 64);
        EXPECT_EQ(Tracked::sLive, 41);
        EXPECT_FALSE(list.RemoveAt(41));
        EXPECT_FALSE(list.RemoveAt(-1));
        // Detach takes the object out of the list without deleting it, so the live count stays at
        // 41 and the caller has to delete it.
        Tracked* detached = list.Detach(3);
        EXPECT_EQ(Tracked::sLive, 41);
        delete detached;
        list.mCurrent = 100;
        // An index past the end yields null instead of a read outside the list.
        EXPECT_EQ(list.Current(), nullptr);
        list.Clear();
        EXPECT_EQ(Tracked::sLive, 0);
        EXPECT_EQ(list.mCurrent, -1);
        // Left in the list on purpose, to give the destructor something to delete.
        list.AddNew();
    }
    EXPECT_EQ(Tracked::sLive, 0);  // the destructor clears
}

TEST(StringArray, StringsSurviveGrowthAndShrinking) {
    StringArray s;
    CounterSnapshot before = Counters();
    // Long strings live on the heap; short ones inside the object, which a raw
    // byte move would leave pointing into the old buffer.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(s.Add(std::string(i % 2 ? 40 : 3, char('a' + i % 26))));
    EXPECT_EQ(Since(before).allocs, 1);
    EXPECT_EQ(Since(before).reallocs, 49);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(s[i], std::string(i % 2 ? 40 : 3, char('a' + i % 26)));

    EXPECT_TRUE(s.InsertAt(0, "first"));
    // The argument is an element of the array that is about to grow, so its text must survive the
    // move.
    EXPECT_TRUE(s.InsertAt(s.mCount, s[0]));
    EXPECT_FALSE(s.InsertAt(-1, "x"));
    EXPECT_EQ(s[0], "first");
    EXPECT_EQ(s[51], "first");
    EXPECT_EQ(s.IndexOf("first"), 0);
    EXPECT_EQ(s.IndexOf("nothing"), -1);

    // The count drops from 52 to 10 while the capacity grows to 60, so slot 59 is readable
    // although it is not counted.
    ASSERT_TRUE(s.Resize(60, 10));
    EXPECT_EQ(s[59], "");  // new slots are empty strings
    ASSERT_TRUE(s.Resize(5, 5));
    // Everything moved up by one when "first" was inserted, so slot 4 holds the string made for i
    // = 3: 40 times 'd'.
    EXPECT_EQ(s[4], std::string(40, 'd'));

    StringArray t;
    EXPECT_TRUE(t.Assign(s));
    EXPECT_EQ(t.mCount, 5);
    EXPECT_EQ(t[1], "aaa");
    s.Free();
    // The copy owns its strings, so freeing the source does not touch them.
    EXPECT_EQ(t[1], "aaa");
}

TEST(IndexList, HandsOutNodesInOrderAndReusesLastFreedFirst) {
    IndexList list;
    ASSERT_TRUE(list.Init(512));
    for (int i = 0; i < 512; ++i) ASSERT_EQ(list.TakeNode(), i);
    EXPECT_EQ(list.TakeNode(), -1);  // the 513th take is refused
    EXPECT_EQ(list.mCount, 512);
    EXPECT_EQ(list.mFirst, 511);  // taken nodes go in front
    EXPECT_EQ(list.mLast, 0);

    // Each taken node went in front, so the chain runs from 511 down to 0 and node 5 is followed
    // by 4.
    EXPECT_EQ(list.ReleaseNode(5), 4);  // returns the former next
    list.ReleaseNode(9);
    EXPECT_EQ(list.ReleaseNode(512), -1);
    EXPECT_EQ(list.ReleaseNode(-1), -1);
    // The two releases out of range changed nothing: 512 less 2.
    EXPECT_EQ(list.mCount, 510);
    EXPECT_EQ(list.TakeNode(), 9);
    EXPECT_EQ(list.TakeNode(), 5);
    EXPECT_EQ(list.TakeNode(), -1);

    // Releasing the ends moves first and last.
    list.ReleaseNode(5);
    // Node 5 was taken last and stood in front of 9, so releasing it makes 9 the first again.
    EXPECT_EQ(list.mFirst, 9);
    list.ReleaseNode(0);
    // Node 0 was taken first and closed the chain, with node 1 just before it.
    EXPECT_EQ(list.mLast, 1);

    // Walking the list visits every node still in it exactly once.
    int seen = 0;
    for (int n = list.mFirst; n >= 0; n = list.mNodes[n].mNext) ++seen;
    EXPECT_EQ(seen, list.mCount);
}

TEST(IndexListPool, BucketsListNodesInReverseOrderOfTaking) {
    IndexListPool pool;
    // Four buckets, 0 to 3, share three nodes. The fourth take fails for lack of nodes, whichever
    // bucket it names.
    ASSERT_TRUE(pool.Init(4, 3));
    EXPECT_EQ(pool.mBucketHeads[2], -1);
    EXPECT_EQ(pool.TakeNode(1), 0);
    EXPECT_EQ(pool.TakeNode(1), 1);
    EXPECT_EQ(pool.TakeNode(3), 2);
    EXPECT_EQ(pool.TakeNode(0), -1);  // pool exhausted
    EXPECT_EQ(pool.TakeNode(4), -1);  // no such bucket
    EXPECT_EQ(pool.mBucketHeads[1], 1);
    // The bucket's head is the node taken last, so bucket 1 reads 1, then 0, then the end mark -1.
    EXPECT_EQ(pool.mNodes[1].mNext, 0);
    EXPECT_EQ(pool.mNodes[0].mNext, -1);
    ASSERT_TRUE(pool.Init(4, 3));  // re-init rewrites without reallocating
    EXPECT_EQ(pool.mBucketHeads[1], -1);
    EXPECT_EQ(pool.TakeNode(2), 0);
}

TEST(NodePool, GrowChainsNewNodes) {
    NodePool pool;
    pool.mNodes.mGrowBy = 0;
    ASSERT_TRUE(pool.Grow());
    // A step of zero could not add a node, so Grow raises it to 1.
    EXPECT_EQ(pool.mNodes.mGrowBy, 1);
    pool.mNodes.mGrowBy = 4;
    ASSERT_TRUE(pool.Grow());
    // The earlier node plus a step of 4. The count stays 0, because the new nodes are only
    // capacity, each linked to the index before and after it.
    EXPECT_EQ(pool.mNodes.mCapacity, 5);
    EXPECT_EQ(pool.mNodes.mCount, 0);
    EXPECT_EQ(pool.mNodes.mItems[3].mPrev, 2);
    EXPECT_EQ(pool.mNodes.mItems[3].mNext, 4);
}
