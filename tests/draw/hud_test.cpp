// The texts written over the game view, read back from the scene's text
// records: the HUD and its log panel, the statistics overlay beside the toys
// and joints, the messages and the robot editor's captions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/hud.h"
#include "foundation/profiler.h"
#include "foundation/text.h"
#include "render/batch_builders.h"
#include "render/texture_library.h"
#include "scene/scene.h"
#include "scene/toy.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

// Compares all four channels, so a text in the right hue with the wrong alpha still counts as
// different.
bool SameColor(const ColorRGBA& a, const ColorRGBA& b) {
    return a.mRed == b.mRed && a.mGreen == b.mGreen && a.mBlue == b.mBlue && a.mAlpha == b.mAlpha;
}

// A scene with the font and the crate picture, default layers and a camera
// at the origin with a 320 x 200 view: the world origin is at pixel (160, 100).
class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The font has to be among the pictures, because the glyph test looks its texture up by
        // name and expects the HUD batch to use it.
        ASSERT_TRUE(mWorld.UsePictures({kFontTextureName, kCratePicture}));
        Scene& scene = S();
        scene.mLayers.ResetDefaults();
        scene.mCamera.mPosition = VectorF(0, 0);
        scene.mCamera.mScale = VectorF(1, 1);
        scene.mCamera.mZoom = 1.0f;
        scene.mCamera.SetViewSize(320, 200);
        // Refreshes the visible rectangles after the camera's position, scale, zoom and view size
        // are set, since they are worked out for the camera as it stands at the call.
        scene.UpdateVisibleRects();
        // The profiler is a global that outlives the fixture, so the frame rate is kept here and
        // put back in TearDown; otherwise the 60 that one test writes would leak into later tests.
        mSavedFps = gProfiler->mItems[kProfilerFpsRendered].AsInt();
    }
    void TearDown() override { gProfiler->SetInt(kProfilerFpsRendered, mSavedFps); }

    Scene& S() { return mWorld.mScene; }
    // The batch number picks both the text records and, in mBatches, the vertices built from them,
    // so one constant serves for reading either side.
    const TextRecords& Texts(int32_t batch) { return S().mTexts[batch]; }
    std::vector<std::string> TextsOf(int32_t batch) {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < Texts(batch).GetCount(); ++i) texts.push_back(Texts(batch).GetText(i));
        return texts;
    }
    // The index of the first record with the text, -1 when there is none.
    int32_t Find(int32_t batch, const std::string& text) {
        // Only an exact match counts, and of equal texts the first is returned, so a check through
        // this helper says nothing about later duplicates.
        for (int32_t i = 0; i < Texts(batch).GetCount(); ++i)
            if (Texts(batch).GetText(i) == text) return i;
        return -1;
    }
    void ExpectText(int32_t batch, const std::string& text, VectorF at, float size, const ColorRGBA& color,
                    bool centreX = false) {
        // Finds the record by its text and then compares position, size, colour and centring. The
        // ASSERT leaves only this helper when the text is missing, which keeps -1 from being used
        // as an index; the calling test goes on.
        const int32_t i = Find(batch, text);
        ASSERT_GE(i, 0) << text;
        const TextRecord& record = Texts(batch)[i];
        EXPECT_FLOAT_EQ(record.mPosition.mX, at.mX) << text;
        EXPECT_FLOAT_EQ(record.mPosition.mY, at.mY) << text;
        EXPECT_EQ(record.mSize, size) << text;
        EXPECT_TRUE(SameColor(record.mColor, color)) << text;
        // The default of false is a check too: a text placed by its left edge must not carry the
        // centring flag, even where its position was worked out to look centred.
        EXPECT_EQ(record.mCentreX, centreX ? 1 : 0) << text;
    }
    Toy* AddCrate(VectorF position) { return mWorld.AddToy(kCratePicture, position); }
    // The window pixel of a world point of the physics layer, truncated.
    VectorF Pixel(VectorF world) {
        // The unit point is a fraction of the view, so it is multiplied by the 320 x 200 set in
        // SetUp; a change of the view size there must be repeated here. The world origin gives
        // (0.5, 0.5) and so pixel (160, 100). The cast drops the fraction towards zero, and a
        // rounded pixel would differ from the expected label positions.
        const VectorF unit = S().mLayers.LayerToUnitPoint(0, world);
        return VectorF(static_cast<float>(static_cast<int32_t>(unit.mX * 320.0f)),
                       static_cast<float>(static_cast<int32_t>(unit.mY * 200.0f)));
    }
    void EditMode() { S().mCamera.mGameMode = 0; }

    ToyWorld mWorld;
    int32_t mSavedFps = 0;
};

const int32_t kHud = kSceneBatchHudText;
const int32_t kOverlay = kSceneBatchStatisticsOverlay;
const int32_t kMessages = kSceneBatchStatusMessages;

}  // namespace

TEST_F(HudTest, GameModeShowsTheModeTheKeysAndTheFrameRateAsGlyphs) {
    gProfiler->SetInt(kProfilerFpsRendered, 60);
    S().DrawHud();
    // Compared as a whole list, so an extra line, a missing one or a changed order fails as well
    // as a wrong text.
    const std::vector<std::string> want = {"GAME MODE",
                                           "F1: HELP",
                                           "F2: GAME MODE / EDIT MODE",
                                           "FPS: 60",
                                           "ROBOT CONTROL:",
                                           "W,S,A,D,SPACE BAR,ENTER & MOUSE",
                                           "SELECT NEXT, PREVIOUS ROBOT: E,Q",
                                           "F9: RESET LEVEL"};
    EXPECT_EQ(TextsOf(kHud), want);
    ExpectText(kHud, "GAME MODE", VectorF(15, 15), 12, kHudGreen);
    ExpectText(kHud, "FPS: 60", VectorF(15, 59), 8, kHudWhite);
    // From here the key lines are 12 pixels apart: the heading at 79 and the third line after it
    // at 79 + 3 * 12 = 115.
    ExpectText(kHud, "ROBOT CONTROL:", VectorF(15, 79), 8, kHudGreen);
    ExpectText(kHud, "F9: RESET LEVEL", VectorF(15, 115), 8, kHudWhite);

    // Every visible character became one glyph quad of the font.
    size_t glyphs = 0;
    // Spaces move the pen but make no quad, so they are left out: "GAME MODE" has nine characters,
    // eight glyphs and therefore 32 vertices.
    for (const std::string& text : want)
        for (char c : text) glyphs += c != ' ';
    const DrawBatch& batch = S().mBatches[kHud];
    EXPECT_EQ(batch.mTexture, gTextureLibrary->FindTexture(kFontTextureName));
    EXPECT_EQ(batch.mVertices.mCount, static_cast<int32_t>(4 * glyphs));
    // The first vertex is on the left edge of the first glyph, and vertex 2 is on its bottom edge:
    // 15 + 12 = 27.
    EXPECT_EQ(batch.mVertices[0].mX, 15.0f);
    EXPECT_EQ(batch.mVertices[2].mY, 27.0f);  // the 12-pixel "G"
}

TEST_F(HudTest, EditModeShowsItsKeysTheScenarioKeysAndPausedCentred) {
    EditMode();
    // With 2 the general edit keys show in white and the scenario keys are absent; 10 turns the
    // heading yellow, and 9 brings the scenario keys.
    S().mEditState.mEditWhat = 2;
    S().DrawHud();
    ExpectText(kHud, "EDIT MODE", VectorF(15, 15), 12, kHudYellow);
    ExpectText(kHud, "edit what keys: 0..9", VectorF(15, 79), 8, kHudWhite);
    EXPECT_EQ(Find(kHud, "ROBOT CONTROL:"), -1);
    EXPECT_EQ(Find(kHud, "SCENARIO EDITING FUNCTION KEYS:"), -1);

    S().mEditState.mEditWhat = 10;
    S().DrawHud();
    ExpectText(kHud, "edit what keys: 0..9", VectorF(15, 79), 8, kHudYellow);

    S().mEditState.mEditWhat = 9;
    S().mPaused = 1;
    S().DrawHud();
    ExpectText(kHud, "SCENARIO EDITING FUNCTION KEYS:", VectorF(15, 107), 8, kHudYellow);
    ExpectText(kHud, "I: SET SELECTED ROBOT START POSITION AT MOUSE POS", VectorF(15, 159), 8, kHudWhite);
    ExpectText(kHud, "F8: OPEN ROBOT LIBRARY", VectorF(15, 171), 8, kHudWhite);
    // PAUSED has 6 glyphs of 12 pixels, 72 in all, so its left edge is 36 left of the middle; 0.3
    // of the view height puts it at 60. The line below uses an offset of 74, although half of its
    // 19 characters of 8 pixels is 76, so a computed centre would not match this expectation.
    ExpectText(kHud, "PAUSED", VectorF(160 - 36, 0.3f * 200), 12, kHudWhite);
    ExpectText(kHud, "(press P to resume)", VectorF(160 - 74, 0.3f * 200 + 16), 8, kHudWhite);
}

TEST_F(HudTest, TheLogPanelStartsBelowTheGameKeysOrInPlaceOfTheEditKeys) {
    // A known value for one listed item, so that its line can be spelled out in full below instead
    // of being taken from FormatLine.
    gProfiler->SetInt(kProfilerToysCount, 7);
    S().mLogPanelShown = 1;
    for (uint8_t gameMode : {1, 0}) {
        SCOPED_TRACE(gameMode ? "game mode" : "edit mode");
        S().mCamera.mGameMode = gameMode;
        // In edit mode 9 would bring up the scenario keys, as the edit mode test shows, so their
        // absence below proves that the panel takes their place.
        S().mEditState.mEditWhat = 9;
        S().DrawHud();
        // In edit mode the panel starts at 79, exactly where the heading of the edit keys stands
        // without it; in game mode it starts below the last key line at 115.
        const float top = gameMode ? 147.0f : 79.0f;
        // The number of records before the panel depends on the mode, so every later index is
        // counted from its title.
        const int32_t first = Find(kHud, "LOG  (CTRL+F1)");
        ASSERT_GE(first, 0);
        ExpectText(kHud, "LOG  (CTRL+F1)", VectorF(15, top), 8, kHudRed);
        EXPECT_EQ(Find(kHud, "edit what keys: 0..9"), -1);
        EXPECT_EQ(Find(kHud, "SCENARIO EDITING FUNCTION KEYS:"), -1);

        // 68 lines, ten pixels apart, white after the title.
        const TextRecords& texts = Texts(kHud);
        // Counting from the title to the end of the list also proves that nothing is written after
        // the panel.
        ASSERT_EQ(texts.GetCount() - first, 68);
        for (int32_t line = 0; line < 68; ++line) {
            const TextRecord& record = texts[first + line];
            EXPECT_FLOAT_EQ(record.mPosition.mY, top + 10.0f * line) << line;
            EXPECT_EQ(record.mPosition.mX, 15.0f);
            if (line > 0) EXPECT_TRUE(SameColor(record.mColor, kHudWhite)) << line;
        }
        EXPECT_EQ(texts.GetText(first + 1), "");
        EXPECT_EQ(texts.GetText(first + 2), gProfiler->FormatLine(1, 0));
        // The indent is taken out of the width: one space and 34 columns, two spaces and 33, or no
        // indent and 35. All values therefore end in the same column whatever the indent.
        EXPECT_EQ(texts.GetText(first + 11), " " + gProfiler->FormatLine(11, 34));
        EXPECT_EQ(texts.GetText(first + 18), " " + gProfiler->FormatLine(15, 34));
        EXPECT_EQ(texts.GetText(first + 19), "  " + gProfiler->FormatLine(19, 33));
        // Eleven characters of label, 23 spaces and one digit make the 35 columns.
        EXPECT_EQ(texts.GetText(first + 41), "toys count:" + std::string(23, ' ') + "7");
        EXPECT_EQ(texts.GetText(first + 67), gProfiler->FormatLine(42, 35));
        // Items 0, 10 and 39 are not listed; every value that fits ends in column 35.
        for (int32_t line = 7; line < 68; ++line) {
            const std::string text = texts.GetText(first + line);
            for (const char* absent : {"NULL ITEM!", "lights playtime", "toys contacts count"})
                EXPECT_EQ(text.find(absent), std::string::npos) << text;
            // Two spaces after the colon mark a line that was padded to the column. Lines without
            // that gap, such as one whose value takes up the room, are not measured.
            if (!text.empty() && text.find(":  ") != std::string::npos) EXPECT_EQ(text.size(), 35u) << text;
        }
    }
}

TEST_F(HudTest, AReplayShowsItsDeterminismVerdict) {
    S().DrawHud();
    EXPECT_EQ(Find(kHud, "PLAYING A RECORDING NOW"), -1);
    // The determinism flag is not touched before this draw, so the check also relies on a new
    // scene starting with a good verdict.
    S().mReplaying = 1;
    S().DrawHud();
    ExpectText(kHud, "PLAYING A RECORDING NOW", VectorF(600, 10), 8, kHudGreen);
    ExpectText(kHud, "DETERMINISM OK", VectorF(600, 20), 8, kHudGreen);
    S().mDeterminismOK = 0;
    S().DrawHud();
    ExpectText(kHud, "DETERMINISM CORRUPTED", VectorF(600, 20), 8, kHudRed);
    // The old verdict is gone although nothing here cleared it: each DrawHud replaces the records
    // of the one before.
    EXPECT_EQ(Find(kHud, "DETERMINISM OK"), -1);
}

TEST_F(HudTest, OverlayKindsZeroAndNineAndGameModeWriteNothingNorATitleWithoutToys) {
    EditMode();
    // Covers the kinds that have a title; without a toy even the title is left out.
    for (int32_t kind = 1; kind <= 8; ++kind) {
        S().DrawPhysicsOverlays(kind);
        EXPECT_EQ(Texts(kOverlay).GetCount(), 0) << "no toys, kind " << kind;
    }
    Toy* toy = AddCrate(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    const struct {
        uint8_t mGameMode;
        int32_t mKind;
        int32_t mTexts;
    } cases[] = {{0, 0, 0}, {0, 9, 0}, {0, 5, 0}, {0, 1, 2}, {1, 1, 0}, {1, 3, 0}, {1, 6, 0}};
    // The same crate is present in every case, and the case expecting 2 (a title and one value)
    // proves that it can be labelled. The game mode case right after it also shows that the call
    // empties the list, since those two records have to disappear. Kind 5 gives nothing because
    // there is no joint.
    for (const auto& c : cases) {
        S().mCamera.mGameMode = c.mGameMode;
        S().DrawPhysicsOverlays(c.mKind);
        EXPECT_EQ(Texts(kOverlay).GetCount(), c.mTexts) << "game mode " << int(c.mGameMode) << " kind " << c.mKind;
    }
}

TEST_F(HudTest, OverlayValuesStandAtTheToysWithTheChosenDecimals) {
    EditMode();
    Toy* toy = AddCrate(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    const struct {
        int32_t mKind;
        // Points into the crate itself, so each case overwrites the very field that its overlay
        // reads. No physics step runs between the write and the draw, so the value stays as
        // written.
        float* mField;
        float mValue;
        int32_t mDecimals;
        const char* mTitle;
        ColorRGBA mColor;
        const char* mText;
    } cases[] = {
        {1, &toy->mMass, 2.9f, 0, "OBJECT WEIGHTS", kHudGreen, "2"},
        {1, &toy->mMass, 3.0f, 2, "OBJECT WEIGHTS", kHudGreen, "3.00"},
        {2, &toy->mArea, -6.5f, 1, "OBJECT AREAS", kHudYellow, "-6.5"},
        {7, &toy->mMesh.mDeformedHowMuch, 0.25f, 3, "DEFORMED HOW MUCH", kHudBlue, "0.250"},
        {8, &toy->mInertia, 12345.678f, 0, "MOMENT OF INERTIA", kHudGreen, "12345"},
    };
    for (const auto& c : cases) {
        *c.mField = c.mValue;
        S().mOverlayDecimals = c.mDecimals;
        S().DrawPhysicsOverlays(c.mKind);
        // Title and value only, in every round, so the texts of the previous case were dropped.
        ASSERT_EQ(Texts(kOverlay).GetCount(), 2) << c.mText;
        // The title's left edge is at the middle of the view, 160, without the centring flag; the
        // value is at the pixel of the crate at the world origin.
        ExpectText(kOverlay, c.mTitle, VectorF(160, 30), 12, c.mColor);
        ExpectText(kOverlay, c.mText, VectorF(160, 100), 8, c.mColor);
    }

    // Velocities: the two components, and the spin ten pixels below.
    toy->mVelocity = VectorF(1.5f, -2.25f);
    toy->mAngularVelocity = 0.5f;
    S().mOverlayDecimals = 2;
    S().DrawPhysicsOverlays(6);
    ExpectText(kOverlay, "1.50, -2.25", VectorF(160, 100), 8, kHudBlue);
    ExpectText(kOverlay, "0.50 RAD", VectorF(160, 110), 8, kHudViolet);

    // Far outside the view, however far, the toy has no label; the title stays.
    for (float x : {700.0f, -1e30f, 1e30f}) {
        // Coordinates near 1e30 do not fit a 32-bit integer, and converting such a float is
        // undefined in C++. A label this far out therefore has to be rejected before its pixel
        // position is truncated.
        toy->mPosition = VectorF(x, 0);
        S().DrawPhysicsOverlays(1);
        EXPECT_EQ(TextsOf(kOverlay), std::vector<std::string>({"OBJECT WEIGHTS"})) << x;
    }
}

TEST_F(HudTest, ImpulseLabelsSkipContactsOfPointsTheToyDoesNotHave) {
    EditMode();
    Toy* toy = AddCrate(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    const int32_t n = toy->mWorldPoints.mCount;
    // Makes sure that index 1, the only one meant to produce a label, is a real outline point.
    ASSERT_GT(n, 4);
    ContactRecord contact = {};
    // Contacts left from creating the crate would add labels of their own, so both lists start
    // empty.
    toy->mPointContacts.Empty();
    toy->mLineContacts.Empty();
    // Of the four indices only 1 is inside 0..n-1: -1 is below it, n is just past the end and 1 <<
    // 30 is far beyond. All carry the impulse (3, 4) of length 5, so a single "5" means that three
    // were skipped.
    for (int32_t index : {-1, 1, n, 1 << 30}) {
        contact.mPointIndex = index;
        contact.mImpulse = VectorF(3, 4);
        toy->mPointContacts.Add(contact);
    }
    // A line contact is labelled at its own point and not at an outline point. The record still
    // holds the index 1 << 30 from the loop, and its "2" must appear all the same.
    contact.mPoint = VectorF(10, 20);
    contact.mImpulse = VectorF(0, 2);
    toy->mLineContacts.Add(contact);
    S().DrawPhysicsOverlays(3);
    ASSERT_EQ(TextsOf(kOverlay), std::vector<std::string>({"IMPULSES", "5", "2"}));
    ExpectText(kOverlay, "5", Pixel(toy->mWorldPoints[1]), 8, kHudBlue);
    ExpectText(kOverlay, "2", Pixel(VectorF(10, 20)), 8, kHudCyan);
}

// More outline points than line contacts (here none): each point whose deform
// motion passes the threshold shows 100 times its length.
TEST_F(HudTest, PenetrationSpringsShowTheDeformMotionOfEveryPointOverTheThreshold) {
    EditMode();
    Toy* toy = AddCrate(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    const int32_t n = toy->mWorldPoints.mCount;
    // The loop below writes one motion per outline point, so the two arrays must have the same
    // length.
    ASSERT_EQ(toy->mDeformMotion.mCount, n);
    toy->mLineContacts.Empty();
    for (int32_t i = 0; i < n; ++i)
        toy->mDeformMotion[i] = i % 3 == 0 ? VectorF(0, 0.0625f) : VectorF(0.0000625f, 0);
    S().mOverlayDecimals = 2;
    S().DrawPhysicsOverlays(4);
    // Every third point, starting with 0, is over the threshold, so this is n / 3 rounded up: with
    // n = 8 the points 0, 3 and 6 give (8 + 2) / 3 = 3.
    const int32_t over = (n + 2) / 3;
    ASSERT_EQ(Texts(kOverlay).GetCount(), 1 + over);
    ExpectText(kOverlay, "PENETRATION SPRINGS", VectorF(160, 30), 12, kHudRed);
    for (int32_t k = 0; k < over; ++k) {
        // Record 0 is the title, so label k is record 1 + k and belongs to outline point 3 * k.
        const TextRecord& label = Texts(kOverlay)[1 + k];
        // 100 * 0.0625 is exactly 6.25 in binary floating point, so cutting off digits cannot turn
        // it into 6.24.
        EXPECT_EQ(Texts(kOverlay).GetText(1 + k), "6.25");
        EXPECT_TRUE(SameColor(label.mColor, kHudRed));
        EXPECT_EQ(label.mPosition.mX, Pixel(toy->mWorldPoints[3 * k]).mX);
        EXPECT_EQ(label.mPosition.mY, Pixel(toy->mWorldPoints[3 * k]).mY);
    }
    // A deform motion array shorter than the outline is read only as far as it goes.
    toy->mDeformMotion.mCount = 1;
    S().DrawPhysicsOverlays(4);
    // The title and the label of point 0, which is the one entry still counted and is over the
    // threshold.
    EXPECT_EQ(Texts(kOverlay).GetCount(), 2);
    // Only the count was lowered and the entries are still there, so setting it back restores the
    // array.
    toy->mDeformMotion.mCount = n;
}

TEST_F(HudTest, JointLabelsStandAtAnchorAWithTheConstraintsLength) {
    EditMode();
    Toy* toy = AddCrate(VectorF(0, 0));
    ASSERT_NE(toy, nullptr);
    S().DrawPhysicsOverlays(5);
    EXPECT_EQ(Texts(kOverlay).GetCount(), 0);  // toys but no joint: no title
    // The second toy is null, so a joint that holds a single toy must be labelled as well.
    Joint* joint = S().AddJointBetweenToys(toy, VectorF(20, 10), nullptr, FastName(), nullptr, VectorF(20, 10), false,
                                           false, false);
    ASSERT_NE(joint, nullptr);
    // The label is the length of this vector, the root of 9 + 16 = 5, so the sign of a component
    // does not matter.
    joint->mConstraint = VectorF(-3, 4);
    S().DrawPhysicsOverlays(5);
    ASSERT_EQ(TextsOf(kOverlay), std::vector<std::string>({"JOINTS", "5"}));
    ExpectText(kOverlay, "JOINTS", VectorF(160, 30), 12, kHudCyan);
    ExpectText(kOverlay, "5", Pixel(VectorF(20, 10)), 8, kHudCyan);
}

TEST_F(HudTest, TheSavedMessageShowsForItsCountOfUpdatesThenStaysHidden) {
    // Zero starts the count, and DrawMessages itself moves it on, so the loop below needs no other
    // call. Its 260 rounds go well past the end of the count, to catch a message that comes back.
    S().mSceneSavedCounter = 0;  // a scene save
    int shown = 0;
    for (int update = 0; update < 260; ++update) {
        S().DrawMessages(false);
        const int32_t yellow = Find(kMessages, "SCENE HAVE BEEN SAVED");
        if (yellow < 0) continue;
        ++shown;
        ASSERT_EQ(Texts(kMessages).GetCount(), 2);
        // The shadow comes first in the list so that the yellow text, two pixels further left, is
        // drawn over it.
        const TextRecord& shadow = Texts(kMessages)[0];
        const TextRecord& text = Texts(kMessages)[1];
        // The text's 21 characters of 12 pixels are 252 wide, half of which is 126; the shadow is
        // two pixels to the right of that. In this low view its y is 60 - 68 = -8, above the top
        // edge, and the record keeps the value unchanged.
        EXPECT_FLOAT_EQ(shadow.mPosition.mX, 160 - 124);
        EXPECT_FLOAT_EQ(shadow.mPosition.mY, 0.3f * 200 - 68);
        EXPECT_EQ(shadow.mColor.mRed, 60);
        EXPECT_FLOAT_EQ(text.mPosition.mX, 160 - 126);
        EXPECT_TRUE(SameColor(text.mColor, kHudYellow));
        EXPECT_EQ(text.mSize, 12.0f);
    }
    // The counter takes 200 steps but the text shows in 199 updates. It then rests at 200 for the
    // remaining calls, which is what keeps the message hidden.
    EXPECT_EQ(shown, 199);
    EXPECT_EQ(S().mSceneSavedCounter, 200u);
}

TEST_F(HudTest, MessagesKeepWhatTheFrameAppendedBeforeThemAndTheEditHints) {
    EditMode();
    // StartMessages has to come before the frame's own texts. After it the next DrawMessages adds
    // to the list instead of clearing it, so the recording text below survives.
    S().StartMessages();
    S().AppendText(kMessages, "RECORDING NOT SAVED", VectorF(160, 60), 8, kHudRed, true);
    S().mRobotControlWhileEditing = 1;
    S().DrawMessages(true);
    EXPECT_EQ(TextsOf(kMessages), std::vector<std::string>({"RECORDING NOT SAVED",
                                                            "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE",
                                                            "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2 or "
                                                            "BACKQUOTE)"}));
    ExpectText(kMessages, "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE", VectorF(160, 20), 8, kHudYellow,
               true);
    ExpectText(kMessages, "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2 or BACKQUOTE)", VectorF(160, 40), 8,
               kHudYellow, true);
    // The centred hint's first glyph follows the 17 glyphs of the first text,
    // its 55 characters of 8 pixels centred on the middle.
    const DrawBatch& batch = S().mBatches[kMessages];
    ASSERT_GT(batch.mVertices.mCount, 4 * 17);
    // Spaces count for the width but not for the quads: the first text is 19 characters wide,
    // starting at 160 - 76 = 84, yet has only 17 glyphs. The next text's vertices therefore start
    // at 4 * 17.
    EXPECT_EQ(batch.mVertices[0].mX, 160.0f - 19 * 4);
    EXPECT_EQ(batch.mVertices[4 * 17].mX, 160.0f - 55 * 4);
    EXPECT_EQ(batch.mVertices[4 * 17].mY, 20.0f);

    // A frame that appended nothing before: the messages start afresh, nothing piles up.
    S().mRobotControlWhileEditing = 0;
    S().DrawMessages(false);
    EXPECT_EQ(Texts(kMessages).GetCount(), 0);
    // Drawn twice without StartMessages between, as in two successive frames; one record at the
    // end means that the second call replaced the first hint.
    S().DrawMessages(true);
    S().DrawMessages(true);
    EXPECT_EQ(Texts(kMessages).GetCount(), 1);
    // The hint belongs to edit mode, so game mode leaves it out even when the caller asks for it.
    S().mCamera.mGameMode = 1;
    S().DrawMessages(true);
    EXPECT_EQ(Texts(kMessages).GetCount(), 0);
}

TEST_F(HudTest, TheRobotEditorCaptionsFollowItsEditingMode) {
    // The calls below rely on a newly added object or joint being the selected one, since the
    // setters take no index.
    RobotDef& def = S().mEditedRobotDef;
    def.AddObject();
    def.ObjectSetName("body");
    def.AddJoint();
    def.JointSetName("knee");
    def.JointSetAngle(0.5f);
    // 0.5 radians are 28.64789 degrees, and the four decimals are cut off to 28.6478 where
    // rounding would give 28.6479. The assertion on the literal keeps a wrong pose angle from
    // going unnoticed, as the expected captions are built from the same getter.
    const std::string angle = " ( " + FloatToString(4, def.GetSelectedPoseAngle() * 57.29578f, true) + " )";
    ASSERT_EQ(angle, " ( 28.6478 )");
    const struct {
        uint8_t mMode;
        const char* mTitle;
        std::string mDetail;
    } cases[] = {
        {0, "EDITING OBJECTS", "selected object: body"},
        {1, "EDITING JOINTS", "selected joint: knee" + angle},
        {2, "EDITING POSES", "object: body  joint: knee" + angle},
    };
    const int32_t captions = kSceneBatchRobotEditorCaptions;
    for (const auto& c : cases) {
        S().mRobotEditorEditingWhat = c.mMode;
        S().DrawRobotEditorOverlay(VectorF(600, 400));
        EXPECT_EQ(TextsOf(captions), std::vector<std::string>({c.mTitle, c.mDetail}));
        // The captions have a fixed left edge, whatever the size passed in; only the status line
        // below depends on it.
        ExpectText(captions, c.mTitle, VectorF(134, 10), 8, kHudWhite);
        ExpectText(captions, c.mDetail, VectorF(134, 26), 8, kHudWhite);
    }
    def.ShowStatus("ROBOT SAVED");
    S().DrawRobotEditorOverlay(VectorF(600, 400));
    // The status is added to the captions and centred on half of the width passed in, 600 / 2 =
    // 300, and not on the 320 pixel view of the fixture.
    ExpectText(captions, "ROBOT SAVED", VectorF(300, 45), 8, kHudYellow, true);
}
