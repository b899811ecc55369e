// Robot definition files: the layout byte for byte, older versions, short
// and corrupt files, saving with backups, previous versions, and the scene's
// operations on the edited definition's file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "foundation/os_files.h"
#include "foundation/os_time.h"
#include "foundation/random_generator.h"
#include "foundation/text.h"
#include "robots/robot_def.h"
#include "robots/robot_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;
using ZRK::test::FileSizeLimit;
using ZRK::test::TempDataTree;

namespace {

// A file's bytes written field by field, independently of the writers.
struct Bytes {
    std::string mBytes;
    Bytes& B(uint8_t v) {
        mBytes += static_cast<char>(v);
        return *this;
    }
    Bytes& I(int32_t v) {
        for (int k = 0; k < 4; ++k) mBytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 255);
        return *this;
    }
    Bytes& F(float v) {
        int32_t bits;
        std::memcpy(&bits, &v, 4);
        return I(bits);
    }
    Bytes& N(const char* name) {
        char raw[16] = {};
        std::strncpy(raw, name, 16);
        mBytes.append(raw, 16);
        return *this;
    }
    Bytes& S(const std::string& text) {
        I(static_cast<int32_t>(text.size()));
        mBytes += text;
        return *this;
    }
};

// The crab: one object, one joint with two poses, one particle system.
void MakeCrab(RobotDef& def) {
    def.mName.SetByString("Crab");
    RobotObjectDef* shell = def.mObjects.AddNew();
    shell->mName.SetByString("shell");
    shell->mTexture = "Toys\\toy1.png";
    shell->mCropX = 1;
    shell->mCropY = 2;
    shell->mCropWidth = 3;
    shell->mCropHeight = 4;
    shell->mMaster = true;
    shell->mPosition = VectorF(10, -20);
    shell->mOrientation = 0.5f;
    shell->mCircleShape = true;
    RobotJointDef* claw = def.mJoints.AddNew();
    claw->mName.SetByString("claw");
    claw->mObjectA.SetByString("shell");
    claw->mPositionA = VectorF(3, 4);
    claw->mAByPicture = true;
    claw->mObjectB.SetByString("pincer");
    claw->mPositionB = VectorF(5, 6);
    claw->mBByPicture = false;
    claw->mAngle = 0.25f;
    claw->mGearJoint = true;
    PoseEntry pose;
    pose.mName.SetByString("basic");
    pose.mAngle = 0.25f;
    claw->mPoses.Add(pose);
    pose.mName.SetByString("open");
    pose.mAngle = 1.0f;
    claw->mPoses.Add(pose);
    claw->mPosesCurrent = 1;
    RobotParticlesDef* bubbles = def.mParticles.AddNew();
    bubbles->mName.SetByString("bubbles");
    bubbles->mLinkObject.SetByString("shell");
    bubbles->mLinkPosition = VectorF(7, 8);
    bubbles->mLinkByPicture = true;
    bubbles->mLinkOrientation = 0.125f;
    bubbles->mLayer = -2;
    def.mBuildScript = "b()";
    def.mUpdateScript = "u()";
    def.mNotes = "notes";
}

// The crab's file, with the payload version and record versions given.
std::string CrabFile(uint8_t payload = 3, uint8_t objectVersion = 2, uint8_t jointVersion = 2,
                     uint8_t particlesVersion = 2) {
    Bytes f;
    f.B(1).B(payload).N("Crab");
    f.I(1).B(objectVersion).N("shell").S("Toys\\toy1.png").I(1).I(2).I(3).I(4).B(1).F(10).F(-20).F(0.5f);
    if (objectVersion >= 2) f.B(1);
    f.I(1).B(jointVersion).N("claw").N("shell").F(3).F(4).B(1).N("pincer").F(5).F(6).B(0).F(0.25f).B(0).B(1);
    if (jointVersion >= 2) f.B(1).I(2).B(1).N("basic").F(0.25f).B(1).N("open").F(1.0f);
    f.I(1).B(particlesVersion).N("bubbles").N("shell").F(7).F(8).B(1).F(0.125f);
    if (particlesVersion >= 2) f.I(-2);
    if (payload >= 2) f.S("b()").S("u()");
    if (payload >= 3) f.S("notes");
    return f.mBytes;
}

// Reads a file's bytes from memory as a load does.
void ReadBytes(const std::string& bytes, RobotDef& def) {
    ByteStream stream;
    stream.mData = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    std::memcpy(stream.mData, bytes.data(), bytes.size());
    stream.mSize = static_cast<int32_t>(bytes.size());
    stream.mCursor = 0;
    def.Clear();
    uint8_t fileVersion;
    stream.ReadByte(fileVersion);
    def.Read(stream);
    EXPECT_LE(stream.mCursor, stream.mSize);
}

std::string WrittenBytes(const RobotDef& def) {
    ByteStream stream;
    WriteRobotFile(stream, def);
    return std::string(reinterpret_cast<const char*>(stream.mData), static_cast<size_t>(stream.mCursor));
}

// A robots folder with its backups in a temporary data tree.
class RobotFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_EQ(mkdir(mTree.GetPath("Robots").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(mTree.GetPath("Robots/backups").c_str(), 0777), 0);
        mFolder = FromNativePath(mTree.GetPath("Robots")) + "\\";
    }
    std::string Read(const std::string& relative) {
        std::ifstream in(mTree.GetPath("Robots/" + relative), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& relative, const std::string& bytes) {
        std::ofstream out(mTree.GetPath("Robots/" + relative), std::ios::binary);
        out << bytes;
    }
    // The backups folder's file names, in listing order, joined by ";".
    std::string Backups() {
        StringArray names(1);
        ListFiles(mFolder + "backups\\", "*.robot", "", names);
        std::string text;
        for (int32_t i = 0; i < names.mCount; ++i) text += names[i] + ";";
        return text;
    }
    TempDataTree mTree;
    std::string mFolder;
};

}  // namespace

TEST(RobotFileTest, WritesTheLayoutAndReadsEveryFieldBack) {
    RobotDef crab;
    MakeCrab(crab);
    const std::string bytes = WrittenBytes(crab);
    ASSERT_EQ(bytes.size(), CrabFile().size());
    EXPECT_TRUE(bytes == CrabFile());

    RobotDef read;
    read.mUndoSnapshots.Push(read);
    read.mChanged = true;
    read.mRebuildRequested = false;
    ReadBytes(bytes, read);
    EXPECT_EQ(read.GetName(), "Crab");
    EXPECT_EQ(read.mUndoSnapshots.mCount, 0);
    EXPECT_FALSE(read.mChanged);
    EXPECT_TRUE(read.mRebuildRequested);
    ASSERT_EQ(read.mObjects.mCount, 1);
    const RobotObjectDef* shell = read.mObjects[0];
    EXPECT_EQ(shell->mName, FastName("shell"));
    EXPECT_EQ(shell->GetTextureSpec(), "Toys\\toy1.png:1,2,3,4");
    EXPECT_TRUE(shell->mMaster);
    EXPECT_TRUE(shell->mCircleShape);
    EXPECT_EQ(shell->mPosition, VectorF(10, -20));
    EXPECT_EQ(shell->mOrientation, 0.5f);
    ASSERT_EQ(read.mJoints.mCount, 1);
    const RobotJointDef* claw = read.mJoints[0];
    EXPECT_EQ(claw->mName, FastName("claw"));
    EXPECT_EQ(claw->mObjectA, FastName("shell"));
    EXPECT_EQ(claw->mObjectB, FastName("pincer"));
    EXPECT_EQ(claw->mPositionA, VectorF(3, 4));
    EXPECT_EQ(claw->mPositionB, VectorF(5, 6));
    EXPECT_TRUE(claw->mAByPicture);
    EXPECT_FALSE(claw->mBByPicture);
    EXPECT_EQ(claw->mAngle, 0.25f);
    EXPECT_FALSE(claw->mWorldJoint);
    EXPECT_TRUE(claw->mGearJoint);
    ASSERT_EQ(claw->mPoses.mCount, 2);
    EXPECT_EQ(claw->mPoses[1].mName, FastName("open"));
    EXPECT_EQ(claw->mPoses[1].mAngle, 1.0f);
    EXPECT_EQ(claw->mPosesCurrent, 0);  // a loaded joint starts at its first pose
    ASSERT_EQ(read.mParticles.mCount, 1);
    const RobotParticlesDef* bubbles = read.mParticles[0];
    EXPECT_EQ(bubbles->mName, FastName("bubbles"));
    EXPECT_EQ(bubbles->mLinkObject, FastName("shell"));
    EXPECT_EQ(bubbles->mLinkPosition, VectorF(7, 8));
    EXPECT_TRUE(bubbles->mLinkByPicture);
    EXPECT_EQ(bubbles->mLinkOrientation, 0.125f);
    EXPECT_EQ(bubbles->mLayer, -2);
    EXPECT_EQ(read.mBuildScript, "b()");
    EXPECT_EQ(read.mUpdateScript, "u()");
    EXPECT_EQ(read.mNotes, "notes");
    EXPECT_EQ(read.mObjects.mCurrent, 0);
    EXPECT_EQ(read.mJoints.mCurrent, 0);
    EXPECT_EQ(read.mParticles.mCurrent, 0);
    // What was read writes the same bytes again.
    EXPECT_TRUE(WrittenBytes(read) == bytes);
}

TEST(RobotFileTest, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
    struct Case {
        const char* name;
        uint8_t payload, object, joint, particles;
    } cases[] = {
        {"payload 1", 1, 2, 2, 2}, {"payload 2", 2, 2, 2, 2}, {"object 1", 3, 1, 2, 2},
        {"joint 1", 3, 2, 1, 2},   {"particles 1", 3, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RobotDef def;
        ReadBytes(CrabFile(c.payload, c.object, c.joint, c.particles), def);
        ASSERT_EQ(def.mObjects.mCount, 1);
        ASSERT_EQ(def.mJoints.mCount, 1);
        ASSERT_EQ(def.mParticles.mCount, 1);
        EXPECT_EQ(def.mBuildScript, c.payload >= 2 ? "b()" : "");
        EXPECT_EQ(def.mUpdateScript, c.payload >= 2 ? "u()" : "");
        EXPECT_EQ(def.mNotes, c.payload >= 3 ? "notes" : "");
        EXPECT_EQ(def.mObjects[0]->mCircleShape, c.object >= 2);
        EXPECT_EQ(def.mJoints[0]->mPoses.mCount, c.joint >= 2 ? 2 : 0);
        EXPECT_EQ(def.mParticles[0]->mLayer, c.particles >= 2 ? -2 : 0);
        EXPECT_EQ(def.mParticles[0]->mLinkOrientation, 0.125f);
    }
    // A joint without poses gets "basic" with its angle from the first angle set.
    RobotDef def;
    ReadBytes(CrabFile(3, 2, 1, 2), def);
    def.JointSetAngle(0.75f);
    ASSERT_EQ(def.mJoints[0]->mPoses.mCount, 1);
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mName, FastName("basic"));
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mAngle, 0.75f);

    // A pose list whose first pose is not "basic" gets one in front with the joint's angle.
    Bytes joint;
    joint.B(1).B(3).N("J").I(0).I(1).B(2).N("j").N("a").F(0).F(0).B(0).N("b").F(0).F(0).B(0).F(0.5f).B(0).B(0);
    joint.B(1).I(1).B(1).N("kick").F(2.0f).I(0);
    ReadBytes(joint.mBytes, def);
    ASSERT_EQ(def.mJoints.mCount, 1);
    ASSERT_EQ(def.mJoints[0]->mPoses.mCount, 2);
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mName, FastName("basic"));
    EXPECT_EQ(def.mJoints[0]->mPoses[0].mAngle, 0.5f);
    EXPECT_EQ(def.mJoints[0]->mPosesCurrent, 0);
}

TEST(RobotFileTest, EveryTruncationLoadsWithoutHarm) {
    const std::string full = CrabFile();
    for (size_t length = 0; length <= full.size(); ++length) {
        SCOPED_TRACE(length);
        RobotDef def;
        ReadBytes(full.substr(0, length), def);
        // Bytes out of place may be read as counts, but every record made
        // takes at least one byte of the file.
        EXPECT_LE(def.mObjects.mCount + def.mJoints.mCount + def.mParticles.mCount, static_cast<int32_t>(length));
        for (const RobotJointDef* joint : def.mJoints) {
            EXPECT_LE(joint->mPoses.mCount, static_cast<int32_t>(length / 21 + 2));
            EXPECT_TRUE(joint->mPoses.mCount == 0 || joint->mPoses[0].mName == FastName("basic"));
        }
    }
    // A file that ends right after the name is an empty robot of that name.
    RobotDef def;
    ReadBytes(full.substr(0, 18), def);
    EXPECT_EQ(def.GetName(), "Crab");
    EXPECT_EQ(def.mObjects.mCount, 0);
    EXPECT_EQ(def.mObjects.mCurrent, -1);
    // Half a name: the first eight bytes alone.
    ReadBytes(full.substr(0, 2 + 8 + 3), def);
    EXPECT_EQ(def.GetName(), "Crab");
}

// A robot file is taken whole or not at all: every cut of a file, an empty
// one, random bytes, counts beyond the records and bytes left over are
// refused, and the definition (with its undo history) stays as it was.
TEST(RobotFileTest, EveryCutOrCorruptFileIsRefusedAndTheDefinitionKept) {
    const std::string full = CrabFile();
    auto file = [](const std::string& bytes, ByteStream& stream) {
        stream.mData = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
        std::memcpy(stream.mData, bytes.data(), bytes.size());
        stream.mSize = static_cast<int32_t>(bytes.size());
        stream.mCursor = 0;
    };
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t length = 0; length < full.size(); ++length) cases.push_back({"a cut", full.substr(0, length)});
    std::string random(300, '\0');
    RandomGenerator generator;
    for (char& c : random) c = static_cast<char>(generator.GetInt(256));
    cases.push_back({"random bytes", random});
    Bytes huge;
    huge.B(1).B(3).N("Bad").I(0x7fffffff).B(2).N("only");
    cases.push_back({"an object count beyond the records", huge.mBytes});
    Bytes negative;
    negative.B(1).B(3).N("Bad").I(-5).I(0).I(0).S("").S("").S("");
    cases.push_back({"a negative count", negative.mBytes});
    Bytes later;
    later.B(1).B(4).N("Later").I(0).I(0).I(0).S("").S("").S("");
    cases.push_back({"a later payload version", later.mBytes});
    cases.push_back({"a byte after the notes", full + std::string(1, '\0')});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + " of " + std::to_string(c.second.size()) + " bytes");
        RobotDef def;
        def.mName.SetByString("Kept");
        def.AddObject();
        ASSERT_TRUE(def.CanUndo());
        ByteStream stream;
        file(c.second, stream);
        EXPECT_FALSE(ReadRobotFile(stream, def));
        EXPECT_EQ(def.GetName(), "Kept");
        EXPECT_EQ(def.mObjects.mCount, 1);
        EXPECT_TRUE(def.CanUndo());
    }
    // The whole file, and one of an older payload, read.
    for (const std::string& bytes : {full, CrabFile(1, 2, 2, 2)}) {
        RobotDef def;
        ByteStream stream;
        file(bytes, stream);
        EXPECT_TRUE(ReadRobotFile(stream, def));
        EXPECT_EQ(def.GetName(), "Crab");
        EXPECT_EQ(def.mJoints.mCount, 1);
    }
}

TEST(RobotFileTest, CorruptCountsAndNamesAreRefused) {
    const auto header = [](int32_t objects) {
        Bytes f;
        f.B(1).B(3).N("Bad").I(objects);
        return f;
    };
    RobotDef def;
    // Counts far beyond the data make no more records than the bytes hold.
    Bytes huge = header(0x7fffffff);
    huge.B(2).N("only");
    ReadBytes(huge.mBytes, def);
    EXPECT_EQ(def.mObjects.mCount, 1);
    EXPECT_EQ(def.mObjects[0]->mName, FastName("only"));
    ReadBytes(header(-5).I(1).mBytes, def);  // a negative object count reads none
    EXPECT_EQ(def.mObjects.mCount, 0);
    EXPECT_EQ(def.mJoints.mCount, 0);  // the next count takes the bytes that follow: 1 joint, no data

    // A pose count beyond the data, and a negative one.
    Bytes poses = header(0);
    poses.I(1).B(2).N("j").N("a").F(0).F(0).B(0).N("b").F(0).F(0).B(0).F(0).B(0).B(0).B(1).I(100000000);
    poses.B(1).N("one").F(1.0f);
    ReadBytes(poses.mBytes, def);
    ASSERT_EQ(def.mJoints.mCount, 1);
    EXPECT_EQ(def.mJoints[0]->mPoses.mCount, 2);  // basic in front of the one pose there is
    EXPECT_LE(def.mJoints[0]->mPoses.mCapacity, 2);
    Bytes negative = header(0);
    negative.I(1).B(2).N("j").N("a").F(0).F(0).B(0).N("b").F(0).F(0).B(0).F(0).B(0).B(0).B(1).I(-7);
    ReadBytes(negative.mBytes, def);
    ASSERT_EQ(def.mJoints.mCount, 1);
    EXPECT_EQ(def.mJoints[0]->mPoses.mCount, 1);

    // Script lengths past the end or negative leave the scripts empty.
    Bytes scripts = header(0);
    scripts.I(0).I(0).I(1000).mBytes += "short";
    ReadBytes(scripts.mBytes, def);
    EXPECT_EQ(def.mBuildScript, "");
    Bytes negativeScript = header(0);
    negativeScript.I(0).I(0).I(-1).S("update");
    ReadBytes(negativeScript.mBytes, def);
    EXPECT_EQ(def.mBuildScript, "");
    EXPECT_EQ(def.mUpdateScript, "update");

    // Picture names that leave the texture tree are refused.
    for (const char* name : {"..\\..\\etc\\passwd", "/etc/passwd", "\\x.png", "C:\\x.png", "Toys\\..\\..\\x.png"}) {
        Bytes object = header(1);
        object.B(2).N("o").S(name);
        ReadBytes(object.mBytes, def);
        ASSERT_EQ(def.mObjects.mCount, 1);
        EXPECT_EQ(def.mObjects[0]->mTexture, "") << name;
    }
}

TEST_F(RobotFolderTest, SavingBacksUpTheOldFileFirst) {
    RobotDef def;
    MakeCrab(def);
    EXPECT_FALSE(SaveRobotDefTo(def, mFolder + "missing\\"));
    EXPECT_EQ(def.GetStatusText(), "SAVE FAILED > Crab.robot");
    def.mChanged = true;
    ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
    EXPECT_FALSE(def.mChanged);
    EXPECT_TRUE(Read("Crab.robot") == CrabFile());
    EXPECT_EQ(Backups(), "");  // nothing to back up yet

    // A later save backs up the file it replaces (a robot of its own per
    // attempt, in case a second passes between the clock and the backup).
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::string name = "Crab" + IntToString(attempt);
        def.mName.SetByString(name);
        def.mNotes = "first";
        ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
        const std::string first = Read(name + ".robot");
        const LocalTime before = GetLocalTime();
        def.mNotes = "second";
        ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
        const std::string backup = "backups/" + name + "." + FormatTimeStamp(before) + ".robot";
        if (Read(backup).empty() && FormatTimeStamp(GetLocalTime()) != FormatTimeStamp(before)) continue;
        EXPECT_TRUE(Read(backup) == first) << Backups();
        EXPECT_TRUE(Read(name + ".robot") == WrittenBytes(def));
        break;
    }

    // An unnamed robot saves nothing and says nothing.
    RobotDef unnamed;
    unnamed.ShowStatus("kept");
    EXPECT_FALSE(SaveRobotDefTo(unnamed, mFolder));
    EXPECT_EQ(unnamed.GetStatusText(), "kept");

    // A name with a space lives in a file with %20.
    def.mName.SetByString("Big Spider");
    ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
    RobotDef loaded;
    ASSERT_TRUE(LoadRobotDefFrom(mFolder, "Big%20Spider.robot", loaded));
    EXPECT_EQ(loaded.GetName(), "Big Spider");
}

TEST_F(RobotFolderTest, AFileWhoseBackupCannotBeMadeIsNotReplaced) {
    RobotDef def;
    MakeCrab(def);
    ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
    // The backup that this second's save would make is there with other bytes
    // already (a save a moment ago): the file is kept and the save reported.
    for (int attempt = 0; attempt < 5; ++attempt) {
        Write("Crab.robot", CrabFile());
        const LocalTime before = GetLocalTime();
        const std::string backup = "backups/Crab." + FormatTimeStamp(before) + ".robot";
        Write(backup, "an older version");
        def.mNotes = "changed";
        def.mChanged = true;
        const bool saved = SaveRobotDefTo(def, mFolder);
        if (FormatTimeStamp(GetLocalTime()) != FormatTimeStamp(before)) {
            ASSERT_EQ(std::system(("rm -f '" + mTree.GetPath("Robots/backups") + "'/*").c_str()), 0);
            continue;
        }
        EXPECT_FALSE(saved);
        EXPECT_TRUE(def.mChanged);
        EXPECT_EQ(def.GetStatusText(), "SAVE FAILED (NO BACKUP) > Crab.robot");
        EXPECT_EQ(Read(backup), "an older version");
        // Saving the bytes the file holds already loses nothing and goes ahead.
        def.mNotes = "notes";
        EXPECT_TRUE(Read("Crab.robot") == CrabFile());
        EXPECT_TRUE(SaveRobotDefTo(def, mFolder));
        break;
    }

    // Without a backups folder nothing is replaced either.
    ASSERT_EQ(std::system(("rm -rf '" + mTree.GetPath("Robots/backups") + "'").c_str()), 0);
    def.mNotes = "changed";
    EXPECT_FALSE(SaveRobotDefTo(def, mFolder));
    EXPECT_TRUE(Read("Crab.robot") == CrabFile());
}

TEST_F(RobotFolderTest, AFailedSaveLeavesTheFileAndItsBackupsAsTheyWere) {
    RobotDef def;
    MakeCrab(def);
    ASSERT_TRUE(SaveRobotDefTo(def, mFolder));
    const std::string before = Backups();
    def.mNotes = std::string(4000, 'n');  // the new file outgrows the full disk
    def.mChanged = true;
    {
        FileSizeLimit disk(1000);
        ASSERT_TRUE(disk.IsSet());
        EXPECT_FALSE(SaveRobotDefTo(def, mFolder));
    }
    EXPECT_TRUE(def.mChanged);
    EXPECT_EQ(def.GetStatusText(), "SAVE FAILED > Crab.robot");
    EXPECT_TRUE(Read("Crab.robot") == CrabFile());
    EXPECT_EQ(Backups(), before);
}

TEST_F(RobotFolderTest, LoadingKeepsTheDefinitionWhenTheFileCannotBeRead) {
    RobotDef def;
    MakeCrab(def);
    def.mChanged = true;
    for (const char* name : {"absent.robot", "..\\Robots\\Crab.robot", "\\etc\\passwd", ""}) {
        EXPECT_FALSE(LoadRobotDefFrom(mFolder, name, def)) << name;
        EXPECT_EQ(def.GetName(), "Crab");
        EXPECT_TRUE(def.mChanged);
    }
    // An empty or cut file is refused too.
    Write("empty.robot", "");
    Write("cut.robot", CrabFile().substr(0, 40));
    for (const char* name : {"empty.robot", "cut.robot"}) {
        EXPECT_FALSE(LoadRobotDefFrom(mFolder, name, def)) << name;
        EXPECT_EQ(def.GetName(), "Crab");
        EXPECT_TRUE(def.mChanged);
    }
}

TEST_F(RobotFolderTest, PreviousVersionsAreListedSelectedAndLoaded) {
    for (const char* name : {"Big.2012-10-06--09-05-33.robot", "Big.2012-10-07--10-00-00.robot",
                             "Big2.2012-10-06--09-05-33.robot", "Bigger.robot"})
        Write(std::string("backups/") + name, "");
    RobotDef older;
    MakeCrab(older);
    older.mName.SetByString("Big");
    older.mNotes = "older";
    Write("backups/Big.2012-10-07--10-00-00.robot", WrittenBytes(older));

    RobotDef def;
    def.mName.SetByString("Big");
    def.mSelectedPreviousVersion = 5;
    def.ScanPrevVersionsIn(mFolder);
    ASSERT_EQ(def.mPreviousVersions.mCount, 2);  // Big2's backup is not one of them
    EXPECT_EQ(def.mPreviousVersions[0], "Big.2012-10-06--09-05-33.robot");
    EXPECT_EQ(def.GetPrevVersionSelectedIndex(), 1);  // clamped to the list
    EXPECT_EQ(def.GetPrevVersionsListText(),
              "['2012%2D10%2D06%2D%2D09%2D05%2D33','2012%2D10%2D07%2D%2D10%2D00%2D00']");
    def.SelectPrevVersion(-3);
    EXPECT_EQ(def.GetPrevVersionSelectedIndex(), 0);
    def.SelectPrevVersion(1);
    EXPECT_EQ(def.GetSelectedPrevVersionFileIn(mFolder), "Big.2012-10-07--10-00-00.robot");

    def.AddObject();
    ASSERT_TRUE(LoadRobotDefPrevVersionFrom(mFolder, def));
    EXPECT_EQ(def.mNotes, "older");
    EXPECT_TRUE(def.GetChanged());
    EXPECT_FALSE(def.CanUndo());
    EXPECT_EQ(def.mUndoSnapshots.mCount, 0);

    RobotDef none;
    none.mName.SetByString("Nobody");
    none.mChanged = false;
    EXPECT_EQ(none.GetSelectedPrevVersionFileIn(mFolder), "");
    EXPECT_FALSE(LoadRobotDefPrevVersionFrom(mFolder, none));
    EXPECT_FALSE(none.GetChanged());
}
