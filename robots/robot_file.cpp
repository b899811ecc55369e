// Robot definition files: the records and payload of a ".robot" file, saving
// with backups, loading, the previous versions kept in "backups\", and the
// scene's operations on the edited definition's file.
#include "robots/robot_file.h"

#include <cstdio>

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "robots/robot_def.h"
#include "scene/scene.h"

namespace ZRK {

namespace {

// Size of one pose entry in a file: version byte, name, angle.
const int32_t kPoseEntryBytes = 1 + 16 + 4;

void WriteBool(ByteStream& stream, bool value) { stream.WriteByte(value ? 1 : 0); }

// A flag byte; the target keeps its value when the byte is missing.
void ReadBool(ByteStream& stream, bool& target) {
    uint8_t value = 0;
    if (stream.ReadByte(value)) target = value != 0;
}

// Two floats, each taken on its own.
void WriteVector(ByteStream& stream, VectorF value) {
    stream.WriteInt(value.mX);
    stream.WriteInt(value.mY);
}

void ReadVector(ByteStream& stream, VectorF& target) {
    stream.ReadInt(target.mX);
    stream.ReadInt(target.mY);
}

// The record version; 0 when it is missing.
uint8_t ReadVersion(ByteStream& stream) {
    uint8_t version = 0;
    stream.ReadByte(version);
    return version;
}

template <typename T>
void WriteRecords(ByteStream& stream, const PtrArray<T>& list) {
    // No length is stored with a record, so its Read must take exactly the bytes its Write put
    // there; one field out of step shifts everything after it.
    stream.WriteInt(list.mCount);
    for (const T* record : list) record->Write(stream);
}

// A count and that many records, stopping where the bytes end: a negative or
// missing count reads none, and no record is made that no byte is left for.
template <typename T>
void ReadRecords(ByteStream& stream, PtrArray<T>& list) {
    int32_t count = 0;
    stream.ReadInt(count);
    if (count < 0) stream.mRanShort = true;  // no file the engine writes holds one
    for (int32_t i = 0; i < count && stream.GetBytesLeft() > 0 && !stream.mRanShort; ++i) {
        T* record = list.AddNew();
        if (!record) return;
        record->Read(stream);
    }
    // Records that no byte was left for make the file a short one.
    if (list.mCount < count) stream.mRanShort = true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Records

void RobotObjectDef::Write(ByteStream& stream) const {
    // The order of these fields is the file format, and Read follows it. A field added later
    // stands at the end and is read only from its version on, as mCircleShape is from version 2.
    stream.WriteByte(kRobotRecordVersion);
    stream.WriteName(mName);
    stream.WriteString(mTexture);
    stream.WriteInt(mCropX);
    stream.WriteInt(mCropY);
    stream.WriteInt(mCropWidth);
    stream.WriteInt(mCropHeight);
    WriteBool(stream, mMaster);
    WriteVector(stream, mPosition);
    stream.WriteInt(mOrientation);
    WriteBool(stream, mCircleShape);
}

void RobotObjectDef::Read(ByteStream& stream) {
    const uint8_t version = ReadVersion(stream);
    stream.ReadName(mName);
    // Read into a local first, so that a refused name leaves mTexture as it was while the stream
    // still moves past the string and the crop values are read from their right place.
    std::string texture;
    // The picture is looked up in the texture tree: a name leaving it is refused.
    if (stream.ReadString(texture) && (texture.empty() || IsPathInsideFolder(texture))) mTexture = texture;
    stream.ReadInt(mCropX);
    stream.ReadInt(mCropY);
    stream.ReadInt(mCropWidth);
    stream.ReadInt(mCropHeight);
    ReadBool(stream, mMaster);
    ReadVector(stream, mPosition);
    stream.ReadInt(mOrientation);
    if (version >= 2) ReadBool(stream, mCircleShape);
}

void RobotJointDef::Write(ByteStream& stream) const {
    stream.WriteByte(kRobotRecordVersion);
    stream.WriteName(mName);
    stream.WriteName(mObjectA);
    WriteVector(stream, mPositionA);
    WriteBool(stream, mAByPicture);
    stream.WriteName(mObjectB);
    WriteVector(stream, mPositionB);
    WriteBool(stream, mBByPicture);
    stream.WriteInt(mAngle);
    WriteBool(stream, mWorldJoint);
    WriteBool(stream, mGearJoint);
    // The list and its entries carry version bytes of their own. If the layout of an entry
    // changes, kPoseEntryBytes must change with it, since Read limits the count by that size.
    stream.WriteByte(1);  // pose list version
    stream.WriteInt(mPoses.mCount);
    for (const PoseEntry& pose : mPoses) {
        stream.WriteByte(1);  // entry version
        stream.WriteName(pose.mName);
        stream.WriteInt(pose.mAngle);
    }
}

void RobotJointDef::Read(ByteStream& stream) {
    const uint8_t version = ReadVersion(stream);
    stream.ReadName(mName);
    stream.ReadName(mObjectA);
    ReadVector(stream, mPositionA);
    ReadBool(stream, mAByPicture);
    stream.ReadName(mObjectB);
    ReadVector(stream, mPositionB);
    ReadBool(stream, mBByPicture);
    stream.ReadInt(mAngle);
    ReadBool(stream, mWorldJoint);
    ReadBool(stream, mGearJoint);
    if (version < 2) return;

    uint8_t listVersion = 0;
    stream.ReadByte(listVersion);
    int32_t count = 0;
    stream.ReadInt(count);
    // No more entries than the bytes left can begin; a count beyond them (or
    // below 0) makes the file a short one.
    if (count < 0) {
        count = 0;
        stream.mRanShort = true;
    }
    const int32_t room = (stream.GetBytesLeft() + kPoseEntryBytes - 1) / kPoseEntryBytes;
    if (count > room) {
        count = room;
        stream.mRanShort = true;
    }
    PoseEntry zero;
    zero.mAngle = 0;
    if (!mPoses.Resize(count > mPoses.mCapacity ? count : mPoses.mCapacity, count)) mPoses.Empty();
    mPoses.Fill(zero);
    for (PoseEntry& pose : mPoses) {
        uint8_t entryVersion = 0;
        stream.ReadByte(entryVersion);
        stream.ReadName(pose.mName);
        stream.ReadInt(pose.mAngle);
    }
    if (mPoses.mCount > 0) mPosesCurrent = 0;
    EnsureBasicPose(mPoses, mPosesCurrent);
    if (mPoses.mCount > 0) mPoses[0].mAngle = mAngle;
}

void RobotParticlesDef::Write(ByteStream& stream) const {
    stream.WriteByte(kRobotRecordVersion);
    stream.WriteName(mName);
    stream.WriteName(mLinkObject);
    WriteVector(stream, mLinkPosition);
    WriteBool(stream, mLinkByPicture);
    stream.WriteInt(mLinkOrientation);
    stream.WriteInt(mLayer);
}

void RobotParticlesDef::Read(ByteStream& stream) {
    const uint8_t version = ReadVersion(stream);
    stream.ReadName(mName);
    stream.ReadName(mLinkObject);
    ReadVector(stream, mLinkPosition);
    ReadBool(stream, mLinkByPicture);
    stream.ReadInt(mLinkOrientation);
    if (version >= 2) stream.ReadInt(mLayer);
}

// ---------------------------------------------------------------------------
// Payload

void RobotDef::Write(ByteStream& stream) const {
    stream.WriteByte(kRobotPayloadVersion);
    stream.WriteName(mName);
    WriteRecords(stream, mObjects);
    WriteRecords(stream, mJoints);
    WriteRecords(stream, mParticles);
    stream.WriteString(mBuildScript);
    stream.WriteString(mUpdateScript);
    stream.WriteString(mNotes);
}

void RobotDef::Read(ByteStream& stream) {
    mUndoSnapshots.Clear();
    const uint8_t version = ReadVersion(stream);
    // A later payload is laid out in ways this reader does not know.
    if (version > kRobotPayloadVersion) stream.mRanShort = true;
    stream.ReadName(mName);
    mObjects.Clear();
    mJoints.Clear();
    mParticles.Clear();
    ReadRecords(stream, mObjects);
    ReadRecords(stream, mJoints);
    ReadRecords(stream, mParticles);
    if (version >= 2) {
        stream.ReadString(mBuildScript);
        stream.ReadString(mUpdateScript);
    }
    if (version >= 3) stream.ReadString(mNotes);
    mChanged = false;
    mRebuildRequested = true;
    mObjects.mCurrent = mObjects.mCount > 0 ? 0 : -1;
    mJoints.mCurrent = mJoints.mCount > 0 ? 0 : -1;
    mParticles.mCurrent = mParticles.mCount > 0 ? 0 : -1;
}

// ---------------------------------------------------------------------------
// Previous versions

void RobotDef::ScanPrevVersions() { ScanPrevVersionsIn(GetRobotsFolder()); }

void RobotDef::ScanPrevVersionsIn(const std::string& robotsFolder) {
    mPreviousVersions.Free();
    ListFiles(robotsFolder + "backups\\", GetFileName() + ".*.robot", "", mPreviousVersions);
    // The new scan may have found fewer files, so the old index is selected again to bring it back
    // into range.
    SelectPrevVersion(mSelectedPreviousVersion);
}

std::string RobotDef::GetPrevVersionsListArray() {
    ScanPrevVersions();
    return GetPrevVersionsListText();
}

std::string RobotDef::GetPrevVersionsListText() const {
    const size_t head = GetFileName().size() + 1;
    const size_t tail = std::string(".robot").size();
    StringArray stamps(mPreviousVersions.mCount > 0 ? mPreviousVersions.mCount : 1);
    for (int32_t i = 0; i < mPreviousVersions.mCount; ++i) {
        const std::string& file = mPreviousVersions[i];
        // For the file name "walker" and the file "walker.0007.robot", head is 7 and tail is 6, so
        // 17 - 7 - 6 = 4 characters from position 7 are kept: "0007". The size test comes first
        // because the unsigned subtraction would wrap on a shorter name.
        stamps.Add(file.size() >= head + tail ? file.substr(head, file.size() - head - tail) : std::string());
    }
    return MakePageListText(stamps);
}

void RobotDef::SelectPrevVersion(int32_t index) {
    // The upper limit is applied before the lower one: with an empty list the index becomes -1 and
    // then 0. An index of 0 therefore does not prove that a version exists, and users of it must
    // test the count.
    if (index > mPreviousVersions.mCount - 1) index = mPreviousVersions.mCount - 1;
    mSelectedPreviousVersion = index < 0 ? 0 : index;
}

std::string RobotDef::GetSelectedPrevVersionFile() { return GetSelectedPrevVersionFileIn(GetRobotsFolder()); }

std::string RobotDef::GetSelectedPrevVersionFileIn(const std::string& robotsFolder) {
    ScanPrevVersionsIn(robotsFolder);
    if (mPreviousVersions.mCount == 0) return "";
    return mPreviousVersions[mSelectedPreviousVersion];
}

// ---------------------------------------------------------------------------
// Files

namespace {

std::string& RobotsFolderSet() {
    static std::string* const sFolder = new std::string();
    return *sFolder;
}

}  // namespace

std::string GetRobotsFolder() {
    const std::string& set = RobotsFolderSet();
    return set.empty() ? GetDataDirectory() + "Robots\\" : set;
}

void SetRobotsFolder(const std::string& folder) {
    if (folder.empty() || folder.back() == '\\')
        RobotsFolderSet() = folder;
    else
        RobotsFolderSet() = folder + "\\";
}

void WriteRobotFile(ByteStream& stream, const RobotDef& def) {
    stream.WriteByte(kRobotFileVersion);
    def.Write(stream);
}

bool SaveRobotDefTo(RobotDef& def, const std::string& robotsFolder) {
    if (def.GetName().empty()) return false;
    const std::string fileName = def.GetFileName() + ".robot";
    const std::string path = robotsFolder + fileName;
    ByteStream stream;
    WriteRobotFile(stream, def);

    // The old file goes only once its backup holds it, unless the new bytes
    // are the same.
    std::string copyMade;
    if (!BackupBeforeReplacing(path, stream.mData, static_cast<size_t>(stream.mCursor), &copyMade)) {
        def.ShowStatus("SAVE FAILED (NO BACKUP) > " + fileName);
        return false;
    }
    if (!stream.SaveToFile(path)) {
        if (!copyMade.empty()) DeleteFile(copyMade);
        def.ShowStatus("SAVE FAILED > " + fileName);
        return false;
    }
    def.mChanged = false;
    return true;
}

bool ReadRobotFile(ByteStream& stream, RobotDef& def) {
    // A trial read into a definition of its own: an empty, cut or damaged
    // file (a read that finds too few bytes, a count beyond the records, bytes
    // left over) leaves the definition as it was.
    {
        RobotDef trial;
        stream.mCursor = 0;
        stream.mRanShort = false;
        uint8_t fileVersion = 0;
        if (!stream.ReadByte(fileVersion)) return false;
        trial.Read(stream);
        if (!stream.WasReadWhole()) return false;
    }
    stream.mCursor = 0;
    def.Clear();
    uint8_t fileVersion = 0;
    stream.ReadByte(fileVersion);
    def.Read(stream);
    return true;
}

bool LoadRobotDefFrom(const std::string& robotsFolder, const std::string& relativePath, RobotDef& def) {
    if (!IsPathInsideFolder(relativePath)) return false;
    ByteStream stream;
    return stream.LoadFromFile(robotsFolder + relativePath) && ReadRobotFile(stream, def);
}

bool LoadRobotDefPrevVersionFrom(const std::string& robotsFolder, RobotDef& def) {
    // Found before the load, because the search uses the definition's own file name and its list
    // of versions, and the load clears the definition.
    const std::string file = def.GetSelectedPrevVersionFileIn(robotsFolder);
    if (file.empty() || !LoadRobotDefFrom(robotsFolder, "backups\\" + file, def)) return false;
    // The older version counts as an unsaved change with nothing to undo.
    def.MarkChanged("previous version load");
    def.mUndoSnapshots.Clear();
    return true;
}

// ---------------------------------------------------------------------------
// The scene's edited definition

bool Scene::SaveRobotDef() {
    if (!SaveRobotDefTo(mEditedRobotDef, GetRobotsFolder())) return false;
    // Set only after a successful save, so a failed one requests no thumbnail.
    mRobotThumbnailRequest = 1;
    return true;
}

bool Scene::LoadRobotDef(const std::string& fileName) { return LoadRobotDefFile(fileName, &mEditedRobotDef); }

bool Scene::LoadRobotDefFile(const std::string& relativePath, RobotDef* def) {
    return def && LoadRobotDefFrom(GetRobotsFolder(), relativePath, *def);
}

// The path is built from the present name before the load clears it. A successful load replaces
// unsaved edits and drops the undo snapshots.
bool Scene::LoadRobotDefCurrentVersion() { return LoadRobotDef(mEditedRobotDef.GetFileName() + ".robot"); }

bool Scene::LoadRobotDefPrevVersionSelected() {
    return LoadRobotDefPrevVersionFrom(GetRobotsFolder(), mEditedRobotDef);
}

}  // namespace ZRK
