// The robot library: the scan of the robots folder, selection, and deleting
// the selected robot with its thumbnail after its backup.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "foundation/os_files.h"
#include "robots/robot_library.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;
using ZRK::test::TempDataTree;

namespace {

// Gives each test a Robots folder with an empty backups folder inside. mFolder is that folder as
// FromNativePath writes it, the form the library takes and the tests extend with backslashes;
// Write and Exists work on native paths.
class RobotLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTree.IsValid());
        ASSERT_EQ(mkdir(mTree.GetPath("Robots").c_str(), 0777), 0);
        ASSERT_EQ(mkdir(mTree.GetPath("Robots/backups").c_str(), 0777), 0);
        mFolder = FromNativePath(mTree.GetPath("Robots"));
    }
    void Write(const std::string& relative, const std::string& bytes = "robot") {
        std::ofstream out(mTree.GetPath("Robots/" + relative), std::ios::binary);
        out << bytes;
    }
    bool Exists(const std::string& relative) {
        struct stat info;
        return stat(mTree.GetPath("Robots/" + relative).c_str(), &info) == 0;
    }
    // Puts a semicolon after each name, so one comparison checks the names, their number and their
    // order; an empty list gives an empty string.
    static std::string Files(const RobotLibrary& library) {
        std::string names;
        for (int32_t i = 0; i < library.mFiles.mCount; ++i) names += library.mFiles[i] + ";";
        return names;
    }
    TempDataTree mTree;
    std::string mFolder;
    // Taken before a test body builds a library, since building one points gRobotLibrary at it.
    // The libraries are locals of the test bodies, so without the restore the global could be left
    // pointing at a dead object.
    RobotLibrary* mSaved = gRobotLibrary;
    ~RobotLibraryTest() override { gRobotLibrary = mSaved; }
};

}  // namespace

TEST_F(RobotLibraryTest, ListsTheFolderAndSelectsTheFirstFile) {
    Write("b.robot");
    Write("a.robot");
    Write("a.robot.png");
    Write("notes.txt");
    Write("backups/a.2012-10-06--09-05-33.robot");
    RobotLibrary library(mFolder);
    EXPECT_EQ(gRobotLibrary, &library);
    EXPECT_EQ(library.mFolder, mFolder);
    EXPECT_EQ(Files(library), "a.robot;b.robot;");  // the backups are not listed
    EXPECT_EQ(library.mSelected, "a.robot");

    EXPECT_FALSE(library.Select("c.robot"));
    EXPECT_EQ(library.mSelected, "a.robot");
    EXPECT_TRUE(library.Select("b.robot"));
    EXPECT_EQ(library.mSelected, "b.robot");

    // A new file appears on a rescan; the selection stays.
    Write("c.robot");
    library.Rescan();
    EXPECT_EQ(Files(library), "a.robot;b.robot;c.robot;");
    EXPECT_EQ(library.mSelected, "b.robot");

    // A folder that does not exist gives an empty list and no selection, which leaves nothing to
    // delete.
    RobotLibrary missing(mFolder + "\\absent");
    EXPECT_EQ(missing.mFiles.mCount, 0);
    EXPECT_EQ(missing.mSelected, "");
    EXPECT_FALSE(missing.DeleteSelected());
}

TEST_F(RobotLibraryTest, DeletingKeepsTheRobotAsAPreviousVersion) {
    Write("spider.robot", "legs");
    Write("spider.robot.png", "picture");
    RobotLibrary library(mFolder);
    ASSERT_EQ(library.mSelected, "spider.robot");
    EXPECT_TRUE(library.DeleteSelected());
    EXPECT_FALSE(Exists("spider.robot"));
    EXPECT_FALSE(Exists("spider.robot.png"));
    // The list and the selection wait for the next rescan.
    EXPECT_EQ(Files(library), "spider.robot;");
    EXPECT_EQ(library.mSelected, "spider.robot");
    StringArray backups(1);
    // The backup's name has more text between the stem and the extension, so it is found by
    // pattern. SetUp left the folder empty, so the single match comes from the delete.
    ListFiles(mFolder + "\\backups", "spider.*.robot", "", backups);
    ASSERT_EQ(backups.mCount, 1);
    std::ifstream in(mTree.GetPath("Robots/backups/" + backups[0]), std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "legs");
    // With nothing left to select, the rescan keeps the old name, so the next delete has a name
    // but no file and fails.
    library.Rescan();
    EXPECT_EQ(library.mFiles.mCount, 0);
    EXPECT_EQ(library.mSelected, "spider.robot");
    EXPECT_FALSE(library.DeleteSelected());  // already gone

    // Without a place for the backup nothing is deleted.
    Write("crab.robot", "claws");
    Write("crab.robot.png", "picture");
    ASSERT_EQ(std::system(("rm -rf '" + mTree.GetPath("Robots/backups") + "'").c_str()), 0);
    // crab.robot was written after the last scan, and Select takes only listed names.
    library.Rescan();
    ASSERT_TRUE(library.Select("crab.robot"));
    EXPECT_FALSE(library.DeleteSelected());
    EXPECT_TRUE(Exists("crab.robot"));
    EXPECT_TRUE(Exists("crab.robot.png"));
}
