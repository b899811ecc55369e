/*
 * Exercises Scenario: an ordered list of robot entries with one selected index, a changed flag,
 * three texts and a block form in a ByteStream. Adding, inserting, deleting and selecting are
 * checked by comparing the names in order, then the index. The changed flag stays set until
 * SetSavedOK or Clear, so the tests reset it before a step that has to set it again. The later
 * tests write blocks, or build them by hand, rewind the stream and read it back, including blocks
 * cut short and counts outside the permitted range.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/byte_stream.h"
#include "scene/scenario.h"
#include "tests/foundation/byte_stream_helpers.h"

using namespace ZRK;

namespace {

// One comparison of the returned vector checks count, order and content together; an entry never
// given a name appears as "".
std::vector<std::string> Names(const Scenario& scenario) {
    std::vector<std::string> names;
    for (const ScenarioRobot* entry : scenario.mRobots) names.push_back(entry->mName);
    return names;
}

// Gives A, B, C in that order only if the scenario starts empty, since AddRobot inserts after the
// selection. It leaves C selected (index 2) and the changed flag set.
Scenario& MakeABC(Scenario& scenario) {
    for (const char* name : {"A", "B", "C"}) scenario.AddRobot(name);
    return scenario;
}

}  // namespace

TEST(Scenario, AddRobotInsertsAfterTheSelectedEntryAndSelectsIt) {
    Scenario empty;
    EXPECT_EQ(empty.GetRobotSelectedIndex(), -1);
    EXPECT_FALSE(empty.GetChanged());
    empty.AddRobot("A");
    EXPECT_EQ(empty.GetRobotSelectedIndex(), 0);
    EXPECT_TRUE(empty.GetChanged());
    EXPECT_EQ(empty.mRobots[0]->mX, 0.0f);
    EXPECT_EQ(empty.mRobots[0]->mY, 0.0f);

    // The new entry lands at selected + 1: with B (1) selected, D goes to 2 and C moves to 3. With
    // no selection it goes to the end, not to the front as -1 + 1 would suggest.
    struct Case {
        int32_t selected;  // -1: nothing selected
        std::vector<std::string> expected;
        int32_t newIndex;
    } cases[] = {
        {1, {"A", "B", "D", "C"}, 2},
        {-1, {"A", "B", "C", "D"}, 3},
        {0, {"A", "D", "B", "C"}, 1},
        {2, {"A", "B", "C", "D"}, 3},
    };
    for (const Case& c : cases) {
        Scenario scenario;
        MakeABC(scenario);
        // Written directly because SelectRobot ignores -1 and would leave C selected.
        scenario.mRobots.mCurrent = c.selected;
        // MakeABC has already set the flag; without this reset the last expectation would hold
        // even if AddRobot("D") changed nothing.
        scenario.SetSavedOK();
        scenario.AddRobot("D");
        EXPECT_EQ(Names(scenario), c.expected) << c.selected;
        EXPECT_EQ(scenario.GetRobotSelectedIndex(), c.newIndex) << c.selected;
        EXPECT_TRUE(scenario.GetChanged());
    }
}

TEST(Scenario, InsertedEntryMovesTheSelectionUpWhenAtOrAboveIt) {
    Scenario scenario;
    MakeABC(scenario);
    scenario.SelectRobot(1);
    // The selection follows the entry, not the number: inserting at 1 pushes B from 1 to 2. The
    // next insert, at 3, lies behind B and leaves the index alone.
    ASSERT_NE(scenario.InsertRobotEntry(1), nullptr);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 2);  // still B
    ASSERT_NE(scenario.InsertRobotEntry(3), nullptr);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 2);
    EXPECT_EQ(scenario.InsertRobotEntry(-1), nullptr);
    EXPECT_EQ(scenario.InsertRobotEntry(scenario.GetRobotsCount() + 1), nullptr);
    EXPECT_EQ(Names(scenario), (std::vector<std::string>{"A", "", "B", "", "C"}));
    // Removes the empty entry in front of B, so the index drops from 2 to 1 and still means B. The
    // refused delete at 7 must not move it.
    EXPECT_TRUE(scenario.DeleteRobotEntry(1));
    EXPECT_FALSE(scenario.DeleteRobotEntry(7));
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 1);
}

TEST(Scenario, SelectionPositionsAndDeletion) {
    Scenario scenario;
    // Nothing selected: positions read 0, the position is refused, yet setting
    // x or y alone counts as a change.
    EXPECT_EQ(scenario.GetSelectedRobotPosX(), 0.0f);
    EXPECT_EQ(scenario.GetSelectedRobotPosY(), 0.0f);
    EXPECT_FALSE(scenario.SetSelectedRobotPosition(VectorF(3, 4)));
    EXPECT_FALSE(scenario.GetChanged());
    scenario.SetSelectedRobotPosX(5);
    EXPECT_TRUE(scenario.GetChanged());
    scenario.SetSavedOK();
    scenario.SetSelectedRobotPosY(5);
    EXPECT_TRUE(scenario.GetChanged());

    MakeABC(scenario);
    // MakeABC left index 2 selected; indexes outside 0 to 2 are ignored rather than clamped or
    // taken as "select nothing".
    for (int32_t bad : {-1, 3, 100}) {
        scenario.SelectRobot(bad);
        EXPECT_EQ(scenario.GetRobotSelectedIndex(), 2) << bad;
    }
    scenario.SelectRobot(1);
    scenario.SetSavedOK();
    EXPECT_TRUE(scenario.SetSelectedRobotPosition(VectorF(-1500.5f, 250)));
    EXPECT_TRUE(scenario.GetChanged());
    scenario.SetSelectedRobotPosY(-80);
    EXPECT_EQ(scenario.GetSelectedRobotPosX(), -1500.5f);
    EXPECT_EQ(scenario.GetSelectedRobotPosY(), -80.0f);
    EXPECT_EQ(scenario.mRobots[1]->mY, -80.0f);

    // Deleting the selected entry selects the one before it, or the first.
    scenario.SetSavedOK();
    scenario.DeleteSelectedRobot();
    EXPECT_EQ(Names(scenario), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 0);
    EXPECT_TRUE(scenario.GetChanged());
    // A goes from index 0 with C still behind it, so the index stays 0 and now means C. Only when
    // the last entry goes does it become -1.
    scenario.DeleteSelectedRobot();
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), 0);
    scenario.DeleteSelectedRobot();
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), -1);
    scenario.DeleteSelectedRobot();  // nothing left to delete
    EXPECT_EQ(scenario.GetRobotsCount(), 0);

    MakeABC(scenario);
    scenario.mFirstText = "x";
    scenario.mThirdText = "z";
    scenario.Clear();
    EXPECT_EQ(scenario.GetRobotsCount(), 0);
    EXPECT_EQ(scenario.GetRobotSelectedIndex(), -1);
    EXPECT_FALSE(scenario.GetChanged());
    EXPECT_TRUE(scenario.mFirstText.empty());
    EXPECT_TRUE(scenario.mThirdText.empty());
}

// Names are decoded first and then encoded, so "%20" comes out as "%20" and not "%2520". The quote
// becomes %27 and cannot end the JavaScript string early. A name that fails to decode still keeps
// its place in the array.
TEST(Scenario, RobotsListIsAJavaScriptArrayOfPercentEncodedNames) {
    struct Case {
        std::vector<std::string> names;
        const char* list;
    } cases[] = {
        {{}, "[]"},
        {{"spider1.robot"}, "['spider1%2Erobot']"},
        {{"Big%20Spider.robot", "a'b"}, "['Big%20Spider%2Erobot','a%27b']"},
        {{"bad%4", "x"}, "['','x']"},  // a malformed escape decodes to nothing
    };
    for (const Case& c : cases) {
        Scenario scenario;
        for (const std::string& name : c.names) scenario.NewRobotEntry()->mName = name;
        EXPECT_EQ(scenario.GetRobotsListArray(), c.list);
    }
}

TEST(Scenario, BlockRoundTripAndShortBlocks) {
    Scenario written;
    written.mFirstText = "first";
    written.mSecondText = "";
    written.mThirdText = "third";
    written.AddRobot("buggy1.robot");
    written.SetSelectedRobotPosition(VectorF(1300, -60));
    written.AddRobot("spider1.robot");
    // AddRobot selected the new entry, so this position goes to the second robot. Its fraction is
    // exact in binary, which lets the test compare floats for equality after the round trip.
    written.SetSelectedRobotPosition(VectorF(1620.25f, -80));
    ByteStream stream;
    written.WriteTo(stream);
    // 1 + 3 texts + count + 2 entries of {1, name, x, y}.
    EXPECT_EQ(stream.mCursor, 1 + (4 + 5) + 4 + (4 + 5) + 4 + (1 + 4 + 12 + 8) + (1 + 4 + 13 + 8));
    EXPECT_EQ(stream.mData[0], 1);
    RewindForReading(stream);

    Scenario read;
    // Must be gone after ReadFrom, which replaces the list instead of adding to it.
    read.AddRobot("old");
    read.ReadFrom(stream);
    EXPECT_EQ(stream.GetBytesLeft(), 0);
    EXPECT_EQ(read.mFirstText, "first");
    EXPECT_EQ(read.mThirdText, "third");
    ASSERT_EQ(Names(read), (std::vector<std::string>{"buggy1.robot", "spider1.robot"}));
    EXPECT_EQ(read.mRobots[1]->mX, 1620.25f);
    EXPECT_EQ(read.mRobots[1]->mY, -80.0f);
    EXPECT_EQ(read.mRobots[0]->mX, 1300.0f);

    // Every cut of the block reads without harm; cut right after the count,
    // it gives that many empty entries at (0, 0). Cut one byte short of the
    // third text, the text is skipped and its first four bytes read as the
    // count: the cap bounds what such a count makes.
    const int32_t afterCount = 1 + 9 + 4 + 9 + 4;
    // 27 - 5 = 22 bytes: the third text announces 5 bytes but only "thir" is left. Four ASCII
    // letters form a huge positive integer in either byte order, so the count hits the cap.
    const int32_t insideThirdText = afterCount - 5;
    for (int32_t n = 0; n <= stream.mSize; ++n) {
        ByteStream prefix;
        LoadPrefix(stream, n, prefix);
        Scenario cut;
        cut.ReadFrom(prefix);
        if (n == insideThirdText) {
            EXPECT_EQ(cut.GetRobotsCount(), kMaxScenarioRobots);
            continue;
        }
        EXPECT_LE(cut.GetRobotsCount(), 2) << n;
        if (n == afterCount) {
            ASSERT_EQ(cut.GetRobotsCount(), 2);
            for (const ScenarioRobot* entry : cut.mRobots) {
                EXPECT_TRUE(entry->mName.empty());
                EXPECT_EQ(entry->mX, 0.0f);
                EXPECT_EQ(entry->mY, 0.0f);
            }
        }
        if (n < afterCount) {
            EXPECT_EQ(cut.GetRobotsCount(), 0) << n;  // no count: no entries
        }
    }
}

// The stream ends right after the count, yet entries are still made, so it is the cap and not the
// end of the data that bounds the list.
TEST(Scenario, CountsBeyondTheCapOrBelowZeroMakeNoUnboundedList) {
    struct Case {
        int32_t count;
        int32_t entries;
    } cases[] = {{-5, 0}, {0, 0}, {kMaxScenarioRobots, kMaxScenarioRobots}, {2000000000, kMaxScenarioRobots}};
    for (const Case& c : cases) {
        ByteStream stream;
        stream.WriteByte(1);
        for (int i = 0; i < 3; ++i) stream.WriteString("");
        stream.WriteInt(c.count);
        RewindForReading(stream);
        Scenario scenario;
        scenario.ReadFrom(stream);
        EXPECT_EQ(scenario.GetRobotsCount(), c.entries) << c.count;
    }
}

// A scenario holds no more entries than its file keeps: the ones added past
// that are refused; those a block holds past it are read past, so that the
// rest of the file stays in step.
TEST(Scenario, NoMoreEntriesThanTheFileKeeps) {
    Scenario scenario;
    for (int32_t i = 0; i < kMaxScenarioRobots + 5; ++i) scenario.AddRobot("r" + std::to_string(i));
    EXPECT_EQ(scenario.GetRobotsCount(), kMaxScenarioRobots);
    EXPECT_EQ(scenario.mRobots[kMaxScenarioRobots - 1]->mName, "r1023");
    // Index 0 is valid, so only the full list can be the reason for the refusal.
    EXPECT_EQ(scenario.InsertRobotEntry(0), nullptr);

    ByteStream stream;
    stream.WriteByte(1);
    for (int i = 0; i < 3; ++i) stream.WriteString("");
    stream.WriteInt(kMaxScenarioRobots + 2);
    for (int32_t i = 0; i < kMaxScenarioRobots + 2; ++i) {
        stream.WriteByte(1);
        stream.WriteString("e" + std::to_string(i));
        stream.WriteInt(1.0f);
        stream.WriteInt(2.0f);
    }
    stream.WriteByte(77);  // what follows the block
    RewindForReading(stream);
    Scenario read;
    read.ReadFrom(stream);
    EXPECT_EQ(read.GetRobotsCount(), kMaxScenarioRobots);
    EXPECT_FALSE(stream.mRanShort);
    uint8_t after = 0;
    // A reader that stopped after the last entry it keeps would find the leading 1 of the next
    // entry here instead of 77.
    ASSERT_TRUE(stream.ReadByte(after));
    EXPECT_EQ(after, 77);
}
