/*
 * Runs the path, listing, scan, backup and copy functions against real folders under /tmp. The
 * fixture builds each tree with native calls and forward slashes, while the functions under test
 * get backslash paths made from mRoot, so both path forms must lead to the same files. Results
 * come back as arrays, which are joined into one string so that a single comparison covers content
 * and order. Backup names carry the local time to the second, so those tests read the clock before
 * and after the call.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/files.h"
#include "foundation/os_files.h"
#include "foundation/os_time.h"

using namespace ZRK;

namespace {

// A temporary folder tree under /tmp, removed again at the end of the test.
class TempTree : public ::testing::Test {
protected:
    std::string mNative;  // "/tmp/zrk-files-XXXXXX"
    std::string mRoot;    // the same in engine form, without a trailing backslash

    void SetUp() override {
        // mkdtemp writes the chosen name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/zrk-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        mNative = pattern;
        mRoot = FromNativePath(mNative);
    }
    void TearDown() override {
        // FTW_DEPTH visits the contents before their folder, because std::remove only deletes a
        // folder that is empty. FTW_PHYS keeps the walk from following symbolic links out of the
        // tree. A nonzero result from the callback would end the walk early.
        nftw(
            mNative.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    void MakeFolder(const std::string& relative) {
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(mkdir((mNative + "/" + relative).c_str(), 0777), 0) << relative;
    }
    void MakeFile(const std::string& relative, const std::string& content = "x") {
        // Opening for output empties an existing file, which lets the backup tests rewrite their
        // source with new content.
        std::ofstream out(mNative + "/" + relative, std::ios::binary);
        out << content;
        ASSERT_TRUE(out.good()) << relative;
    }
    std::string ReadFile(const std::string& relative) {
        // A file that cannot be opened reads as an empty string, so a comparison with expected
        // text fails without a separate check.
        std::ifstream in(mNative + "/" + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // The names in a folder of the tree, in listing order.
    std::string Listing(const std::string& relative) {
        FolderListing listing;
        // For the root itself relative is empty and the path gets two backslashes in a row; the
        // listings of the root rely on that being accepted.
        SearchFolder(mRoot + "\\" + relative + "\\*.*", listing);
        std::string names;
        for (int32_t i = 0; i < listing.mNames.mCount; ++i) {
            if (listing.mNames[i] == "." || listing.mNames[i] == "..") continue;
            names += (names.empty() ? "" : " ") + listing.mNames[i];
        }
        return names;
    }
};

// An empty list and a list with one empty entry both give "", so tests that must tell them apart
// also check mCount.
std::string Joined(const StringArray& list) {
    std::string text;
    for (int32_t i = 0; i < list.mCount; ++i) text += (i ? "|" : "") + list[i];
    return text;
}

std::string Stamp(const LocalTime& t) { return FormatTimeStamp(t); }

// Compares at the resolution of the stamp, which is what decides whether two backups get the same
// name.
bool SameSecond(const LocalTime& a, const LocalTime& b) { return Stamp(a) == Stamp(b); }

}  // namespace

TEST(Files, PathHelpers) {
    const struct {
        const char* path;
        const char* directory;
        const char* name;
    } kPaths[] = {{"x.png", "", "x.png"},
                  {"a\\b\\c.txt", "a\\b\\", "c.txt"},
                  {"..\\Textures\\", "..\\Textures\\", ""},
                  {"\\", "\\", ""},
                  {"", "", ""}};
    // The directory keeps its last backslash, so directory plus name gives the path back in each
    // case.
    for (const auto& c : kPaths) {
        EXPECT_EQ(GetFileDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(GetFileName(c.path), c.name) << c.path;
    }
    const struct {
        const char* name;
        const char* extension;
        const char* base;
    } kNames[] = {{"c.tar.gz", "gz", "c.tar"},
                  {"spider1.robot", "robot", "spider1"},
                  {"notes", "notes", "notes"},
                  {".hidden", "hidden", ""},
                  {"end.", "", "end"},
                  {"", "", ""}};
    // Both functions cut at the last full stop. Without one, the whole name serves as extension
    // and as base, as "notes" shows.
    for (const auto& c : kNames) {
        EXPECT_EQ(GetFileExtension(c.name), c.extension) << c.name;
        EXPECT_EQ(RemoveFileExtension(c.name), c.base) << c.name;
    }
}

TEST(Files, TimeStamp) {
    EXPECT_EQ(FormatTimeStamp(LocalTime{2012, 10, 6, 9, 5, 33}), "2012-10-06--09-05-33");
    // Fields are padded with zeros to a fixed width, so 987 becomes 0987. The 60 in the next case
    // passes through without being carried into the minute.
    EXPECT_EQ(FormatTimeStamp(LocalTime{987, 1, 31, 0, 0, 0}), "0987-01-31--00-00-00");
    EXPECT_EQ(FormatTimeStamp(LocalTime{2030, 12, 1, 23, 59, 60}), "2030-12-01--23-59-60");
}

TEST(Files, ModuleAndDataDirectories) {
    // The test program lives in <build>/tests/, so the data directory is <build>\.
    std::string path = GetModulePath();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path[0], '\\');
    EXPECT_EQ(path.find('/'), std::string::npos);
    EXPECT_EQ(GetFileName(path), "zrk_tests_foundation");
    EXPECT_EQ(GetModuleDirectory() + GetFileName(path), path);
    EXPECT_EQ(GetDataDirectory() + "tests\\" + GetFileName(path), path);
    struct stat info;
    EXPECT_EQ(stat(ToNativePath(path).c_str(), &info), 0);
}

TEST(Files, FilePatterns) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } kCases[] = {{"a.png", "*.*", true},      {"noext", "*.*", true},     {"..", "*.*", true},
                  {"a.png", "*.png", true},    {"A.PNG", "*.png", true},   {"a.png.bak", "*.png", false},
                  {"a.jpeg", "*.jpg", false},  {"a.jpg", "*.jpeg", false}, {"toy1.png", "toy?.png", true},
                  {"toy12.png", "toy?.png", false}, {"x", "*", true},      {"", "*", true},
                  {"spider1.robot", "*.robot", true}, {"png", "*.png", false}};
    // Case is ignored and the pattern must cover the whole name, so "a.png.bak" fails "*.png". The
    // pattern "*.*" also accepts names without a full stop, while "*.png" does demand one and
    // rejects "png".
    for (const auto& c : kCases) EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(TempTree, ListingsAreSortedByName) {
    MakeFile("zeta.png");
    MakeFile("Beta.png");
    MakeFile("alpha.png");
    MakeFile("_under.png");
    MakeFolder("Mid");
    // The order fits a comparison of upper-cased names: '_' (0x5F) comes after 'Z' (0x5A) but
    // before 'a' (0x61), so lower-casing would have put _under.png first.
    EXPECT_EQ(Listing(""), "alpha.png Beta.png Mid zeta.png _under.png");

    StringArray files;
    Array<FileTime> times;
    // The prefix is put in front of each name as it stands, and times gets one entry per file. Mid
    // is missing from the result because it is a folder.
    ListFiles(mRoot, "*.PNG", "pre\\", files, &times);
    EXPECT_EQ(Joined(files), "pre\\alpha.png|pre\\Beta.png|pre\\zeta.png|pre\\_under.png");
    EXPECT_EQ(times.mCount, files.mCount);

    // Sub-folders go in at the given index, keeping their order.
    MakeFolder("Aux");
    StringArray folders;
    folders.Add("first");
    folders.Add("last");
    // Index 1 puts the new entries between "first" and "last"; the -1 in the later call appends
    // them.
    ListSubdirectories(mRoot + "\\", "*.*", folders, 1);
    EXPECT_EQ(Joined(folders), "first|" + mRoot + "\\Aux|" + mRoot + "\\Mid|last");
    ListSubdirectories(mRoot, "M*", folders, -1);
    EXPECT_EQ(folders[folders.mCount - 1], mRoot + "\\Mid");

    // Nothing to list: no entries and no error.
    StringArray none;
    ListFiles("", "*.*", "", none);
    ListFiles(mRoot + "\\missing", "*.*", "", none);
    ListSubdirectories("", "*.*", none, -1);
    ListSubdirectories(mRoot + "\\missing", "*.*", none, -1);
    EXPECT_EQ(none.mCount, 0);
}

TEST_F(TempTree, ScanFolderTree) {
    MakeFile("top.png");
    MakeFolder("C");
    MakeFolder("A");
    MakeFolder("A/B");
    MakeFile("A/a2.PNG");
    MakeFile("A/a1.png");
    MakeFile("A/notes.txt");
    MakeFile("A/B/b.jpg");
    MakeFile("C/c.png");
    MakeFile("C/c.jpeg");
    MakeFolder("C/pic.png");  // a folder is never listed as a file

    StringArray masks;
    masks.Add("*.png");
    masks.Add("*.jpg");
    masks.Add("*.jpeg");
    FolderScan scan;
    // With false as the last argument the root's own files are left out, so top.png does not
    // appear. Folder names are relative to the root, and each parent comes right before its
    // sub-folders.
    ScanFolderTree(masks, scan, mRoot, false);
    EXPECT_EQ(Joined(scan.mFolders), "A|A\\B|C|C\\pic.png");
    // Within a folder the order of the masks comes before the order of names: c.png precedes
    // c.jpeg because "*.png" was added first.
    EXPECT_EQ(Joined(scan.mFiles), "A\\a1.png|A\\a2.PNG|A\\B\\b.jpg|C\\c.png|C\\c.jpeg");
    ASSERT_EQ(scan.mRanges.mCount, 4);
    // One range per entry of mFolders, with mLast one past the end: A owns files 0 and 1, A\B owns
    // file 2, C owns 3 and 4, and C\pic.png has the empty range 5 to 5.
    const FileRange kRanges[] = {{0, 2}, {2, 3}, {3, 5}, {5, 5}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scan.mRanges[i].mFirst, kRanges[i].mFirst) << i;
        EXPECT_EQ(scan.mRanges[i].mLast, kRanges[i].mLast) << i;
    }
    EXPECT_EQ(scan.mTimes.mCount, scan.mFiles.mCount);

    // A rescan of an unchanged tree gives the same times; a touched file differs.
    FolderScan before = scan;
    EXPECT_EQ(Joined(before.mFiles), Joined(scan.mFiles));
    // Access and modification time, both set to a moment far in the past, so the new time cannot
    // match the one from creating the file. Only index 2, A\B\b.jpg, may differ afterwards.
    timespec stamps[2] = {{1000000000, 5}, {1000000000, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, (mNative + "/A/B/b.jpg").c_str(), stamps, 0), 0);
    ScanFolderTree(masks, scan, mRoot, false);
    ASSERT_EQ(scan.mFiles.mCount, 5);
    for (int i = 0; i < 5; ++i) {
        if (i == 2)
            EXPECT_NE(scan.mTimes[i], before.mTimes[i]);
        else
            EXPECT_EQ(scan.mTimes[i], before.mTimes[i]) << i;
    }

    // The same root with a trailing backslash gives the same scan.
    FolderScan slash;
    ScanFolderTree(masks, slash, mRoot + "\\", false);
    EXPECT_EQ(Joined(slash.mFolders), Joined(scan.mFolders));
    EXPECT_EQ(Joined(slash.mFiles), Joined(scan.mFiles));

    // Root only: the root's own files, and nothing of the folders below it.
    ScanFolderTree(masks, scan, mRoot, true);
    EXPECT_EQ(Joined(scan.mFolders), "");
    // The root is listed as one folder with an empty name, which the joined text alone would not
    // show.
    ASSERT_EQ(scan.mFolders.mCount, 1);
    EXPECT_EQ(Joined(scan.mFiles), "top.png");
    ASSERT_EQ(scan.mRanges.mCount, 1);
    EXPECT_EQ(scan.mRanges[0].mFirst, 0);
    EXPECT_EQ(scan.mRanges[0].mLast, 1);
}

TEST_F(TempTree, ScanEdgeCases) {
    StringArray masks;
    masks.Add("*.png");
    masks.Add("*.*");  // overlapping masks: a file is listed once per mask
    MakeFile("only.png");
    FolderScan scan;
    ScanFolderTree(masks, scan, mRoot, false);  // pictures but no sub-folders
    EXPECT_EQ(scan.mFolders.mCount, 0);
    EXPECT_EQ(scan.mFiles.mCount, 0);
    EXPECT_EQ(scan.mRanges.mCount, 0);

    ScanFolderTree(masks, scan, mRoot, true);
    EXPECT_EQ(Joined(scan.mFiles), "only.png|only.png");

    // The scan still holds two files from the call above, so the zero counts also prove that old
    // results are cleared.
    ScanFolderTree(masks, scan, mRoot + "\\missing", false);
    EXPECT_EQ(scan.mFolders.mCount + scan.mFiles.mCount + scan.mTimes.mCount, 0);
    ScanFolderTree(masks, scan, mRoot + "\\missing", true);
    EXPECT_EQ(scan.mFiles.mCount, 0);
}

TEST_F(TempTree, BackupFile) {
    MakeFolder("Robots");
    MakeFolder("Robots/backups");
    MakeFile("Robots/spider1.robot", "first");
    std::string path = mRoot + "\\Robots\\spider1.robot";

    // Two backups within one second: the second copy fails and the first stays.
    std::string expected;
    // The clock may move to the next second between the calls, and then the backups get different
    // names. An attempt counts only if t0 and t1 give the same stamp; otherwise its backups are
    // removed and it is repeated, up to five times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        LocalTime t0 = GetLocalTime();
        MakeFile("Robots/spider1.robot", "first");
        std::string made;
        const bool first = BackupFile(path, &made);
        MakeFile("Robots/spider1.robot", "second");
        const bool second = BackupFile(path);
        MakeFile("Robots/spider1.robot", "first");
        const bool again = BackupFile(path);  // the backup there holds these bytes
        MakeFile("Robots/spider1.robot", "second");
        LocalTime t1 = GetLocalTime();
        if (SameSecond(t0, t1)) {
            expected = "spider1." + Stamp(t0) + ".robot";
            EXPECT_TRUE(first);
            EXPECT_EQ(made, mRoot + "\\Robots\\backups\\" + expected);
            // The backup of this second exists with other content, so it is kept and the call
            // fails. The third call succeeds because the source again equals that backup.
            EXPECT_FALSE(second);
            EXPECT_TRUE(again);
            break;
        }
        for (const std::string& name : {Stamp(t0), Stamp(t1)})
            std::remove((mNative + "/Robots/backups/spider1." + name + ".robot").c_str());
    }
    // Still empty if each attempt ran across a change of second.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Listing("Robots\\backups"), expected);
    EXPECT_EQ(ReadFile("Robots/backups/" + expected), "first");
    EXPECT_EQ(ReadFile("Robots/spider1.robot"), "second");
}

TEST_F(TempTree, BackupFileEdgeCases) {
    // A name without a full stop is both base and extension.
    MakeFolder("backups");
    MakeFile("notes", "n");
    LocalTime t0 = GetLocalTime();
    BackupFile(mRoot + "\\notes");
    LocalTime t1 = GetLocalTime();
    std::string listed = Listing("backups");
    // The backup may have been named on either side of a change of second, so both stamps are
    // accepted here and no retry is needed.
    EXPECT_TRUE(listed == "notes." + Stamp(t0) + ".notes" || listed == "notes." + Stamp(t1) + ".notes") << listed;

    // A missing source, or no backups folder: nothing is made, nothing created.
    EXPECT_FALSE(BackupFile(mRoot + "\\absent.robot"));
    EXPECT_EQ(Listing("backups"), listed);
    MakeFolder("Scenes");
    MakeFile("Scenes/Scene01.zrs", "s");
    EXPECT_FALSE(BackupFile(mRoot + "\\Scenes\\Scene01.zrs"));
    EXPECT_EQ(Listing("Scenes"), "Scene01.zrs");
}

TEST_F(TempTree, CopyDeleteAndCreateFolder) {
    // The length is given because the content starts with a zero byte, which would otherwise end
    // the string at once. The copy must carry such bytes through.
    MakeFile("a.bin", std::string("\0\1\2", 3));
    MakeFile("b.bin", "keep");
    EXPECT_TRUE(CopyFileNoOverwrite(mRoot + "\\a.bin", mRoot + "\\c.bin"));
    EXPECT_EQ(ReadFile("c.bin"), std::string("\0\1\2", 3));
    EXPECT_FALSE(CopyFileNoOverwrite(mRoot + "\\a.bin", mRoot + "\\b.bin"));
    EXPECT_EQ(ReadFile("b.bin"), "keep");
    EXPECT_FALSE(CopyFileNoOverwrite(mRoot + "\\none.bin", mRoot + "\\d.bin"));
    EXPECT_FALSE(CopyFileNoOverwrite(mRoot, mRoot + "\\e.bin"));  // a folder is not copied
    // Neither d.bin nor e.bin is listed: a failed copy leaves no empty target behind.
    EXPECT_EQ(Listing(""), "a.bin b.bin c.bin");

    EXPECT_TRUE(CreateFolder(mRoot + "\\New"));
    EXPECT_FALSE(CreateFolder(mRoot + "\\New"));
    // Only the last folder of a path is created, so a missing parent makes the call fail.
    EXPECT_FALSE(CreateFolder(mRoot + "\\No\\Parent"));
    EXPECT_TRUE(DeleteFile(mRoot + "\\c.bin"));
    EXPECT_FALSE(DeleteFile(mRoot + "\\c.bin"));
    EXPECT_EQ(Listing(""), "a.bin b.bin New");
}
