// The golden run: the committed recording of the default scene with its robots
// driven and shooting among a hundred extra toys, replayed by the program that
// made it (tools/golden_run.cpp, which says when to make it again) in a fresh
// process, through the game's own start-up and replay: every sample matches
// with parallelism off and with four threads, and keys changed in a single
// block are caught at the first sample after it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/byte_stream.h"
#include "foundation/os_files.h"
#include "game/recording.h"
#include "robots/robot.h"
#include "scene/parallel.h"
#include "tests/support/temp_data_tree.h"

using namespace ZRK;

namespace {

const std::string kGoldenRun = std::string(ZRK_SOURCE_DIR) + "/tests/fixtures/golden_run.zrr";

struct Sample {
    int32_t mTick;
    int32_t mChecksum;
    bool operator==(const Sample& other) const { return mTick == other.mTick && mChecksum == other.mChecksum; }
};

// What the program printed: the samples recorded and replayed, the ticks run,
// the fewest toys seen, the threads of the process and the verdict.
struct ReplayReport {
    int mExitCode = -1;
    std::vector<Sample> mRecorded;
    std::vector<Sample> mReplayed;
    int32_t mTicks = -1;
    int32_t mBlocks = -1;
    int32_t mFewestToys = -1;
    int32_t mThreads = -1;
    bool mOK = false;
    bool mCorrupted = false;
    std::string mOutput;
};

// Replays the file with the thread count (0: parallelism off).
ReplayReport Replay(const std::string& file, int threads) {
    ReplayReport report;
    const std::string command =
        "'" + std::string(ZRK_GOLDEN_RUN) + "' replay '" + file + "' --threads " + std::to_string(threads) + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return report;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) {
        report.mOutput += line;
        int index = 0, read = 0;
        Sample sample = {0, 0};
        if (std::sscanf(line, "sample %d%n", &index, &read) == 1) {
            const char* rest = line + read;
            if (std::sscanf(rest, " tick %d recorded %d%n", &sample.mTick, &sample.mChecksum, &read) == 2) {
                report.mRecorded.push_back(sample);
                rest += read;
            }
            if (std::sscanf(rest, " tick %d replayed %d", &sample.mTick, &sample.mChecksum) == 2)
                report.mReplayed.push_back(sample);
            continue;
        }
        std::sscanf(line, "ticks %d of %d, fewest toys at the end of a pass %d, threads %d", &report.mTicks,
                    &report.mBlocks, &report.mFewestToys, &report.mThreads);
        report.mOK = report.mOK || std::string(line) == "DETERMINISM OK\n";
        report.mCorrupted = report.mCorrupted || std::string(line) == "DETERMINISM CORRUPTED\n";
    }
    const int status = pclose(pipe);
    report.mExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return report;
}

// The recording as the engine reads it.
bool ReadGoldenRun(Array<DeterminismSample>& samples, Array<KeyBlock>& blocks) {
    ByteStream stream;
    return stream.LoadFromFile(FromNativePath(kGoldenRun)) && ReadRecording(stream, samples, blocks) &&
           stream.mSize == GetRecordingSize(samples.mCount, blocks.mCount);
}

// The whole run replayed: every sample the same, the toys enough for every
// parallel loop of the toy stages that a scene of at most 512 toys can send
// to the team.
void ExpectEverySampleMatches(const ReplayReport& report) {
    SCOPED_TRACE(report.mOutput.substr(report.mOutput.size() > 2000 ? report.mOutput.size() - 2000 : 0));
    EXPECT_EQ(report.mExitCode, 0);
    EXPECT_TRUE(report.mOK);
    ASSERT_GE(report.mBlocks, 6000);
    EXPECT_GE(report.mTicks, report.mBlocks);
    // A sample at tick 0 and every 100 ticks.
    ASSERT_EQ(report.mRecorded.size(), static_cast<size_t>(report.mBlocks / 100 + 1));
    ASSERT_EQ(report.mReplayed.size(), report.mRecorded.size());
    for (size_t i = 0; i < report.mRecorded.size(); ++i) {
        EXPECT_EQ(report.mRecorded[i].mTick, static_cast<int32_t>(100 * i));
        EXPECT_EQ(report.mReplayed[i].mTick, report.mRecorded[i].mTick);
        EXPECT_EQ(report.mReplayed[i].mChecksum, report.mRecorded[i].mChecksum) << "sample " << i;
    }
    EXPECT_GE(report.mFewestToys, kParallelMinimum);
    EXPECT_GE(report.mFewestToys, kParallelMinimumFollowing);
}

}  // namespace

TEST(GoldenRun, EverySampleMatchesWithParallelismOff) {
    const ReplayReport report = Replay(kGoldenRun, 0);
    ExpectEverySampleMatches(report);
    EXPECT_EQ(report.mThreads, 1);  // the worker team never started
}

TEST(GoldenRun, EverySampleMatchesWithFourThreadsOnTheWorkerTeam) {
    const ReplayReport report = Replay(kGoldenRun, 4);
    ExpectEverySampleMatches(report);
    EXPECT_GE(report.mThreads, 4);  // the calling thread and three workers
}

TEST(GoldenRun, AKeyReleasedForOneTickIsCaughtAtTheNextSample) {
    Array<DeterminismSample> samples(1);
    Array<KeyBlock> blocks(1);
    ASSERT_TRUE(ReadGoldenRun(samples, blocks));
    // The first tick from 3000 on with the left key held: let go for that tick alone.
    int32_t changed = 3000;
    while (changed < blocks.mCount && !blocks[changed].mBytes[kKeyBlockLeft + kKeyDown]) ++changed;
    ASSERT_LT(changed, blocks.mCount);
    blocks[changed].mBytes[kKeyBlockLeft + kKeyDown] = 0;
    ByteStream stream;
    ASSERT_TRUE(WriteRecording(stream, samples, blocks));
    test::TempDataTree folder;
    ASSERT_TRUE(folder.IsValid());
    const std::string file = folder.GetPath("changed.zrr");
    ASSERT_TRUE(stream.SaveToFile(FromNativePath(file)));

    // The sample taken after tick `changed` ran is the first to differ: the
    // fast replay stops in the tick that takes it.
    const int32_t caught = (changed / 100 + 1) * 100;
    const ReplayReport report = Replay(file, 0);
    SCOPED_TRACE(report.mOutput.substr(report.mOutput.size() > 2000 ? report.mOutput.size() - 2000 : 0));
    EXPECT_EQ(report.mExitCode, 1);
    EXPECT_TRUE(report.mCorrupted);
    EXPECT_EQ(report.mTicks, caught);
    ASSERT_EQ(report.mReplayed.size(), static_cast<size_t>(caught / 100 + 1));
    ASSERT_GE(report.mRecorded.size(), report.mReplayed.size());
    for (size_t i = 0; i + 1 < report.mReplayed.size(); ++i)
        EXPECT_EQ(report.mReplayed[i], report.mRecorded[i]) << "sample " << i;
    EXPECT_EQ(report.mReplayed.back().mTick, caught);
    EXPECT_NE(report.mReplayed.back().mChecksum, report.mRecorded[report.mReplayed.size() - 1].mChecksum);
    EmptySamples(samples);
}
