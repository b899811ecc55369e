// The robot editor window's contents, read back from the command list: which
// of the preview robot's batches each editing mode shows, the view stretched
// over the window and clipped to it, the buttons, and the pose timeline's
// marks, play-head and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/edit_window.h"
#include "editor/edit_window_manager.h"
#include "render/renderer.h"
#include "robots/robot.h"
#include "scene/joint.h"
#include "scene/scene.h"
#include "render/texture_library.h"
#include "scene/toy.h"
#include "tests/render/command_reader.h"
#include "tests/support/editor_textures.h"
#include "tests/support/robot_def_parts.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

constexpr int32_t kW = 1000;
constexpr int32_t kH = 680;
const ColorRGBA kWhite(255, 255, 255, 255);

// A batch of one line between the two points.
void FillLine(DrawBatch& batch, VectorF a, VectorF b) {
    const VectorF points[2] = {a, b};
    const ColorRGBA colours[2] = {kWhite, kWhite};
    ASSERT_TRUE(batch.SetPointsAndColours(kPrimitiveLines, points, 2, colours, 2));
}

// A preview toy round the position with every batch the robot editor shows.
void MakePreviewToy(Toy& toy, Texture* picture, const char* name, VectorF at, bool master) {
    toy.mName.SetByString(name);
    toy.mPosition = at;
    toy.mMaster = master ? 1 : 0;
    ASSERT_TRUE(toy.mBatches[kToyBatchSprite].BuildRectQuad(picture, kWhite, at.mX - 20, at.mY - 20, at.mX + 20,
                                                            at.mY + 20));
    FillLine(toy.mBatches[kToyBatchPoints], at - VectorF(20, 20), at + VectorF(20, 20));
    FillLine(toy.mBatches[kToyBatchMeshEdges], at - VectorF(20, -20), at + VectorF(20, -20));
    toy.BuildPositionMarker();
}

// The robot editor window on the renderer's screen with a preview robot of
// three toys (the first a master) and two joints, built from a definition
// whose objects carry the toys' names.
class RobotEditorDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mTextures.IsValid());
        mSavedRenderer = gRenderer;
        mRenderer.reset(new Renderer());
        mRenderer->mWindowWidth = kW;
        mRenderer->mWindowHeight = kH;
        mRenderer->mWindowWidthF = static_cast<float>(kW);
        mRenderer->mWindowHeightF = static_cast<float>(kH);

        mWindow = mManager.mWindows.AddNew();
        mWindow->mNative = 1;
        ASSERT_TRUE(mWindow->Create(true, kEditWindowRobotEditor, "ROBOT EDITOR (F7)", VectorI(450, 256),
                                    VectorF(300, 120)));
        mWindow->mVisible = 1;
        mManager.mAllHidden = false;

        const char* names[3] = {"body", "leg", "arm"};
        for (int i = 0; i < 3; ++i) {
            MakePreviewToy(mToys[i], mTextures.Library().GetLoadedTexture("Editor\\white.png"), names[i], VectorF(-60.0f + 60.0f * static_cast<float>(i), 0), i == 0);
            mRobot.AddToy(&mToys[i]);
            mScene.mEditedRobotDef.mObjects.AddNew()->mName.SetByString(names[i]);
        }
        for (int j = 0; j < 2; ++j) {
            FillLine(mJoints[j].mJointLinesBatch, VectorF(-40.0f + 60.0f * static_cast<float>(j), -5),
                     VectorF(-20.0f + 60.0f * static_cast<float>(j), 5));
            mRobot.AddJoint(&mJoints[j]);
        }
        mScene.mEditedRobotDef.mObjects.mCurrent = 2;  // "arm"
        mScene.mPreviewRobot = &mRobot;
    }
    void TearDown() override {
        mRobot.Clear();
        mRenderer.reset();
        gRenderer = mSavedRenderer;
    }

    // The commands of the window drawn alone over an empty screen.
    std::vector<DecodedCommand> Draw() {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        mRenderer->SetCamera(RectF(0, 0, kW, kH), 0.0f);
        mRenderer->DrawEditWindow(mWindow, mScene, 255);
        return Decode(mRenderer->mCommandList);
    }
    // For every draw command, the arrays it drew from.
    static std::vector<const void*> Drawn(const std::vector<DecodedCommand>& commands) {
        std::vector<const void*> drawn;
        const void* arrays = nullptr;
        for (const DecodedCommand& c : commands) {
            if (c.mOpcode == kCmdSetArrays) arrays = c.Pointer(0);
            if (c.mOpcode == kCmdDrawElements || c.mOpcode == kCmdDrawArraysWire) drawn.push_back(arrays);
        }
        return drawn;
    }
    static int Times(const std::vector<const void*>& drawn, const DrawBatch& batch) {
        int n = 0;
        for (const void* record : drawn) n += batch.mRecord && record == batch.mRecord;
        return n;
    }
    // The cameras set, in order, each with the number of draws before it.
    struct CameraAt {
        RectF mRect;
        size_t mDrawsBefore;
    };
    static std::vector<CameraAt> Cameras(const std::vector<DecodedCommand>& commands) {
        std::vector<CameraAt> cameras;
        size_t draws = 0;
        for (const DecodedCommand& c : commands) {
            if (c.mOpcode == kCmdDrawElements || c.mOpcode == kCmdDrawArraysWire) ++draws;
            if (c.mOpcode == kCmdSetCamera)
                cameras.push_back({RectF(c.Float(0), c.Float(4), c.Float(8), c.Float(12)), draws});
        }
        return cameras;
    }
    RobotJointDef* AddJointWithPoses(int poses) {
        RobotJointDef* joint = mScene.mEditedRobotDef.mJoints.AddNew();
        ZRK::test::AddNumberedPoses(*joint, poses);
        return joint;
    }
    DrawBatch& Batch(int32_t which) { return mWindow->mBatches[which]; }

    EditorTextures mTextures;
    EditWindowManager mManager;
    EditWindow* mWindow = nullptr;
    Scene mScene;
    Toy mToys[3];
    Joint mJoints[2];
    Robot mRobot;
    std::unique_ptr<Renderer> mRenderer;
    Renderer* mSavedRenderer = nullptr;
};

}  // namespace

TEST_F(RobotEditorDrawTest, EachModeShowsItsOverlaysOfThePreview) {
    const struct {
        int mMode;
        bool mObjects;     // mRobotBuilderObjects
        int mPoints[3];    // how often each toy's outline is drawn
        bool mMarker;      // the master's position marker
        bool mJoints;
    } cases[] = {
        {0, false, {0, 0, 1}, true, false},  // the selected object highlighted, markers on
        {2, false, {0, 0, 1}, false, false},
        {1, false, {0, 0, 0}, false, true},  // every joint, no highlight
        {1, true, {1, 1, 1}, false, true},
        {0, true, {1, 1, 1}, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mMode);
        mScene.mRobotEditorEditingWhat = static_cast<uint8_t>(c.mMode);
        mScene.mDrawOptions.mRobotBuilderObjects = c.mObjects;
        const std::vector<const void*> drawn = Drawn(Draw());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Times(drawn, mToys[i].mBatches[kToyBatchSprite]), 1);
            EXPECT_EQ(Times(drawn, mToys[i].mBatches[kToyBatchPoints]), c.mPoints[i]) << i;
            EXPECT_EQ(Times(drawn, mToys[i].mBatches[kToyBatchMeshEdges]), 0);
        }
        EXPECT_EQ(Times(drawn, mToys[0].mBatches[kToyBatchPositionMarker]), c.mMarker ? 1 : 0);
        EXPECT_EQ(Times(drawn, mToys[1].mBatches[kToyBatchPositionMarker]), 0);
        for (const Joint& joint : mJoints) EXPECT_EQ(Times(drawn, joint.mJointLinesBatch), c.mJoints ? 1 : 0);
        // The highlighted outline lies on top of the others.
        if (c.mObjects && c.mMode != 1) {
            const auto at = [&](const DrawBatch& b) {
                return std::find(drawn.begin(), drawn.end(), b.mRecord) - drawn.begin();
            };
            EXPECT_GT(at(mToys[2].mBatches[kToyBatchPoints]), at(mToys[0].mBatches[kToyBatchPoints]));
            EXPECT_GT(at(mToys[2].mBatches[kToyBatchPoints]), at(mToys[1].mBatches[kToyBatchPoints]));
        }
    }
}

TEST_F(RobotEditorDrawTest, TheHighlightFollowsTheSelectedObjectsNameNotItsIndex) {
    // The preview lacks the definition's first object: "arm" is toy 2 but object 3.
    ASSERT_TRUE(mScene.mEditedRobotDef.mObjects.InsertAt(0, new RobotObjectDef()));
    mScene.mEditedRobotDef.mObjects[0]->mName.SetByString("lost");
    mScene.mEditedRobotDef.mObjects.mCurrent = 3;
    const std::vector<const void*> drawn = Drawn(Draw());
    EXPECT_EQ(Times(drawn, mToys[2].mBatches[kToyBatchPoints]), 1);
    EXPECT_EQ(Times(drawn, mToys[0].mBatches[kToyBatchPoints]), 0);
}

TEST_F(RobotEditorDrawTest, TheViewFillsTheWindowClippedToItAndTheFrameComesAfter) {
    mScene.mDrawOptions.mRobotBuilderGrid = true;
    const std::vector<DecodedCommand> commands = Draw();
    std::vector<std::vector<int32_t>> scissors;
    size_t draws = 0, drawsAtOn = 0, drawsAtOff = 0;
    for (const DecodedCommand& c : commands) {
        if (c.mOpcode == kCmdDrawElements || c.mOpcode == kCmdDrawArraysWire) ++draws;
        if (c.mOpcode != kCmdScissor) continue;
        scissors.push_back({c.Int(0), c.Int(4), c.Int(8), c.Int(12)});
        (scissors.size() == 1 ? drawsAtOn : drawsAtOff) = draws;
    }
    // Window rows 120..376 are rows 304..560 from the bottom of the 680-row screen.
    ASSERT_EQ(scissors.size(), 2u);
    EXPECT_EQ(scissors[0], (std::vector<int32_t>{300, 304, 450, 256}));
    EXPECT_EQ(scissors[1], (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(drawsAtOn, 1u);  // only the background before clipping
    const std::vector<const void*> drawn = Drawn(commands);
    ASSERT_EQ(drawn.size(), draws);
    EXPECT_EQ(drawn[0], Batch(kEditBatchRobotBackground).mRecord);
    EXPECT_EQ(drawn[1], Batch(kEditBatchRobotGrid).mRecord);
    // The frame and the title are drawn unclipped, after the contents.
    EXPECT_EQ(draws - drawsAtOff, 2u);
    EXPECT_EQ(drawn[draws - 2], Batch(kEditBatchFrame).mRecord);

    // The camera of the grid and the robot shows the window camera's view
    // exactly in the window's rectangle, and the last camera is the screen's.
    const std::vector<CameraAt> cameras = Cameras(commands);
    const CameraAt* world = nullptr;
    for (const CameraAt& camera : cameras)
        if (camera.mDrawsBefore == 1) world = &camera;
    ASSERT_NE(world, nullptr);
    const RectF view = mWindow->mCamera.GetViewRect();
    const RectF r = world->mRect;
    const auto toScreen = [&](VectorF p) {
        return VectorF((p.mX - r.mP1.mX) / (r.mP2.mX - r.mP1.mX) * kW, (p.mY - r.mP1.mY) / (r.mP2.mY - r.mP1.mY) * kH);
    };
    const VectorF topLeft = toScreen(view.mP1), bottomRight = toScreen(view.mP2);
    EXPECT_NEAR(topLeft.mX, 300, 0.05f);
    EXPECT_NEAR(topLeft.mY, 120, 0.05f);
    EXPECT_NEAR(bottomRight.mX, 750, 0.05f);
    EXPECT_NEAR(bottomRight.mY, 376, 0.05f);
    EXPECT_EQ(mWindow->mCamera.mViewWidth, 450);
    EXPECT_EQ(mWindow->mCamera.mViewHeight, 256);
    EXPECT_FLOAT_EQ(cameras.back().mRect.mP2.mX, kW);
    EXPECT_FLOAT_EQ(cameras.back().mRect.mP2.mY, kH);
}

TEST_F(RobotEditorDrawTest, AWindowWithoutAreaDrawsNoContentsAndNoClipping) {
    mWindow->mWidth = 0;
    const std::vector<DecodedCommand> commands = Draw();
    for (const DecodedCommand& c : commands) EXPECT_NE(c.mOpcode, kCmdScissor);
    EXPECT_EQ(Times(Drawn(commands), mToys[0].mBatches[kToyBatchSprite]), 0);
}

TEST_F(RobotEditorDrawTest, WithoutAPreviewTheBackgroundButtonsAndCaptionsAreDrawn) {
    mScene.mPreviewRobot = nullptr;
    mScene.mRobotEditorEditingWhat = 1;
    DrawBatch& captions = mScene.mBatches[kSceneBatchRobotEditorCaptions];
    ASSERT_TRUE(captions.BuildText("EDITING JOINTS", 8, kWhite, 134, 10));
    const std::vector<const void*> drawn = Drawn(Draw());
    EXPECT_EQ(Times(drawn, Batch(kEditBatchRobotBackground)), 1);
    EXPECT_EQ(Times(drawn, captions), 1);
    // Each button shows one of its two pictures: the first for the mode that is on.
    const int shown[6] = {0, 1, 1, 0, 0, 1};
    for (int b = 0; b < 6; ++b) EXPECT_EQ(Times(drawn, Batch(kEditBatchButton1Normal + b)), shown[b]) << b;
    for (int32_t b : {kEditBatchTimelineTrack, kEditBatchTimelinePoseMark, kEditBatchTimelinePlayHead})
        EXPECT_EQ(Times(drawn, Batch(b)), 0);
    EXPECT_EQ(Times(drawn, mToys[0].mBatches[kToyBatchSprite]), 0);
}

TEST_F(RobotEditorDrawTest, TheTimelineShowsAMarkPerPoseAtLeastTwoAndTheNamesOfThePoses) {
    mScene.mRobotEditorEditingWhat = 2;
    const RectF timeline = GetPoseTimelineRect(450, 256);  // (30, 211) to (420, 246)
    const struct {
        int mPoses;  // -1: no joint
        int mMarks;
        int mLabelGlyphs;
    } cases[] = {{-1, 2, 0}, {0, 2, 0}, {1, 2, 5}, {4, 4, 5 + 3 * 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mPoses);
        mScene.mEditedRobotDef.mJoints.Clear();
        if (c.mPoses >= 0) AddJointWithPoses(c.mPoses);
        const std::vector<DecodedCommand> commands = Draw();
        const std::vector<const void*> drawn = Drawn(commands);
        EXPECT_EQ(Times(drawn, Batch(kEditBatchTimelineTrack)), 1);
        EXPECT_EQ(Times(drawn, Batch(kEditBatchTimelinePoseMark)), c.mMarks);
        EXPECT_EQ(Times(drawn, Batch(kEditBatchTimelinePlayHead)), 1);
        EXPECT_EQ(Batch(kEditBatchTimelineLabel).mVertices.mCount, 4 * c.mLabelGlyphs);

        // The marks stand at both ends and evenly between, placed by moving
        // the window-relative camera (-300, -120, 700, 560).
        std::vector<float> markX;
        const std::vector<CameraAt> cameras = Cameras(commands);
        for (size_t i = 0; i + 1 < cameras.size(); ++i)
            if (Times(std::vector<const void*>(drawn.begin() + static_cast<long>(cameras[i].mDrawsBefore),
                                               drawn.begin() + static_cast<long>(cameras[i + 1].mDrawsBefore)),
                      Batch(kEditBatchTimelinePoseMark)) > 0)
                markX.push_back(-300.0f - cameras[i].mRect.mP1.mX);
        ASSERT_EQ(markX.size(), static_cast<size_t>(c.mMarks));
        EXPECT_FLOAT_EQ(markX.front(), timeline.mP1.mX - 1);
        EXPECT_FLOAT_EQ(markX.back(), timeline.mP2.mX - 1);
    }
}

TEST_F(RobotEditorDrawTest, PoseNamesInsideTheAnimatedRangeAreYellowUnlessItIsTheWholeList) {
    mScene.mRobotEditorEditingWhat = 2;
    RobotDef& def = mScene.mEditedRobotDef;
    AddJointWithPoses(4);  // basic, pose1, pose2, pose3
    // The first glyph's colour of each name: "basic" has 5 glyphs, the others 5.
    const auto nameColours = [&]() {
        std::vector<int> blue;
        const DrawBatch& label = Batch(kEditBatchTimelineLabel);
        for (int k = 0; k < 4; ++k) blue.push_back(label.mColors[4 * 5 * k].mBlue);
        return blue;
    };
    def.SetAnimFromPose("pose1");
    def.SetAnimToPose("pose2");
    Draw();
    EXPECT_EQ(nameColours(), (std::vector<int>{255, 0, 0, 255}));
    def.SetAnimFromPose("basic");
    def.SetAnimToPose("pose3");
    Draw();
    EXPECT_EQ(nameColours(), (std::vector<int>{255, 255, 255, 255}));
}
