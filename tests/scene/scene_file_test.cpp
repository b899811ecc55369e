#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "render/texture.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/value_limits.h"
#include "tests/foundation/byte_stream_helpers.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_data_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;

namespace {

// A scene with the default layers and a scenario of its own.
class FileScene {
public:
    // The scene reaches the scenario through a pointer, and objects can be filed only on layers
    // that exist, so both are set up before a test adds anything.
    FileScene() {
        mScene.mCurrentScenario = &mScenario;
        mScene.mLayers.ResetDefaults();
    }
    // A bend object without a picture: the name, the layer, a grid on the
    // rectangle and the slipperiness tell it apart.
    BendObject* Add(const std::string& name, int32_t layer, const RectF& rect, float slippery = 0) {
        // The object goes into mBendObjects alone. Until AssignObjectsToLayers runs, it is on no
        // layer's list and would not be saved.
        BendObject* object = mScene.mBendObjects.AddNew();
        object->mOrigTextureFn = name;
        object->mLayer = layer;
        object->mSlippery = slippery;
        object->mGrid.InitFromRect(rect);
        object->mGrid.SetCellCounts(VectorI(3, 2));
        return object;
    }
    // Follows the order of mBendObjects, which after a load is the order of the records in the
    // file.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const BendObject* object : mScene.mBendObjects) names.push_back(object->mOrigTextureFn);
        return names;
    }
    std::vector<std::string> RobotNames() const {
        std::vector<std::string> names;
        for (const ScenarioRobot* entry : mScenario.mRobots) names.push_back(entry->mName);
        return names;
    }

    // Declared before mScene, so it is built first and destroyed last, and the scene's pointer to
    // it stays valid for the scene's whole life.
    Scenario mScenario;
    Scene mScene;
};

// A file that cannot be opened gives an empty string, just like an empty file, so a caller that
// indexes the bytes has to check the size first.
std::string ReadWholeFile(const std::string& path) {
    std::string bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

// After writing, mCursor is the number of bytes written. Passing it as the length keeps zero bytes
// in the string, and the copy outlives the local stream.
std::string Written(const Scene& scene) {
    ByteStream stream;
    WriteSceneFile(scene, stream);
    return std::string(reinterpret_cast<const char*>(stream.mData), static_cast<size_t>(stream.mCursor));
}

// Returns -1 when the folder cannot be searched, so a missing folder is not mistaken for an empty
// one. Subfolders are not counted.
int CountFiles(const std::string& folder) {
    FolderListing listing;
    if (!SearchFolder(FromNativePath(folder) + "\\*", listing)) return -1;
    int files = 0;
    for (int32_t i = 0; i < listing.mNames.mCount; ++i) files += listing.mIsFolder[i] ? 0 : 1;
    return files;
}

// Two objects' records, as a file of any version holds them.
void WriteTwoObjects(ByteStream& stream) {
    // Holds just the records: the caller writes the version and the count first. The slipperiness
    // of 0.25 and the layer -4 are there to be recognised after reading.
    FileScene source;
    source.Add("Terrain\\one.png", 0, RectF(0, 0, 100, 50), 0.25f)->Write(stream);
    source.Add("Terrain\\two.png", -4, RectF(10, 20, 30, 40))->Write(stream);
}

// A world of toys whose texture tree holds one 256 x 64 picture, "Terrain\slab.png".
bool UseSlabPicture(test::ToyWorld& world) {
    test::PicturePixels slab(256, 64);
    slab.Fill(0, 0, 256, 64, 90, 70, 50, 255);
    return world.mPictures.Tree().WritePicture("Terrain\\slab.png", slab) && world.UsePictures({});
}

}  // namespace

TEST(SceneFile, SavedObjectsComeBackLayerByLayerWithTheScenario) {
    FileScene source;
    source.Add("Terrain\\front.png", 2, RectF(0, 0, 256, 64), 0.5f);
    source.Add("Scenery\\far.png", -10, RectF(-900, -300, 900, 100));
    source.Add("Terrain\\ground.png", 0, RectF(-512, 0, 512, 128));
    source.Add("Terrain\\nowhere.png", 20, RectF(0, 0, 10, 10));  // no such layer: not saved
    source.Add("Scenery\\far2.png", -10, RectF(0, 0, 5, 5));
    // Files the objects by layer, which fixes the order of saving: far and far2 on -10, ground on
    // 0, front on 2. Within a layer they keep the order in which they were added. Five were added,
    // but nowhere.png finds no layer 20, so four are written.
    source.mScene.AssignObjectsToLayers();
    source.mScenario.mSecondText = "second";
    source.mScenario.AddRobot("buggy1.robot");
    source.mScenario.SetSelectedRobotPosition(VectorF(1300, -60));
    source.mScenario.AddRobot("spider1.robot");

    test::TempDataTree tree;
    ASSERT_TRUE(tree.IsValid());
    const std::string path = FromNativePath(tree.GetPath("Scene01.zrs"));
    // Starts away from 0 so that the reset by a successful save can be seen.
    source.mScene.mSceneSavedCounter = 200;
    ASSERT_TRUE(source.mScene.SaveSceneTo(path));
    EXPECT_EQ(source.mScene.mSceneSavedCounter, 0);  // the HUD shows the save
    const std::string file = ReadWholeFile(tree.GetPath("Scene01.zrs"));
    // The version byte and the four-byte count take 5 bytes; the check also guards the two index
    // reads below. The count is stored lowest byte first, so the 4 is at index 1.
    ASSERT_GT(file.size(), 5u);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 3);
    EXPECT_EQ(file[1], 4);  // the objects of the layers' lists

    FileScene loaded;
    // Old content on both sides: neither this object nor old.robot may be left after the load.
    loaded.Add("Terrain\\old.png", 0, RectF(0, 0, 1, 1));
    loaded.mScenario.AddRobot("old.robot");
    ASSERT_TRUE(loaded.mScene.LoadSceneFrom(path));
    EXPECT_EQ(loaded.Names(), (std::vector<std::string>{"Scenery\\far.png", "Scenery\\far2.png",
                                                        "Terrain\\ground.png", "Terrain\\front.png"}));
    // Index 3 is front.png, added first but on the highest saved layer; index 2 is ground.png,
    // whose top edge starts at its rectangle's corner.
    EXPECT_EQ(loaded.mScene.mBendObjects[3]->mSlippery, 0.5f);
    EXPECT_EQ(loaded.mScene.mBendObjects[2]->mGrid.mEdges[kBendEdgeTop].mStart, VectorF(-512, 0));
    EXPECT_EQ(loaded.RobotNames(), (std::vector<std::string>{"buggy1.robot", "spider1.robot"}));
    EXPECT_EQ(loaded.mScenario.mRobots[0]->mX, 1300.0f);
    EXPECT_EQ(loaded.mScenario.mSecondText, "second");
    // Loading leaves the layers for the refresh; once filed, the loaded scene
    // saves to the same bytes.
    EXPECT_EQ(loaded.mScene.mLayers.GetLayer(0)->mBendObjects.mCount, 0);
    loaded.mScene.AssignObjectsToLayers();
    EXPECT_EQ(Written(loaded.mScene), file);
}

TEST(SceneFile, SavingBacksUpTheOldFileAndAFailedSaveKeepsItAndTheSceneInMemory) {
    test::TempDataTree tree;
    ASSERT_TRUE(tree.IsValid());
    // Made up front so that CountFiles can list the folder and report 0 before there is any
    // backup.
    ASSERT_EQ(mkdir(tree.GetPath("backups").c_str(), 0755), 0);
    const std::string path = FromNativePath(tree.GetPath("Scene01.zrs"));
    FileScene scene;
    scene.Add("Terrain\\ground.png", 0, RectF(0, 0, 100, 100));
    scene.mScene.AssignObjectsToLayers();
    ASSERT_TRUE(scene.mScene.SaveSceneTo(path));
    EXPECT_EQ(CountFiles(tree.GetPath("backups")), 0);  // nothing to back up yet
    const std::string first = ReadWholeFile(tree.GetPath("Scene01.zrs"));

    // A larger scene on a full disk: the save fails, the old file and the
    // message counter stay, and nothing is loaded back over the terrain.
    for (int i = 0; i < 20; ++i) scene.Add("Terrain\\more.png", 0, RectF(0, 0, 10, 10));
    scene.mScene.AssignObjectsToLayers();
    scene.mScene.mSceneSavedCounter = 150;
    // Keeps the object's address: a reload would build new objects, so finding the same pointer
    // afterwards shows that the list was not replaced.
    BendObject* kept = scene.mScene.mBendObjects[5];
    bool saved = true;
    {
        // The limit holds for this block only. The result is carried out in saved and checked once
        // files can grow again, which the later successful save needs too.
        test::FileSizeLimit full(static_cast<rlim_t>(first.size()) + 16);
        ASSERT_TRUE(full.IsSet());
        saved = scene.mScene.SaveAndReloadSceneAt(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadWholeFile(tree.GetPath("Scene01.zrs")), first);
    EXPECT_EQ(scene.mScene.mSceneSavedCounter, 150);
    ASSERT_EQ(scene.mScene.mBendObjects.mCount, 21);
    EXPECT_EQ(scene.mScene.mBendObjects[5], kept);
    // A folder that does not exist is a second way to fail, and it must leave the counter at 150
    // as well.
    EXPECT_FALSE(scene.mScene.SaveSceneTo(FromNativePath(tree.GetPath("missing/Scene01.zrs"))));
    EXPECT_EQ(scene.mScene.mSceneSavedCounter, 150);

    // Saved for real: the old file went to the backups first, and the scene
    // loaded back is the one saved.
    ASSERT_TRUE(scene.mScene.SaveAndReloadSceneAt(path));
    EXPECT_EQ(scene.mScene.mSceneSavedCounter, 0);
    // One backup is enough here; a further copy from the failed attempt would not break the test.
    EXPECT_GE(CountFiles(tree.GetPath("backups")), 1);
    EXPECT_EQ(scene.mScene.mBendObjects.mCount, 21);
    EXPECT_EQ(scene.mScene.mLayers.GetLayer(0)->mBendObjects.mCount, 21);  // refreshed onto the layers
}

// The backups folder is made when it is missing; where no backup can be made
// (a file stands in the folder's place) the old file is not replaced, unless
// it holds the very bytes of the save.
TEST(SceneFile, ASaveMakesTheBackupsFolderAndReplacesNoFileWithoutItsBackup) {
    test::TempDataTree tree;
    ASSERT_TRUE(tree.IsValid());
    FileScene scene;
    scene.Add("Terrain\\ground.png", 0, RectF(0, 0, 100, 100));
    scene.mScene.AssignObjectsToLayers();
    auto writeOld = [&](const std::string& relative) {
        FILE* file = std::fopen(tree.GetPath(relative).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("the old scene", file);
        std::fclose(file);
    };

    writeOld("Scene01.zrs");
    ASSERT_TRUE(scene.mScene.SaveSceneTo(FromNativePath(tree.GetPath("Scene01.zrs"))));
    ASSERT_EQ(CountFiles(tree.GetPath("backups")), 1);
    FolderListing listing;
    ASSERT_TRUE(SearchFolder(FromNativePath(tree.GetPath("backups")) + "\\*.zrs", listing));
    ASSERT_EQ(listing.mNames.mCount, 1);
    EXPECT_EQ(ReadWholeFile(tree.GetPath("backups/" + listing.mNames[0])), "the old scene");
    EXPECT_EQ(ReadWholeFile(tree.GetPath("Scene01.zrs")), Written(scene.mScene));

    ASSERT_EQ(mkdir(tree.GetPath("blocked").c_str(), 0755), 0);
    writeOld("blocked/Scene01.zrs");
    writeOld("blocked/backups");  // a file where the folder should be
    const std::string blocked = FromNativePath(tree.GetPath("blocked/Scene01.zrs"));
    scene.mScene.mSceneSavedCounter = 150;
    EXPECT_FALSE(scene.mScene.SaveSceneTo(blocked));
    EXPECT_FALSE(scene.mScene.SaveAndReloadSceneAt(blocked));
    EXPECT_EQ(ReadWholeFile(tree.GetPath("blocked/Scene01.zrs")), "the old scene");
    EXPECT_EQ(scene.mScene.mSceneSavedCounter, 150);
    EXPECT_EQ(scene.mScene.mBendObjects.mCount, 1);
    // The same bytes again lose nothing and are written.
    FILE* same = std::fopen(tree.GetPath("blocked/Scene01.zrs").c_str(), "wb");
    ASSERT_NE(same, nullptr);
    const std::string bytes = Written(scene.mScene);
    std::fwrite(bytes.data(), 1, bytes.size(), same);
    std::fclose(same);
    EXPECT_TRUE(scene.mScene.SaveSceneTo(blocked));
    EXPECT_EQ(scene.mScene.mSceneSavedCounter, 0);
}

TEST(SceneFile, EveryVersionReadsItsObjectsAndOnlyVersion3ItsScenario) {
    for (uint8_t version = 0; version <= 3; ++version) {
        SCOPED_TRACE(static_cast<int>(version));
        ByteStream stream;
        stream.WriteByte(version);
        stream.WriteInt(2);
        WriteTwoObjects(stream);
        if (version == 2) {
            // Legacy records: one of version 1, one of another version that
            // ends after its version byte, one more of version 1.
            stream.WriteInt(3);
            // With the count, the legacy part is 4 + 13 + 1 + 13 = 31 bytes: a version 1 record is
            // its version byte and three integers, while the one of version 7 is a single byte.
            // The reader has to get past them although no object comes of them.
            stream.WriteByte(1);
            for (int32_t v : {10, 20, 30}) stream.WriteInt(v);
            stream.WriteByte(7);
            stream.WriteByte(1);
            for (int32_t v : {5, 6, 7}) stream.WriteInt(v);
        }
        // The scenario block follows the objects in version 3 alone. For versions 0 to 2 the
        // target's own scenario must survive, which is why kept.robot is expected there.
        if (version == 3) {
            Scenario written;
            written.AddRobot("tank1.robot");
            written.WriteTo(stream);
        }
        RewindForReading(stream);

        FileScene target;
        target.Add("Terrain\\old.png", 0, RectF(0, 0, 1, 1));
        target.mScenario.AddRobot("kept.robot");
        ASSERT_TRUE(ReadSceneFile(target.mScene, stream));
        EXPECT_EQ(stream.GetBytesLeft(), 0);  // every part of the file was read past
        EXPECT_EQ(target.Names(), (std::vector<std::string>{"Terrain\\one.png", "Terrain\\two.png"}));
        EXPECT_EQ(target.mScene.mBendObjects[0]->mSlippery, 0.25f);
        EXPECT_EQ(target.mScene.mBendObjects[1]->mLayer, -4);
        EXPECT_EQ(target.RobotNames(), std::vector<std::string>{version == 3 ? "tank1.robot" : "kept.robot"});
    }
}

TEST(SceneFile, RefusedFilesLeaveTheSceneAsItWas) {
    struct Case {
        const char* what;
        uint8_t version;
        int32_t count;
        bool read;
        int32_t objects;
    } cases[] = {
        {"a later version", 4, 2, false, 1},
        {"the highest version byte", 255, 2, false, 1},
        {"a negative object count", 3, -1, false, 1},
        {"a count beyond the records", 0, 1000000000, false, 1},
        {"a count beyond the records of a current file", 3, 3, false, 1},
        {"bytes left over after the last record", 1, 0, false, 1},
        {"the records it counts", 1, 2, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ByteStream stream;
        stream.WriteByte(c.version);
        stream.WriteInt(c.count);
        WriteTwoObjects(stream);
        RewindForReading(stream);
        FileScene target;
        BendObject* old = target.Add("Terrain\\old.png", 0, RectF(0, 0, 1, 1));
        target.mScenario.AddRobot("kept.robot");
        EXPECT_EQ(ReadSceneFile(target.mScene, stream), c.read);
        EXPECT_EQ(target.mScene.mBendObjects.mCount, c.objects);
        if (!c.read) {
            EXPECT_EQ(target.mScene.mBendObjects[0], old);
        }
        EXPECT_EQ(target.RobotNames(), std::vector<std::string>{"kept.robot"});
    }

    // A negative legacy count reads no legacy record.
    ByteStream legacy;
    legacy.WriteByte(2);
    legacy.WriteInt(2);
    WriteTwoObjects(legacy);
    legacy.WriteInt(-3);
    RewindForReading(legacy);
    FileScene target;
    EXPECT_TRUE(ReadSceneFile(target.mScene, legacy));
    EXPECT_EQ(target.mScene.mBendObjects.mCount, 2);
}

TEST(SceneFile, AMissingFileLoadsNoObjectsAndKeepsTheScenarioAndAnEmptyOneIsRefused) {
    test::TempDataTree tree;
    ASSERT_TRUE(tree.IsValid());
    FILE* empty = std::fopen(tree.GetPath("empty.zrs").c_str(), "wb");
    ASSERT_NE(empty, nullptr);
    std::fclose(empty);
    ASSERT_EQ(mkdir(tree.GetPath("folder.zrs").c_str(), 0777), 0);
    struct Case {
        const char* name;
        bool loads;
        int32_t objects;
    } cases[] = {{"missing.zrs", true, 0}, {"empty.zrs", false, 1}, {"folder.zrs", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileScene target;
        target.Add("Terrain\\old.png", 0, RectF(0, 0, 1, 1));
        target.mScenario.AddRobot("kept.robot");
        const std::string path = FromNativePath(tree.GetPath(c.name));
        EXPECT_EQ(target.mScene.LoadSceneFrom(path), c.loads);
        EXPECT_EQ(target.mScene.mBendObjects.mCount, c.objects);
        EXPECT_EQ(target.RobotNames(), std::vector<std::string>{"kept.robot"});
        // A refused file is named for the frame to show.
        EXPECT_EQ(target.mScene.mRefusedSceneFile, c.loads ? std::string() : path);
    }
}

// Cut anywhere, a file is refused and the scene and its scenario stay as they
// were; only the whole file replaces them.
TEST(SceneFile, EveryCutOfASmallFileIsRefusedAndKeepsTheScene) {
    FileScene source;
    source.Add("Terrain\\a.png", 0, RectF(0, 0, 64, 32));
    source.Add("Terrain\\b.png", 1, RectF(5, 5, 10, 10));
    source.mScene.AssignObjectsToLayers();
    source.mScenario.AddRobot("spider1.robot");
    source.mScenario.SetSelectedRobotPosition(VectorF(7, 8));
    ByteStream file;
    WriteSceneFile(source.mScene, file);
    RewindForReading(file);
    for (int32_t n = 0; n <= file.mSize; ++n) {
        ByteStream cut;
        LoadPrefix(file, n, cut);
        FileScene target;
        BendObject* old = target.Add("Terrain\\old.png", 2, RectF(0, 0, 1, 1));
        target.mScenario.AddRobot("kept.robot");
        const bool whole = n == file.mSize;
        EXPECT_EQ(ReadSceneFile(target.mScene, cut), whole) << n;
        if (whole) {
            EXPECT_EQ(target.Names(), source.Names());
            ASSERT_EQ(target.mScenario.GetRobotsCount(), 1);
            EXPECT_EQ(target.mScenario.mRobots[0]->mY, 8.0f);
        } else {
            ASSERT_EQ(target.mScene.mBendObjects.mCount, 1) << n;
            EXPECT_EQ(target.mScene.mBendObjects[0], old) << n;
            EXPECT_EQ(target.RobotNames(), std::vector<std::string>{"kept.robot"}) << n;
        }
    }
}

TEST(SceneFile, RefreshMakesLoadedTerrainCollideLitAndGivesItsPictureParticles) {
    test::ToyWorld world;
    ASSERT_TRUE(UseSlabPicture(world));
    Scenario scenario;
    Scene& scene = world.mScene;
    scene.mCurrentScenario = &scenario;
    scene.mLayers.ResetDefaults();
    Light* light = scene.mLights.AddNew();
    light->mPosition = VectorF(100, 30);
    light->mRadius = 300;
    for (int32_t layer : {0, -6}) {
        BendObject* object = scene.mBendObjects.AddNew();
        ASSERT_TRUE(object->LoadPicture("Terrain\\slab.png"));
        object->mLayer = layer;
    }
    scene.AssignObjectsToLayers();
    const std::string path = FromNativePath(world.mPictures.Tree().NativePath("Scene01.zrs"));
    ASSERT_TRUE(scene.SaveSceneTo(path));

    ASSERT_TRUE(scene.LoadSceneFrom(path));
    ASSERT_EQ(scene.mBendObjects.mCount, 2);
    scene.RefreshTerrainObjects();
    // Saved layer by layer: the scenery first.
    BendObject* scenery = scene.mBendObjects[0];
    BendObject* ground = scene.mBendObjects[1];
    ASSERT_EQ(ground->mLayer, 0);
    EXPECT_GT(ground->mTriangles.mCount, 0);  // the picture is back
    EXPECT_GE(ground->mCollisionSlot, 0);     // the physics layer collides ...
    EXPECT_EQ(scenery->mCollisionSlot, -1);   // ... the scenery does not
    EXPECT_EQ(scene.mLayers.GetLayer(-6)->mBendObjects.mCount, 1);
    EXPECT_GT(scene.mCollisionGrid.mEdgeMesh.mVertices.mCount, 0);
    // The lights are filed before the cells look them up.
    ASSERT_GT(ground->mFillBatch.mCells.mCount, 0);
    EXPECT_EQ(ground->mFillBatch.mCells[0].mLightCount, 1);
    EXPECT_EQ(ground->mFillBatch.mCells[0].mLights[0], light);
    // One debris system for the picture both objects show.
    ASSERT_NE(ground->mCurrentTexture, nullptr);
    EXPECT_NE(ground->mCurrentTexture->FindLinkedParticles(&scene), nullptr);
    EXPECT_EQ(scene.mParticleSystems.mCount, 1);
}

// A terrain object whose handles a file puts at 1e30 (or NaN): the handles
// are held within the terrain's reach, and the object loads and refreshes
// within a small memory bound, its fill's cells only those it fills.
TEST(SceneFile, AnObjectOfHugeCoordinatesLoadsWithinASmallMemoryBound) {
    test::ToyWorld world;
    ASSERT_TRUE(UseSlabPicture(world));
    Scene& scene = world.mScene;
    Scenario scenario;
    scene.mCurrentScenario = &scenario;
    scene.mLayers.ResetDefaults();

    FileScene source;
    BendObject* huge = source.Add("Terrain\\slab.png", -6, RectF(0, 0, 256, 64));
    const float kNaN = std::nanf("");
    huge->mGrid.mEdges[kBendEdgeTop].mStart = VectorF(-1e30f, -1e30f);
    huge->mGrid.mEdges[kBendEdgeTop].mEnd = VectorF(1e30f, -1e30f);
    huge->mGrid.mEdges[kBendEdgeRight].mStart = VectorF(1e30f, -1e30f);
    huge->mGrid.mEdges[kBendEdgeRight].mEnd = VectorF(1e30f, 1e30f);
    huge->mGrid.mEdges[kBendEdgeBottom].mStart = VectorF(1e30f, 1e30f);
    huge->mGrid.mEdges[kBendEdgeBottom].mEnd = VectorF(-1e30f, 1e30f);
    huge->mGrid.mEdges[kBendEdgeLeft].mStart = VectorF(-1e30f, 1e30f);
    huge->mGrid.mEdges[kBendEdgeLeft].mEnd = VectorF(-1e30f, -1e30f);
    huge->mGrid.mEdges[kBendEdgeLeft].mStartVector = VectorF(kNaN, 3.4e38f);
    source.mScene.AssignObjectsToLayers();
    ByteStream file;
    WriteSceneFile(source.mScene, file);
    RewindForReading(file);
    // The same object of ordinary size first, so that the scene's own grids
    // are made before the memory is measured.
    FileScene ordinary;
    ordinary.Add("Terrain\\slab.png", -6, RectF(0, 0, 256, 64));
    ordinary.mScene.AssignObjectsToLayers();
    ByteStream ordinaryFile;
    WriteSceneFile(ordinary.mScene, ordinaryFile);
    RewindForReading(ordinaryFile);
    ASSERT_TRUE(ReadSceneFile(scene, ordinaryFile));
    scene.RefreshTerrainObjects();

    const size_t before = mallinfo2().uordblks;
    ASSERT_TRUE(ReadSceneFile(scene, file));
    scene.RefreshTerrainObjects();
    const size_t after = mallinfo2().uordblks;
    ASSERT_EQ(scene.mBendObjects.mCount, 1);
    const BendObject& object = *scene.mBendObjects[0];
    for (const Bezier& edge : object.mGrid.mEdges) {
        for (const VectorF& v : {edge.mStart, edge.mEnd, edge.mStartVector, edge.mEndVector}) {
            EXPECT_TRUE(std::isfinite(v.mX) && std::isfinite(v.mY));
            EXPECT_LE(std::fabs(v.mX), kMaxTerrainReach);
            EXPECT_LE(std::fabs(v.mY), kMaxTerrainReach);
        }
    }
    EXPECT_EQ(object.mGrid.mEdges[kBendEdgeTop].mStart, VectorF(-kMaxTerrainReach, -kMaxTerrainReach));
    ASSERT_GT(object.mTriangles.mCount, 0);
    // The fill's grid spans 512 x 512 cells; only the cells holding triangles exist.
    EXPECT_LE(object.mFillBatch.mCells.mCapacity, object.mFillBatch.mTriangles.mCount);
    EXPECT_LT(after > before ? after - before : 0, size_t(4) << 20) << "bytes held after the load";
}
