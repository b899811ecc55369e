/*
 * Edits, saves and loads the list of robots a scene places at its start. Editing works through the
 * list's current entry: a caller selects or adds one, and the position and delete calls then act
 * on it and raise mChanged. WriteTo and ReadFrom walk the same fields in the same order, so a
 * change to one needs the matching change in the other. The selection and mChanged are not part of
 * the stored block.
 */
#include "scene/scenario.h"

#include "foundation/byte_stream.h"
#include "foundation/text.h"

namespace ZRK {

namespace {

const uint8_t kScenarioVersion = 1;
const uint8_t kScenarioRobotVersion = 1;

}  // namespace

void Scenario::Clear() {
    mFirstText.clear();
    mSecondText.clear();
    mThirdText.clear();
    mChanged = 0;
    mRobots.Clear();
}

// With three entries and entry 0 selected, the new one goes to index 1; with none selected it goes
// to index 3. A failed insertion returns before the selection and mChanged are touched.
void Scenario::AddRobot(const std::string& name) {
    const int32_t index = mRobots.Current() ? mRobots.mCurrent + 1 : mRobots.mCount;
    ScenarioRobot* entry = InsertRobotEntry(index);
    if (!entry) return;
    entry->mName = name;
    mRobots.mCurrent = index;
    mChanged = 1;
}

void Scenario::SelectRobot(int32_t index) {
    if (index >= 0 && index < mRobots.mCount) mRobots.mCurrent = index;
}

std::string Scenario::GetRobotsListArray() const {
    std::string list;
    // Decoding first keeps a name that already holds percent escapes from being escaped twice in
    // the literal.
    for (const ScenarioRobot* entry : mRobots) AppendJsArrayItem(list, PercentDecode(entry->mName));
    CloseJsArray(list);
    return list;
}

bool Scenario::SetSelectedRobotPosition(const VectorF& position) {
    ScenarioRobot* entry = mRobots.Current();
    if (!entry) return false;
    entry->mX = position.mX;
    entry->mY = position.mY;
    mChanged = 1;
    return true;
}

float Scenario::GetSelectedRobotPosX() const {
    const ScenarioRobot* entry = mRobots.Current();
    return entry ? entry->mX : 0.0f;
}

float Scenario::GetSelectedRobotPosY() const {
    const ScenarioRobot* entry = mRobots.Current();
    return entry ? entry->mY : 0.0f;
}

void Scenario::SetSelectedRobotPosX(float x) {
    if (ScenarioRobot* entry = mRobots.Current()) entry->mX = x;
    mChanged = 1;
}

void Scenario::SetSelectedRobotPosY(float y) {
    if (ScenarioRobot* entry = mRobots.Current()) entry->mY = y;
    mChanged = 1;
}

void Scenario::DeleteSelectedRobot() {
    DeleteRobotEntry(mRobots.mCurrent);
    mChanged = 1;
}

ScenarioRobot* Scenario::NewRobotEntry() { return mRobots.AddNew(); }

ScenarioRobot* Scenario::InsertRobotEntry(int32_t index) {
    // No more entries than a scene file keeps.
    if (index < 0 || index > mRobots.mCount || mRobots.mCount >= kMaxScenarioRobots) return nullptr;
    ScenarioRobot* entry = new (std::nothrow) ScenarioRobot();
    if (!entry) return nullptr;
    const bool wasEmpty = mRobots.mCount == 0;
    if (!mRobots.InsertAt(index, entry)) {
        // The list did not take the entry, so it is still owned here.
        delete entry;
        return nullptr;
    }
    // Keeps the same entry selected after the shift: with entry 2 selected, an insertion at 1
    // makes it 3. No selection (-1) is below any valid index and stays.
    if (!wasEmpty && mRobots.mCurrent >= index) ++mRobots.mCurrent;
    return entry;
}

bool Scenario::DeleteRobotEntry(int32_t index) { return mRobots.RemoveAt(index); }

void Scenario::WriteTo(ByteStream& stream) const {
    stream.WriteByte(kScenarioVersion);
    stream.WriteString(mFirstText);
    stream.WriteString(mSecondText);
    stream.WriteString(mThirdText);
    stream.WriteInt(mRobots.mCount);
    for (const ScenarioRobot* entry : mRobots) {
        stream.WriteByte(kScenarioRobotVersion);
        stream.WriteString(entry->mName);
        stream.WriteInt(entry->mX);
        stream.WriteInt(entry->mY);
    }
}

void Scenario::ReadFrom(ByteStream& stream) {
    uint8_t version = 0;
    stream.ReadByte(version);
    stream.ReadString(mFirstText);
    stream.ReadString(mSecondText);
    stream.ReadString(mThirdText);
    mRobots.Clear();
    // Stays 0 when the data ends before the count, so no entries are made.
    int32_t count = 0;
    stream.ReadInt(count);
    // Entries past the end of the data still come as empty entries, but the
    // count of a damaged file cannot make an unbounded number of them;
    // entries beyond the most kept are read past while their bytes last.
    ScenarioRobot skipped;
    // A count of 1500 makes entries 0 to 1023 and reads the other 476 into skipped, which leaves
    // the stream just behind the block.
    for (int32_t i = 0; i < count; ++i) {
        ScenarioRobot* entry = &skipped;
        if (i < kMaxScenarioRobots) {
            entry = NewRobotEntry();
            if (!entry) break;
        } else if (stream.mRanShort) {
            break;
        }
        uint8_t entryVersion = 0;
        stream.ReadByte(entryVersion);
        stream.ReadString(entry->mName);
        stream.ReadInt(entry->mX);
        stream.ReadInt(entry->mY);
    }
}

// Swaps instead of copying, so this scenario's old contents live on in the other one and go when
// it does.
void Scenario::TakeContentsOf(Scenario& other) {
    mFirstText.swap(other.mFirstText);
    mSecondText.swap(other.mSecondText);
    mThirdText.swap(other.mThirdText);
    mRobots.SwapWith(other.mRobots);
}

}  // namespace ZRK
