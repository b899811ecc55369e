// The robots (definition name and start position) that a scene places when it
// starts, as the scenario edit page changes them and the scene file stores them.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/vector.h"

namespace ZRK {

class ByteStream;

// One robot of the scenario: the definition's file name as the robot library
// lists it ("spider1.robot") and where its master objects are placed.
class ScenarioRobot {
public:
    std::string mName;
    float mX = 0;
    float mY = 0;
};

// The most entries a scenario holds and a scenario block may create; a count
// above it reads this many.
constexpr int32_t kMaxScenarioRobots = 1024;

class Scenario {
public:
    std::string mFirstText;                  // stored in the scene file; nothing sets it
    uint8_t mChanged = 0;                    // unsaved changes
    PtrArray<ScenarioRobot> mRobots = PtrArray<ScenarioRobot>(32);  // placing order; current = selected
    std::string mSecondText;
    std::string mThirdText;

    // --- Bound to Lua ---------------------------------------------------------

    // All three texts "", no unsaved changes, every entry deleted.
    void Clear();
    bool GetChanged() const { return mChanged != 0; }
    void SetSavedOK() { mChanged = 0; }
    // A new entry of that name at (0, 0), right after the selected entry (at the
    // end when none is selected), and selected; changed. Nothing when the
    // scenario is full.
    void AddRobot(const std::string& name);
    // Selects the entry when the index is valid; otherwise nothing.
    void SelectRobot(int32_t index);
    // The selected entry's index, -1 when none.
    int32_t GetRobotSelectedIndex() const { return mRobots.mCurrent; }
    int32_t GetRobotsCount() const { return mRobots.mCount; }
    // The names as a JavaScript array literal of percent-encoded strings in
    // single quotes, in entry order: "['spider1%2Erobot']"; "[]" when empty.
    std::string GetRobotsListArray() const;
    // Moves the selected entry; changed. False, nothing changed, when none is selected.
    bool SetSelectedRobotPosition(const VectorF& position);
    // The selected entry's x or y; 0 when none is selected.
    float GetSelectedRobotPosX() const;
    float GetSelectedRobotPosY() const;
    // Sets the selected entry's x or y; the scenario counts as changed even
    // when no entry is selected.
    void SetSelectedRobotPosX(float x);
    void SetSelectedRobotPosY(float y);
    // Deletes the selected entry (the selection moves to the one before it,
    // or the first); changed.
    void DeleteSelectedRobot();

    // --- Internal ---------------------------------------------------------------

    // Appends an empty entry; null when it cannot be made.
    ScenarioRobot* NewRobotEntry();
    // Inserts an empty entry at the index (0..count); the selection moves up
    // by one when it is at or above the index. Null for a bad index or a full
    // scenario (kMaxScenarioRobots entries).
    ScenarioRobot* InsertRobotEntry(int32_t index);
    // Deletes the entry at the index; false when there is none.
    bool DeleteRobotEntry(int32_t index);

    // The scenario block of the scene file: version 1, the three texts, the
    // entry count and each entry {version 1, name, x, y}.
    void WriteTo(ByteStream& stream) const;
    // Reads a scenario block: the entries are emptied, then one entry is made
    // per count (at most kMaxScenarioRobots, none for a negative count; the
    // entries beyond are read past) and each field is taken only while enough
    // bytes remain.
    void ReadFrom(ByteStream& stream);
    // Takes the other's three texts and entries (with its selection), giving
    // it this scenario's; the unsaved-changes byte stays.
    void TakeContentsOf(Scenario& other);
};

}  // namespace ZRK
