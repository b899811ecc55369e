// Recordings of runs, replays and frame capture: the recording file, the
// reference samples, and switching capture on and off.
#include "game/recording.h"

#include "foundation/files.h"
#include "game/zrk_game.h"

namespace ZRK {

const char* const kRecordingFileName = "Scenes\\recording01.zrr";

namespace {

const ColorRGBA kRecordingMessageColour(255, 80, 80, 255);
const int kRecordingMessageMs = 2000;
// The most one pass takes off a message's time.
const int kRecordingMessageMaxStepMs = 100;

}  // namespace

// Adds up the version byte, the sample count, 8 bytes a sample, 5 bytes ahead of the key blocks
// and the blocks themselves: 10 samples without blocks take 90 bytes. The sum is made in 64 bits
// so that large counts cannot overflow before the limit is tested.
int64_t GetRecordingSize(int32_t samples, int32_t blocks) {
    if (samples < 0 || blocks < 0) return -1;
    const int64_t size = 1 + 4 + 8 * static_cast<int64_t>(samples) + 1 + 4 +
                         static_cast<int64_t>(kKeyBlockSize) * static_cast<int64_t>(blocks);
    return size <= INT32_MAX ? size : -1;
}

bool WriteRecording(ByteStream& stream, const Array<DeterminismSample>& samples, const Array<KeyBlock>& blocks) {
    const int64_t size = GetRecordingSize(samples.mCount, blocks.mCount);
    // Written as a subtraction because adding size to the cursor could overflow.
    if (size < 0 || stream.mCursor < 0 || size > INT32_MAX - stream.mCursor) return false;
    const int32_t start = stream.mCursor;
    // One allocation for the whole file rather than one per kilobyte.
    stream.mGrowStep = static_cast<int32_t>(size);
    stream.WriteByte(kRecordingVersion);
    stream.WriteInt(samples.mCount);
    for (const DeterminismSample& sample : samples) {
        stream.WriteInt(sample.mTick);
        stream.WriteInt(sample.mChecksum);
    }
    stream.WriteRecordArray(blocks);
    // Back to the default step, or a small later write would grow the stream by a whole recording
    // again.
    stream.mGrowStep = ByteStream::kDefaultGrowStep;
    // The distance the cursor moved shows whether every write fitted, so the single writes need no
    // checks. The layout here and GetRecordingSize must change together.
    return stream.mCursor - start == size;
}

bool ReadRecording(ByteStream& stream, Array<DeterminismSample>& samples, Array<KeyBlock>& blocks) {
    uint8_t version = 0;
    if (!stream.ReadByte(version) || version != kRecordingVersion) return false;
    int32_t n = 0;
    // No more samples than the bytes left can hold.
    if (!stream.ReadInt(n) || n < 0 || n > stream.GetBytesLeft() / 8) return false;
    // Read into arrays of their own: the samples and blocks in memory are
    // replaced only by a file that was read whole.
    Array<DeterminismSample> readSamples(samples.mGrowBy);
    if (!readSamples.Resize(n, n)) return false;
    for (DeterminismSample& sample : readSamples) {
        sample = DeterminismSample{0, 0, nullptr, 0};
        stream.ReadInt(sample.mTick);
        stream.ReadInt(sample.mChecksum);
    }
    Array<KeyBlock> readBlocks(blocks.mGrowBy);
    if (!stream.ReadRecordArray(readBlocks) || !stream.WasReadWhole()) return false;
    EmptySamples(samples);
    samples = std::move(readSamples);
    blocks = std::move(readBlocks);
    return true;
}

std::string GetCaptureFolderName(const std::string& dataDirectory, const LocalTime& time) {
    return dataDirectory + "Recordings\\recording " + FormatTimeStamp(time);
}

void ZRKGame::SetReferenceSamples() {
    if (!CopySamples(mReferenceSamples, mDeterminismSamples))
        ShowRecordingMessage("NO MEMORY FOR THE SAMPLES OF THE RUN");
}

void ZRKGame::Replay() {
    if (DeferRestart(true)) return;
    if (!mReplaying) SetReferenceSamples();
    Clear(true);
}

bool ZRKGame::SaveRecording() { return SaveRecordingTo(GetDataDirectory() + kRecordingFileName); }

bool ZRKGame::LoadRecording() { return LoadRecordingFrom(GetDataDirectory() + kRecordingFileName); }

bool ZRKGame::SaveRecordingTo(const std::string& path) {
    ByteStream stream;
    // The old file is replaced only once the new one is written whole.
    if (WriteRecording(stream, mReferenceSamples, mRecordedKeyBlocks) && stream.SaveToFile(path)) return true;
    ShowRecordingMessage("RECORDING NOT SAVED: " + path);
    return false;
}

bool ZRKGame::LoadRecordingFrom(const std::string& path) {
    // A missing file loads nothing and says nothing: the replay runs with
    // what is in memory. A file that is there and refused is reported.
    if (!PathExists(path)) return false;
    ByteStream stream;
    if (stream.LoadFromFile(path) && ReadRecording(stream, mReferenceSamples, mRecordedKeyBlocks)) return true;
    ShowRecordingMessage("RECORDING NOT LOADED: " + path);
    return false;
}

bool ZRKGame::CreateRecordingFolder() { return CreateRecordingFolderIn(GetDataDirectory(), GetLocalTime()); }

bool ZRKGame::CreateRecordingFolderIn(const std::string& dataDirectory, const LocalTime& now) {
    // The same call switches capture on and off: while capturing, it only stops and reports
    // success.
    if (mCaptureFrames) {
        mCaptureFrames = false;
        return true;
    }
    mCaptureCounter = 0;
    mCaptureFolder = GetCaptureFolderName(dataDirectory, now);
    const std::string recordings = dataDirectory + "Recordings";
    // The parent folder comes first. Its result is not looked at, since a failure shows when the
    // capture folder is made.
    if (!IsFolder(recordings)) CreateFolder(recordings);
    // A capture started again within the same second uses the same folder.
    if (!CreateFolder(mCaptureFolder) && !IsFolder(mCaptureFolder)) {
        ShowRecordingMessage("FRAME CAPTURE OFF: CANNOT CREATE " + mCaptureFolder);
        return false;
    }
    // The backslash is added only after the folder checks, ready for file names to follow, and
    // capture is switched on last, once the folder exists.
    mCaptureFolder += "\\";
    mCaptureFrames = true;
    return true;
}

void ZRKGame::StopCaptureAfterFailedFrame(const std::string& fileName) {
    // Switching off at the first failure keeps the following passes from failing and reporting
    // again.
    mCaptureFrames = false;
    ShowRecordingMessage("FRAME CAPTURE OFF: CANNOT SAVE " + fileName);
}

void ZRKGame::ShowRecordingMessage(const std::string& text) {
    mRecordingMessage = text;
    mRecordingMessageMs = kRecordingMessageMs;
}

void ZRKGame::DrawRecordingMessage() {
    StartMessages();
    AppendRecordingMessage();
    // A long pass (the start-up's loading, say) counts as a short one, so
    // that a message shown from it is still seen.
    const int elapsed = mLastDeltaMs < 0 ? 0 : (mLastDeltaMs > kRecordingMessageMaxStepMs ? kRecordingMessageMaxStepMs
                                                                                          : mLastDeltaMs);
    if (mRecordingMessageMs > 0) mRecordingMessageMs -= elapsed;
}

void ZRKGame::AppendRecordingMessage() {
    if (mRecordingMessageMs <= 0 || mRecordingMessage.empty()) return;
    AppendText(kSceneBatchStatusMessages, mRecordingMessage, VectorF(static_cast<float>(mWindowWidth) / 2.0f, 60.0f),
               8.0f, kRecordingMessageColour, true);
}

}  // namespace ZRK
