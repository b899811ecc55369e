#include <gtest/gtest.h>

#include <cmath>

#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/scene.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::kCratePicture;

namespace {

class SceneSelection : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mWorld.UsePictures({kCratePicture})); }

    // A crate (80 x 80 pixels, its origin at the picture's corner).
    Toy* Crate(VectorF position) {
        Toy* toy = mWorld.AddToy(kCratePicture, position);
        EXPECT_NE(toy, nullptr);
        return toy;
    }
    // A world joint whose anchor on A sits at the toy's origin.
    Joint* Pin(Toy* toy) {
        return mScene.AddJointBetweenToys(toy, VectorF(0, 0), nullptr, FastName("pin"), nullptr, toy->mPosition, false,
                                          false, false);
    }

    test::ToyWorld mWorld;
    Scene& mScene = mWorld.mScene;
};

}  // namespace

TEST_F(SceneSelection, TheLaterOfOverlappingToysIsPicked) {
    Toy* first = Crate(VectorF(0, 0));
    Toy* second = Crate(VectorF(30, 0));
    ASSERT_EQ(mScene.mToys.GetCount(), 2);
    mScene.mToys.mToys.mCurrent = 0;
    mScene.mBuilderToySelection = 1;
    // A point inside both: the later toy, which is drawn on top.
    const VectorF both(15, 0);
    ASSERT_TRUE(first->mMesh.ContainsPoint(first->WorldToLocal(both)));
    ASSERT_TRUE(second->mMesh.ContainsPoint(second->WorldToLocal(both)));
    EXPECT_EQ(mScene.SelectToyAt(both), 1);
    EXPECT_EQ(mScene.ST(), second);
    EXPECT_EQ(mScene.mBuilderToySelection, 0);
    // A miss changes nothing.
    EXPECT_EQ(mScene.SelectToyAt(VectorF(500, 500)), -1);
    EXPECT_EQ(mScene.mToys.mToys.mCurrent, 1);
    EXPECT_EQ(mScene.FindToyAt(VectorF(std::nanf(""), 0)), -1);
}

TEST_F(SceneSelection, TheNearestJointWithinTenWinsTiesGoingToTheHigherIndex) {
    const VectorF point(1000, 1000);
    for (VectorF at : {point + VectorF(5, 0), point + VectorF(0, -5), point + VectorF(10.5f, 0)})
        ASSERT_NE(Pin(Crate(at)), nullptr);
    ASSERT_EQ(mScene.mJoints.mCount, 3);
    EXPECT_EQ(mScene.FindJointNear(point), 1);  // two at 5: the higher index
    EXPECT_EQ(mScene.FindJointNear(point + VectorF(10.5f, 2.0f)), 2);
    mScene.DeleteJoint(mScene.mJoints[1]);
    mScene.DeleteJoint(mScene.mJoints[0]);
    EXPECT_EQ(mScene.FindJointNear(point), -1);  // 10.5 away: never found
    EXPECT_EQ(mScene.FindJointNear(point + VectorF(0.5f, 0)), 0);  // exactly 10: found
    mScene.mJoints.mCurrent = 0;
    EXPECT_EQ(mScene.SJ(), mScene.mJoints[0]);
}

TEST_F(SceneSelection, TheRobotEditorsToyIsSelectedByItsName) {
    RobotDef& def = mScene.mEditedRobotDef;
    for (const char* name : {"body", "arm"}) {
        RobotObjectDef* object = def.mObjects.AddNew();
        object->mName.SetByString(name);
        object->mTexture = kCratePicture;
    }
    Toy* world = Crate(VectorF(0, 0));
    mScene.mToys.mToys.mCurrent = 0;
    def.mObjects.mCurrent = 1;
    EXPECT_FALSE(mScene.SelectRobotToyByName());  // no preview robot yet

    mScene.mPreviewRobot = mScene.BuildRobotFromDef(true, &def, nullptr, VectorF(0, 0));
    ASSERT_NE(mScene.mPreviewRobot, nullptr);
    ASSERT_EQ(mScene.mBuilderToys.GetCount(), 2);
    EXPECT_TRUE(mScene.SelectRobotToyByName());
    EXPECT_EQ(mScene.mBuilderToySelection, 1);
    EXPECT_EQ(mScene.ST(), mScene.mBuilderToys[1]);
    EXPECT_EQ(mScene.GetSelectedToy(), world);  // the world's selection stays

    // A name no toy has: false, the selection as it was.
    def.mObjects[0]->mName.SetByString("wheel");
    def.mObjects.mCurrent = 0;
    EXPECT_FALSE(mScene.SelectRobotToyByName());
    EXPECT_EQ(mScene.ST(), mScene.mBuilderToys[1]);

    // The preview rebuilt without its toys: ST drops the builder selection.
    mScene.RemoveRobotObjects(mScene.mPreviewRobot, true);
    mScene.mPreviewRobot = nullptr;
    EXPECT_EQ(mScene.ST(), world);
    EXPECT_EQ(mScene.mBuilderToySelection, 0);
}

TEST_F(SceneSelection, RobotEditingWhatStoresOnlyItsThreeModes) {
    const struct {
        int32_t given;
        uint8_t stored;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}, {256 + 1, 0}};
    for (const auto& c : cases) {
        mScene.mRobotEditorEditingWhat = 1;
        mScene.SetRobotEditingWhat(c.given);
        EXPECT_EQ(mScene.mRobotEditorEditingWhat, c.stored) << c.given;
    }
}
