// The world the program starts with, and the pieces of it that every restart
// builds again: the scenario's robots and the row of test toys.
#include "foundation/files.h"
#include "foundation/profiler.h"
#include "scene/scene.h"
#include "scene/scene_file.h"

namespace ZRK {

namespace {

// The extent of the collision grid, on both axes.
const float kWorldExtent = 5000.0f;

struct DefaultLight {
    float mX, mY;
    float mRadius;
    float mRed, mGreen, mBlue;
    uint8_t mFlicker;
};

const DefaultLight kDefaultLights[] = {
    {0, 0, 6000, 0.9f, 0.9f, 0.9f, 0},
    {4000, 100, 600, 0.3f, 0.5f, 0.5f, 1},
    {-2000, -300, 600, 0.5f, 0.5f, 0.5f, 1},
    {0, 1500, 600, 0.5f, 0.5f, 0.5f, 1},
};

// The row of test toys: picture, slipperiness and core radius; all have
// density 1 and may deform.
struct TestToy {
    const char* mPicture;
    float mSlippery;
    float mCoreRadius;
};

const TestToy kTestToys[] = {
    {"Toys\\new\\NewToys_01.png", 0, 17}, {"Toys\\new\\NewToys_02.png", 0, 0},
    {"Toys\\new\\NewToys_03.png", 0, 0},  {"Toys\\new\\NewToys_04.png", 0, 0},
    {"Toys\\new\\NewToys_05.png", 0, 0},  {"Toys\\new\\NewToys_06.png", 0, 15},
    {"Toys\\new\\NewToys_07.png", 0, 0},  {"Toys\\new\\NewToys_08.png", 0, 10},
    {"Toys\\new\\NewToys_09.png", 0, 0},  {"Toys\\new\\NewToys_10.png", 0, 0},
    {"Toys\\new\\NewToys_11.png", 0.99f, 0}, {"Toys\\new\\NewToys_12.png", 0.99f, 0},
};
const int32_t kTestToyCount = 12;
const float kTestToyScale = 0.85f;

}  // namespace

void Scene::CreateDefaultScene() { CreateDefaultSceneFrom(GetSceneFileReadPath()); }

void Scene::CreateDefaultSceneFrom(const std::string& sceneFile) {
    gProfiler->ClearTime(kProfilerFramePlaytimeAvg);
    mCollisionGrid.Setup(RectF(-kWorldExtent, -kWorldExtent, kWorldExtent, kWorldExtent));
    mLayers.ResetDefaults();
    for (const DefaultLight& values : kDefaultLights) {
        Light* light = mLights.AddNew();
        if (!light) break;
        light->mPosition = VectorF(values.mX, values.mY);
        light->mRadius = values.mRadius;
        light->mColor = ColorRGBAF(values.mRed, values.mGreen, values.mBlue, 0.0f);
        light->mFlickerOn = values.mFlicker;
    }
    LoadSceneFrom(sceneFile);
    SpawnScenarioRobots();
    CreateTestToys();
    AddRockParticles();
    RefreshTerrainObjects();
    LoadEditedRobotDef();
}

void Scene::CreateTestToys() {
    const VectorF scale(kTestToyScale, kTestToyScale);
    for (int32_t i = 1; i <= kTestToyCount; ++i) {
        const TestToy& row = kTestToys[i - 1];
        const bool last = i == kTestToyCount;
        const VectorF position = last ? VectorF(315, 2)
                                      : VectorF(-1500.0f - 55.0f * static_cast<float>(i),
                                                750.0f + 40.0f * static_cast<float>(i));
        Toy* toy = AddToy("", nullptr, row.mPicture, position, 0, VectorF(0, 0), 0, row.mSlippery, scale, 1.0f, true,
                          row.mCoreRadius);
        if (!toy) continue;
        if (!last) {
            toy->mBreakToyToMoreParts = 3 + mRandom.GetInt(4);
            continue;
        }
        // The last of the row is soft: it dents far around a hit and keeps its area.
        toy->mBreakToyToMoreParts = 2;
        toy->mMesh.mKeepArea = 1;
        toy->mMesh.mDentRadius = 0;
        toy->mMesh.mDentFarRange = 200;
        toy->mAllowPlasticDeform = 1;
        toy->mMinimalImpulseToDeform = 800;
        toy->mMinimalImpulseToBreakHull = 3000;
        toy->mMinimalImpulseToBreakCore = 3000;
    }
    // A heavy, spinning ball that hardly bounces off the terrain.
    Toy* heavy = AddToy("", nullptr, "Toys\\toy14.png", VectorF(-3000, 1200), 0, VectorF(0, 0), 0.05f, 0,
                        VectorF(1, 1), 5.0f, false, 0);
    if (heavy) {
        heavy->mMotionBlurIntensity = 0.2f;
        heavy->mRestitutionWithTerrain = 0.05f;
    }
    mToys.mToys.mCurrent = mToys.mToys.mCount - 1;
}

void Scene::SpawnScenarioRobots() {
    if (!mCurrentScenario) return;
    // The build scripts may change the scenario (clear it, add entries): the
    // robots placed are those of the list as it was when spawning began.
    const PtrArray<ScenarioRobot>& entries = mCurrentScenario->mRobots;
    PtrArray<ScenarioRobot> placing(entries.mCount > 0 ? entries.mCount : 1);
    for (const ScenarioRobot* entry : entries) {
        ScenarioRobot* copy = placing.AddNew();
        if (!copy) break;
        *copy = *entry;
    }
    for (const ScenarioRobot* entry : placing) {
        RobotDef definition;
        // An entry without a definition builds nothing, rather than an empty robot.
        if (!LoadScenarioRobotDef(entry->mName, definition)) continue;
        BuildRobotFromDef(false, &definition, nullptr, VectorF(entry->mX, entry->mY));
    }
}

bool Scene::LoadScenarioRobotDef(const std::string& fileName, RobotDef& definition) {
    // The name is a file of the robots folder, never a path out of it.
    return LoadRobotDefFile(fileName, &definition);
}

void Scene::LoadEditedRobotDef() { LoadRobotDefFile("spider1.robot", &mEditedRobotDef); }

}  // namespace ZRK
