// Reads arbitrary bytes as a robot file into a definition, as a load does,
// writes it back and reads it again, then edits it the way the robot editor
// does: what a current file holds must read back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/byte_stream.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Reads a whole file's bytes into the definition.
void ReadFile(ZRK::ByteStream& stream, ZRK::RobotDef& def) {
    def.Clear();
    uint8_t fileVersion = 0;
    stream.ReadByte(fileVersion);
    def.Read(stream);
    if (stream.mCursor < 0 || stream.mCursor > stream.mSize) std::abort();
}

// The definition's file as a stream to read from.
bool Rewrite(const ZRK::RobotDef& def, ZRK::ByteStream& out, ZRK::ByteStream& in) {
    ZRK::WriteRobotFile(out, def);
    if (out.mCursor <= 0) return false;
    in.mData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(out.mCursor)));
    if (!in.mData) return false;
    std::memcpy(in.mData, out.mData, static_cast<size_t>(out.mCursor));
    in.mSize = out.mCursor;
    in.mCursor = 0;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ZRK;
    ByteStream stream;
    if (!LoadFuzzInput(data, size, stream)) return 0;
    // A load takes a file whole or leaves the definition as it was.
    RobotDef loaded;
    loaded.mName.SetByString("before");
    const bool accepted = ReadRobotFile(stream, loaded);
    if (!accepted && loaded.GetName() != "before") std::abort();
    if (accepted && stream.mCursor != stream.mSize) std::abort();
    stream.mCursor = 0;
    RobotDef def;
    ReadFile(stream, def);

    // Every record made took at least one byte of the file, every pose list
    // starts with "basic" and holds no more entries than the bytes began.
    const int64_t records = static_cast<int64_t>(def.mObjects.mCount) + def.mJoints.mCount + def.mParticles.mCount;
    if (records > static_cast<int64_t>(size)) std::abort();
    for (const RobotJointDef* joint : def.mJoints) {
        if (joint->mPoses.mCount > static_cast<int32_t>(size / 21) + 2) std::abort();
        if (joint->mPoses.mCount > 0 && joint->mPoses[0].mName != FastName("basic")) std::abort();
    }

    // What was read is written as a current file (a joint of an old record
    // gains its "basic" pose on the way); from then on the bytes read back
    // write the same bytes.
    ByteStream first;
    ByteStream firstIn;
    if (!Rewrite(def, first, firstIn)) std::abort();
    RobotDef current;
    ReadFile(firstIn, current);
    ByteStream second;
    ByteStream secondIn;
    if (!Rewrite(current, second, secondIn)) std::abort();
    RobotDef again;
    ReadFile(secondIn, again);
    ByteStream third;
    ByteStream thirdIn;
    if (!Rewrite(again, third, thirdIn)) std::abort();
    if (second.mCursor != third.mCursor || std::memcmp(second.mData, third.mData, second.mCursor) != 0) std::abort();

    // The editor's operations on whatever was loaded.
    def.GetObjectsListArray();
    def.GetPosesListArray();
    def.AddPose();
    def.SelectPose(1);
    def.SetSelectedPoseAngle(0.5f);
    def.NextPose();
    def.UpdateAnim(100);
    for (const RobotJointDef* joint : def.mJoints) def.GetAnimatedJointAngle(joint->mName);
    def.GetAnimatedPoseIndex();
    def.CopySelectedJoint();
    def.PasteJoint();
    def.DelSelectedPose();
    def.Undo();
    def.Redo();
    def.Undo();
    return 0;
}
