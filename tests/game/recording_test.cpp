// Recordings of runs: the file, the reference samples, replays compared sample
// by sample, and frame capture's folders and failures.
#include <gtest/gtest.h>

#include <SDL.h>
#include <omp.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "game/recording.h"
#include "game/zrk_game.h"
#include "render/batch_builders.h"
#include "render/texture_library.h"
#include "scene/bend_object.h"
#include "scene/physics_settings.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_data_tree.h"
#include "tests/support/toy_picture_tree.h"
#include "tests/support/toy_world.h"

using namespace ZRK;
using ZRK::test::TempDataTree;
using ZRK::test::ToyPictureTree;

namespace {

DeterminismSample Sample(int32_t tick, int32_t checksum) { return DeterminismSample{tick, checksum, nullptr, 0}; }

KeyBlock Block(uint8_t seed) {
    KeyBlock block;
    for (int i = 0; i < kKeyBlockSize; ++i) block.mBytes[i] = static_cast<uint8_t>(seed + 3 * i);
    return block;
}

// Bytes as a stream to read.
void Fill(ByteStream& stream, const std::vector<uint8_t>& bytes) {
    std::free(stream.mData);
    stream.mData = static_cast<uint8_t*>(std::malloc(bytes.size() + 1));
    if (!bytes.empty()) std::memcpy(stream.mData, bytes.data(), bytes.size());
    stream.mSize = static_cast<int32_t>(bytes.size());
    stream.mCursor = 0;
}

void AppendInt(std::vector<uint8_t>& bytes, int32_t value) {
    uint8_t raw[4];
    std::memcpy(raw, &value, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
}

// The file of two samples and three key blocks, written by hand.
std::vector<uint8_t> SmallRecording() {
    std::vector<uint8_t> bytes = {1};
    AppendInt(bytes, 2);
    for (int32_t value : {0, 11, 100, -5}) AppendInt(bytes, value);
    bytes.push_back(1);
    AppendInt(bytes, 3);
    for (uint8_t seed : {10, 20, 30}) {
        KeyBlock block = Block(seed);
        bytes.insert(bytes.end(), block.mBytes, block.mBytes + kKeyBlockSize);
    }
    return bytes;
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

// A game of its own for each test, the global one put back afterwards; a
// picture tree with the font and the toy pictures; a data directory of its own.
class RecordingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mPictures.IsValid());
        ASSERT_TRUE(mData.IsValid());
        const std::string source = std::string(ZRK_SOURCE_DIR) + "/data";
        ASSERT_TRUE(mPictures.CopyPicture(source, kFontTextureName));
        for (const std::string& picture : ZRK::test::NewToyPictures())
            ASSERT_TRUE(mPictures.CopyPicture(source, picture));
        mPictures.Library();
        mSaved = gGame;
        mDataDirectory = FromNativePath(mData.GetRoot()) + "\\";
        mFile = mData.GetPath("recording01.zrr");
    }
    void TearDown() override {
        mGame.reset();
        gGame = mSaved;
    }

    // A fresh game at 210 Hz with the collision grid and a floor.
    ZRKGame& NewGame() {
        mGame.reset();
        mGame.reset(new ZRKGame());
        mGame->mInput.Reset();
        // The fixture builds its own world: the first frame's start-up is left out.
        mGame->mInitialised = true;
        mGame->Scene::SetPhysicsFrequency(210);
        mGame->mLastTicks = 1000;
        mNow = 1000;
        EXPECT_TRUE(mGame->mCollisionGrid.Setup(RectF(-5000, -5000, 5000, 5000)));
        mFloor.reset(new BendObject());
        const VectorF floor[4] = {VectorF(-600, 150), VectorF(600, 150), VectorF(600, 250), VectorF(-600, 250)};
        EXPECT_GE(mGame->mCollisionGrid.AddTerrainObject(mFloor.get(), floor, 4, 0, false), 0);
        return *mGame;
    }

    // The world of a run: a chain of four toys hung from the world over the
    // floor, one link driven by a motor, one with a spring.
    void Populate() {
        const char* const* pictures = ZRK::test::kNewToyPictures;
        Toy* chain[4];
        for (int i = 0; i < 4; ++i) {
            chain[i] = mGame->AddToy("", nullptr, pictures[i], VectorF(-120.0f + 85.0f * i, -100.0f + 20.0f * i),
                                     0.2f * i, VectorF(0, 0), 0, 0, VectorF(1, 1), 1.0f + 0.25f * i, true, 0);
            ASSERT_NE(chain[i], nullptr);
            chain[i]->mAllowSleep = 0;
        }
        mGame->AddJointBetweenToys(chain[0], VectorF(0, 0), nullptr, FastName("hook"), nullptr, chain[0]->mPosition,
                                   false, false, false);
        for (int i = 0; i < 3; ++i) {
            const VectorF middle = (chain[i]->mPosition + chain[i + 1]->mPosition) * 0.5f;
            Joint* link = mGame->AddJointBetweenToys(chain[i], chain[i]->WorldToLocal(middle), chain[i + 1],
                                                     FastName("link"), nullptr, chain[i + 1]->WorldToLocal(middle),
                                                     false, false, false);
            ASSERT_NE(link, nullptr);
            if (i == 1) {
                link->SetMotor(true, 3.0f, 4.0f);
                link->DoMotorForce(1.0f, true);
            }
            if (i == 2) link->SetAngularSpring(5.0f, 0.8f);
        }
    }

    // One pass of the main loop's frame `ms` after the previous one.
    void Pass(unsigned int ms) {
        mNow += ms;
        mGame->Frame(mNow);
    }

    // Records a run of the chain of `ticks` ticks, with the edit camera moving,
    // and saves it; the game then holds the run.
    void RecordRun(int ticks) {
        NewGame();
        mGame->Clear(false);  // a run starts from a restart, as its replay does
        Populate();
        mGame->mCamera.mGameMode = 0;
        mGame->mInput.mKeyboards[0]->KeyDown(SDLK_RIGHT);
        while (mGame->mTick < ticks) Pass(34);
        mGame->mInput.mKeyboards[0]->KeyUp(SDLK_RIGHT);
        mGame->SetReferenceSamples();
        ASSERT_TRUE(mGame->SaveRecordingTo(FromNativePath(mFile)));
    }

    // Loads the saved run into a fresh game and replays it to its end; `nudge`
    // runs once the replay reaches tick 250. The tick at the end of the pass
    // that showed the first mismatch, or -1.
    int ReplaySavedRun(void (*nudge)(ZRKGame&) = nullptr) {
        NewGame();
        EXPECT_TRUE(mGame->LoadRecordingFrom(FromNativePath(mFile)));
        mGame->Clear(true);
        Populate();
        mGame->mCamera.mGameMode = 0;
        mGame->mInput.mKeyboards[0]->KeyDown(SDLK_LEFT);  // keys pressed meanwhile move nothing
        int firstMismatch = -1;
        bool nudged = false;
        while (mGame->mTick < mGame->mRecordedKeyBlocks.mCount && !mGame->mPaused) {
            if (nudge && !nudged && mGame->mTick >= 250) {
                nudge(*mGame);
                nudged = true;
            }
            Pass(34);
            if (firstMismatch < 0 && !mGame->mDeterminismOK) firstMismatch = mGame->mTick;
            // The camera follows the recorded view.
            const KeyBlock& block = mGame->mRecordedKeyBlocks[mGame->mTick - 1];
            EXPECT_EQ(mGame->mCamera.mTarget.mX, block.GetFloat(kKeyBlockCameraTarget));
        }
        return firstMismatch;
    }

    ToyPictureTree mPictures;
    TempDataTree mData;
    std::string mDataDirectory;
    std::string mFile;
    std::unique_ptr<BendObject> mFloor;
    std::unique_ptr<ZRKGame> mGame;
    ZRKGame* mSaved = nullptr;
    unsigned int mNow = 1000;
};

}  // namespace

TEST(RecordingFile, IsTheVersionTheSamplesAndTheRawKeyBlocks) {
    Array<DeterminismSample> samples(1);
    samples.Add(Sample(0, 11));
    samples.Add(Sample(100, -5));
    ASSERT_TRUE(samples[0].ResizeSystemSums(2));  // kept in memory only
    Array<KeyBlock> blocks(1);
    for (uint8_t seed : {10, 20, 30}) blocks.Add(Block(seed));

    ByteStream stream;
    ASSERT_TRUE(WriteRecording(stream, samples, blocks));
    const std::vector<uint8_t> expected = SmallRecording();
    ASSERT_EQ(stream.mCursor, static_cast<int32_t>(expected.size()));
    EXPECT_EQ(GetRecordingSize(2, 3), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(std::memcmp(stream.mData, expected.data(), expected.size()), 0);

    Array<DeterminismSample> read(1);
    read.Add(Sample(7, 7));
    ASSERT_TRUE(read[0].ResizeSystemSums(3));
    Array<KeyBlock> readBlocks(1);
    ByteStream in;
    Fill(in, expected);
    ASSERT_TRUE(ReadRecording(in, read, readBlocks));
    ASSERT_EQ(read.mCount, 2);
    EXPECT_EQ(read[1].mTick, 100);
    EXPECT_EQ(read[1].mChecksum, -5);
    EXPECT_EQ(read[0].mSystemSumCount, 0);
    ASSERT_EQ(readBlocks.mCount, 3);
    EXPECT_EQ(std::memcmp(readBlocks[2].mBytes, Block(30).mBytes, kKeyBlockSize), 0);
    EmptySamples(samples);
    EmptySamples(read);
    EXPECT_EQ(GetRecordingSize(-1, 0), -1);
    EXPECT_EQ(GetRecordingSize(0, 20000000), -1);  // beyond what a stream holds
}

// A recording is read whole or not at all: a bad or cut file leaves the
// samples and key blocks in memory as they were.
TEST(RecordingFile, BadAndCutFilesLoadNothingAndKeepWhatWasInMemory) {
    const std::vector<uint8_t> good = SmallRecording();
    auto with = [&](size_t at, int32_t value) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    std::vector<uint8_t> version2 = good;
    version2[0] = 2;
    std::vector<uint8_t> tag2 = good;
    tag2[21] = 2;
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"version 2", version2},
        {"negative sample count", with(1, -1)},
        {"sample count past the end", with(1, 1000000000)},
        {"the largest sample count", with(1, 2147483647)},
        {"key-block tag 2", tag2},
        {"negative block count", with(22, -3)},
        {"block count past the end", with(22, 1000000000)},
        {"block count short of the blocks", with(22, 1)},
        {"a byte after the last block", longer},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    for (size_t length = 0; length < good.size(); ++length)
        all.push_back(Case{"a cut", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(length))});
    for (const Case& c : all) {
        SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.bytes.size()) + " bytes");
        Array<DeterminismSample> samples(1);
        samples.Add(Sample(5, 5));
        ASSERT_TRUE(samples[0].ResizeSystemSums(2));
        Array<KeyBlock> blocks(1);
        blocks.Add(Block(1));
        blocks.Add(Block(2));
        ByteStream in;
        Fill(in, c.bytes);
        EXPECT_FALSE(ReadRecording(in, samples, blocks));
        ASSERT_EQ(samples.mCount, 1);
        EXPECT_EQ(samples[0].mTick, 5);
        EXPECT_EQ(samples[0].mSystemSumCount, 2);
        ASSERT_EQ(blocks.mCount, 2);
        EXPECT_EQ(blocks[1].mBytes[0], Block(2).mBytes[0]);
        EmptySamples(samples);
    }
}

TEST_F(RecordingTest, SavedRunLoadsBackAndAVersion2FileIsRefusedAndSaidSo) {
    ZRKGame& game = NewGame();
    for (int i = 0; i < 250; ++i) game.Step();
    game.SetReferenceSamples();
    ASSERT_EQ(game.mReferenceSamples.mCount, 3);
    const std::string path = FromNativePath(mFile);
    ASSERT_TRUE(game.SaveRecordingTo(path));
    EXPECT_EQ(ReadWholeFile(mFile).size(), static_cast<size_t>(GetRecordingSize(3, 250)));

    ZRKGame& other = NewGame();
    ASSERT_TRUE(other.LoadRecordingFrom(path));
    ASSERT_EQ(other.mReferenceSamples.mCount, 3);
    EXPECT_EQ(other.mReferenceSamples[2].mTick, 200);
    EXPECT_EQ(other.mRecordedKeyBlocks.mCount, 250);

    // No file at all, or one of version 2: nothing changes; only the file
    // that is there and refused is reported.
    std::vector<uint8_t> bytes = ReadWholeFile(mFile);
    bytes[0] = 2;
    FILE* file = std::fopen(mFile.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    other.Clear(false);
    other.mReferenceSamples.Empty();
    EXPECT_FALSE(other.LoadRecordingFrom(path + ".missing"));
    EXPECT_TRUE(other.mRecordingMessage.empty());
    EXPECT_FALSE(other.LoadRecordingFrom(path));
    EXPECT_EQ(other.mRecordingMessage, "RECORDING NOT LOADED: " + path);
    EXPECT_EQ(other.mReferenceSamples.mCount, 0);
    EXPECT_EQ(other.mRecordedKeyBlocks.mCount, 0);
}

TEST_F(RecordingTest, FailedSaveIsReportedAndKeepsTheOldFile) {
    ZRKGame& game = NewGame();
    for (int i = 0; i < 250; ++i) game.Step();
    game.SetReferenceSamples();
    const std::string path = FromNativePath(mFile);
    ASSERT_TRUE(game.SaveRecordingTo(path));
    ASSERT_EQ(chmod(mFile.c_str(), 0640), 0);
    const std::vector<uint8_t> before = ReadWholeFile(mFile);

    for (int i = 0; i < 250; ++i) game.Step();  // a longer run: a larger file
    bool saved = true;
    {
        ZRK::test::FileSizeLimit full(static_cast<rlim_t>(before.size()) + 100);
        ASSERT_TRUE(full.IsSet());
        saved = game.SaveRecordingTo(path);
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadWholeFile(mFile), before);
    EXPECT_EQ(game.mRecordingMessage, "RECORDING NOT SAVED: " + path);
    EXPECT_GT(game.mRecordingMessageMs, 0);

    EXPECT_FALSE(game.SaveRecordingTo(FromNativePath(mData.GetPath("NoSuchFolder/recording01.zrr"))));
    ASSERT_TRUE(game.SaveRecordingTo(path));
    struct stat info;
    ASSERT_EQ(stat(mFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);  // a replaced recording keeps its permissions
    EXPECT_EQ(ReadWholeFile(mFile).size(), static_cast<size_t>(GetRecordingSize(3, 500)));
}

TEST_F(RecordingTest, ReplayKeepsTheReferenceOfTheFirstRun) {
    ZRKGame& game = NewGame();
    for (int i = 0; i < 250; ++i) game.Step();
    DeterminismSample& newest = game.mDeterminismSamples.Last();
    ASSERT_TRUE(newest.ResizeSystemSums(1));
    newest.mSystemSums[0] = 77;
    game.Replay();
    EXPECT_TRUE(game.mReplaying);
    EXPECT_FALSE(game.mRecording);
    EXPECT_EQ(game.mTick, 0);
    EXPECT_EQ(game.mDeterminismSamples.mCount, 0);
    EXPECT_EQ(game.mRecordedKeyBlocks.mCount, 250);
    ASSERT_EQ(game.mReferenceSamples.mCount, 3);
    ASSERT_EQ(game.mReferenceSamples[2].mSystemSumCount, 1);  // a deep copy with the sums
    EXPECT_EQ(game.mReferenceSamples[2].mSystemSums[0], 77);

    // Replayed part-way, then replayed again: the first run stays the reference.
    for (int i = 0; i < 120; ++i) game.Step();
    game.Replay();
    ASSERT_EQ(game.mReferenceSamples.mCount, 3);
    EXPECT_EQ(game.mReferenceSamples[2].mTick, 200);
    EXPECT_EQ(game.mRecordedKeyBlocks.mCount, 250);

    game.Reset();
    EXPECT_TRUE(game.mRecording);
    EXPECT_EQ(game.mRecordedKeyBlocks.mCount, 0);
}

TEST_F(RecordingTest, RecordedRunReplaysEqualAtEverySampleWithParallelismOnAndOff) {
    const uint8_t parallelism = gPhysicsSettings->mParallelism;
    const int threads = omp_get_max_threads();
    gPhysicsSettings->mParallelism = 1;
    omp_set_num_threads(4);
    RecordRun(430);
    ASSERT_EQ(mGame->mReferenceSamples.mCount, 5);
    std::vector<int32_t> recorded;
    for (const DeterminismSample& sample : mGame->mReferenceSamples) recorded.push_back(sample.mChecksum);
    EXPECT_NE(recorded[1], recorded[4]);  // the world moved
    // The view of the last recorded tick; the edit camera moved 20 units a frame.
    const float cameraAtEnd = mGame->mRecordedKeyBlocks.Last().GetFloat(kKeyBlockCameraTarget);
    EXPECT_GT(cameraAtEnd, 20.0f * 60);

    struct Setting {
        uint8_t parallelism;
        int threads;
    } settings[] = {{0, 1}, {1, 4}, {1, 1}};
    for (const Setting& setting : settings) {
        SCOPED_TRACE(std::to_string(setting.parallelism) + " / " + std::to_string(setting.threads) + " threads");
        gPhysicsSettings->mParallelism = setting.parallelism;
        omp_set_num_threads(setting.threads);
        EXPECT_EQ(ReplaySavedRun(), -1);
        EXPECT_TRUE(mGame->mDeterminismOK);
        ASSERT_EQ(mGame->mDeterminismSamples.mCount, 5);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(mGame->mDeterminismSamples[i].mChecksum, recorded[i]) << i;
        EXPECT_EQ(mGame->mCamera.mTarget.mX, cameraAtEnd);
    }
    gPhysicsSettings->mParallelism = parallelism;
    omp_set_num_threads(threads);
}

TEST_F(RecordingTest, ARunChangedMidwayIsCaughtAndAFastReplayStopsThere) {
    RecordRun(430);
    // The last link of the chain, the last toy made.
    auto push = [](ZRKGame& game) {
        Toy* link = game.mToys[game.mToys.GetCount() - 1];
        link->SetVelocity(link->mVelocity + VectorF(40, 0));
    };
    std::vector<int32_t> recorded;
    for (const DeterminismSample& sample : mGame->mReferenceSamples) recorded.push_back(sample.mChecksum);
    const int caught = ReplaySavedRun(push);
    // Caught in the pass that made the first sample after the push, at tick 300.
    EXPECT_GE(caught, 300);
    EXPECT_LT(caught, 307);
    EXPECT_FALSE(mGame->mDeterminismOK);
    ASSERT_EQ(mGame->mDeterminismSamples.mCount, 5);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mGame->mDeterminismSamples[i].mChecksum, recorded[i]);
    EXPECT_NE(mGame->mDeterminismSamples[3].mChecksum, recorded[3]);
    EXPECT_GE(mGame->mTick, 430);  // a normal replay runs on

    // A fast replay runs ten times the ticks and pauses in the mismatching tick.
    NewGame();
    ASSERT_TRUE(mGame->LoadRecordingFrom(FromNativePath(mFile)));
    mGame->mFastReplay = true;
    mGame->Clear(true);
    Populate();
    bool pushed = false;
    while (!mGame->mPaused && mGame->mTick < mGame->mRecordedKeyBlocks.mCount) {
        if (!pushed && mGame->mTick >= 250) {
            push(*mGame);
            pushed = true;
        }
        const int before = mGame->mTick;
        Pass(34);
        if (!mGame->mPaused) {
            EXPECT_EQ(mGame->mTick - before, 70);
        }
    }
    EXPECT_TRUE(mGame->mPaused);
    EXPECT_EQ(mGame->mTick, 300);
}

TEST_F(RecordingTest, CaptureFolderIsNamedByTheTimeAndMadeWithItsParent) {
    ZRKGame& game = NewGame();
    const LocalTime when = {2012, 10, 6, 9, 5, 7};
    ASSERT_FALSE(IsFolder(mDataDirectory + "Recordings"));
    ASSERT_TRUE(game.CreateRecordingFolderIn(mDataDirectory, when));
    EXPECT_TRUE(game.mCaptureFrames);
    EXPECT_EQ(game.mCaptureCounter, 0);
    EXPECT_EQ(game.mCaptureFolder, mDataDirectory + "Recordings\\recording 2012-10-06--09-05-07\\");
    EXPECT_TRUE(IsFolder(game.mCaptureFolder));
    EXPECT_EQ(game.GetRecordFrameFileName(), game.mCaptureFolder + "zrk_rec_frm_00000.jpg");
    game.mCaptureCounter = 100000;
    EXPECT_EQ(game.GetRecordFrameFileName(), game.mCaptureFolder + "zrk_rec_frm_100000.jpg");

    // Off, then on again within the same second: the same folder, numbered anew.
    ASSERT_TRUE(game.CreateRecordingFolderIn(mDataDirectory, when));
    EXPECT_FALSE(game.mCaptureFrames);
    ASSERT_TRUE(game.CreateRecordingFolderIn(mDataDirectory, when));
    EXPECT_TRUE(game.mCaptureFrames);
    EXPECT_EQ(game.mCaptureCounter, 0);
    EXPECT_TRUE(game.mRecordingMessage.empty());

    // A frame that cannot be saved switches capture off and says so.
    game.StopCaptureAfterFailedFrame(game.GetRecordFrameFileName());
    EXPECT_FALSE(game.mCaptureFrames);
    EXPECT_EQ(game.mRecordingMessage, "FRAME CAPTURE OFF: CANNOT SAVE " + game.mCaptureFolder + "zrk_rec_frm_00000.jpg");
}

TEST_F(RecordingTest, CaptureFolderThatCannotBeMadeSwitchesCaptureOffAndShowsWhy) {
    ZRKGame& game = NewGame();
    const std::string missing = mDataDirectory + "no\\such\\";
    EXPECT_FALSE(game.CreateRecordingFolderIn(missing, LocalTime{2012, 10, 6, 9, 5, 7}));
    EXPECT_FALSE(game.mCaptureFrames);
    EXPECT_EQ(game.mRecordingMessage,
              "FRAME CAPTURE OFF: CANNOT CREATE " + missing + "Recordings\\recording 2012-10-06--09-05-07");

    // The message is drawn over the scene for two seconds of frames.
    DrawBatch& messages = game.mBatches[kSceneBatchStatusMessages];
    int frames = 0;
    game.mLastDeltaMs = 100;
    for (;;) {
        game.DrawRecordingMessage();
        if (messages.mTriangles.mCount == 0) break;
        ++frames;
        ASSERT_LT(frames, 100);
    }
    EXPECT_EQ(frames, 20);
    EXPECT_EQ(messages.mTexture, gTextureLibrary->FindTexture(kFontTextureName));
}
