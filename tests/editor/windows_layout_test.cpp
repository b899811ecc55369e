#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "editor/edit_window_manager.h"
#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "tests/support/editor_textures.h"
#include "tests/support/fake_html_engine.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

class WindowsLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        ASSERT_TRUE(mTree.IsValid());
        mManager.mWebCore = new test::FakeHtmlCore();
        mManager.CreateEditorWindows(1000, 680);
        ASSERT_EQ(mManager.mWindows.mCount, 18);
        mPath = FromNativePath(mTree.GetPath("windows_layout_3.zrk"));
    }

    EditWindow& Window(int32_t i) { return *mManager.mWindows[i]; }
    std::vector<int32_t> Rect(int32_t i) {
        return {Window(i).mX, Window(i).mY, Window(i).mWidth, Window(i).mHeight};
    }
    // A layout file of the entries, cut to `size` bytes when given.
    void WriteLayout(const std::vector<std::vector<int32_t>>& entries, int32_t count, size_t size = SIZE_MAX) {
        ByteStream stream;
        stream.WriteByte(1);
        stream.WriteInt(count);
        for (const auto& e : entries)
            for (int32_t v : e) stream.WriteInt(v);
        ASSERT_TRUE(WriteFileReplacing(mPath, stream.mData, std::min<size_t>(size, stream.mCursor)));
    }

    test::EditorTextures mTextures;
    test::TempDataTree mTree;
    EditWindowManager mManager;
    std::string mPath;
};

TEST_F(WindowsLayoutTest, SavedLayoutPutsTheWindowsBack) {
    ASSERT_TRUE(mManager.SaveWindowsLayout(mPath));
    ByteStream saved;
    ASSERT_TRUE(saved.LoadFromFile(mPath));
    EXPECT_EQ(saved.mSize, 1 + 4 + 18 * 16);
    std::vector<std::vector<int32_t>> before;
    for (int32_t i = 0; i < 18; ++i) before.push_back(Rect(i));

    Window(0).Move(-30, 40);
    Window(11).Resize(100, 50, 7, 9, false);
    Window(17).Maximize();
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(Rect(i), before[i]) << i;
    // Only its place changed: still maximised. A size change clears it.
    EXPECT_TRUE(Window(17).mMaximized);
    Window(17).Resize(10, 0, 0, 0, true);
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    EXPECT_FALSE(Window(17).mMaximized);
    EXPECT_FALSE(mManager.LoadWindowsLayout(FromNativePath(mTree.GetPath("windows_layout_9.zrk"))));
}

TEST_F(WindowsLayoutTest, SizeLimitsStillLetTheWindowMove) {
    // Window 0 is 256 wide: a width of 100 is raised to 256, its size stays,
    // and it still goes to the entry's place.
    const std::vector<int32_t> first = Rect(0);
    WriteLayout({{20, 30, 100, first[3]}, {40, 50, 300, 200}}, 2);
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    EXPECT_EQ(Rect(0), (std::vector<int32_t>{20, 30, 256, first[3]}));
    EXPECT_EQ(Rect(1), (std::vector<int32_t>{40, 50, 300, 200}));
    // Windows beyond the file's count keep their place.
    EXPECT_EQ(Window(2).mX, first[0]);
}

TEST_F(WindowsLayoutTest, EntriesCutShortAndBeyondTheWindowsAreIgnored) {
    std::vector<std::vector<int32_t>> entries;
    for (int32_t i = 0; i < 20; ++i) entries.push_back({10 + i, 20 + i, 300 + i, 200 + i});
    std::vector<std::vector<int32_t>> before;
    for (int32_t i = 0; i < 18; ++i) before.push_back(Rect(i));
    // Cut inside entry 3 (after its x and y): entries 0 to 2 apply, the rest do not.
    for (size_t cut : {5u + 16 * 3 + 8, 5u + 16 * 3 + 15, 5u + 16 * 3 + 1}) {
        for (int32_t i = 0; i < 18; ++i) {
            Window(i).Resize(before[i][2] - Window(i).mWidth, before[i][3] - Window(i).mHeight, 0, 0, false);
            Window(i).Move(before[i][0] - Window(i).mX, before[i][1] - Window(i).mY);
        }
        WriteLayout(entries, 20, cut);
        ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Rect(i), entries[i]) << cut;
        for (int32_t i = 3; i < 18; ++i) EXPECT_EQ(Rect(i), before[i]) << cut << " " << i;
    }
    // A count larger than the file, and more entries than windows.
    WriteLayout(entries, 0x7fffffff);
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(Rect(i), entries[i]);
    // Only the version byte, or a negative count: nothing moves.
    WriteLayout({}, -5);
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    WriteLayout({}, 0, 1);
    ASSERT_TRUE(mManager.LoadWindowsLayout(mPath));
    for (int32_t i = 0; i < 18; ++i) EXPECT_EQ(Rect(i), entries[i]);
}

}  // namespace
