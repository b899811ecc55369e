/*
 * Checks the bytes that RenderCommandList builds and that Execute turns away malformed ones,
 * without reaching OpenGL. The tests call the list's builder methods, then read the buffer back
 * with Decode, Opcodes or OpcodesFrom. A command is a one-byte opcode followed directly by its
 * payload. Begin appends ResetState and resets a shadow of the OpenGL state, and later calls leave
 * out what the shadow already holds, the alpha test excepted. The fixture has called Begin, so
 * command 0 is ResetState and a test's own commands start at index 1.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "render/material.h"
#include "render/render_command_list.h"
#include "render/vertex_array_record.h"
#include "tests/render/command_reader.h"

using namespace ZRK;
using ZRK::test::Decode;
using ZRK::test::Opcodes;
using ZRK::test::OpcodesFrom;

namespace {

class CommandListTest : public ::testing::Test {
protected:
    void SetUp() override {
        mList.Clear();
        mList.Begin();
    }
    RenderCommandList mList;
};

}  // namespace

// Clear drops the contents but keeps the allocation, so refilling the list needs no new memory up
// to 512 bytes. The count of 1 is ResetState's opcode, which has no payload.
TEST_F(CommandListTest, BeginAppendsResetStateAndClearKeepsTheBuffer) {
    EXPECT_EQ(Opcodes(mList), std::vector<int>({kCmdResetState}));
    EXPECT_EQ(mList.mBuffer.mCount, 1);
    EXPECT_EQ(mList.mBuffer.mCapacity, 512);
    mList.Clear();
    EXPECT_EQ(mList.mCommandCount, 0);
    EXPECT_EQ(mList.mBuffer.mCount, 0);
    EXPECT_EQ(mList.mBuffer.mCapacity, 512);
}

// Append reserves the opcode byte plus the given payload size and returns the address of the
// payload. Here 1 + 1 + 600 = 602 bytes exceed 512, and the buffer grows to 602 with no spare
// room. A negative size gives null and is not counted as a command.
TEST_F(CommandListTest, BufferGrowsToExactlyTheSizeNeeded) {
    uint8_t* at = mList.Append(kCmdSetCamera, 600);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at, mList.mBuffer.mItems + 2);  // after ResetState and the opcode
    EXPECT_EQ(mList.mBuffer.mCount, 602);
    EXPECT_EQ(mList.mBuffer.mCapacity, 602);
    EXPECT_EQ(mList.mCommandCount, 2);
    EXPECT_EQ(mList.Append(kCmdResetState, -1), nullptr);
    EXPECT_EQ(mList.mCommandCount, 2);
}

TEST_F(CommandListTest, CameraFilterAppendsOnlyChanges) {
    struct Case {
        RectF mFirst;
        float mFirstAngle;
        RectF mSecond;
        float mSecondAngle;
        int mCameras;
    };
    const Case cases[] = {
        {RectF(0, 0, 100, 50), 0.0f, RectF(0, 0, 100, 50), 0.0f, 1},    // same rect and angle
        {RectF(0, 0, 100, 50), 0.0f, RectF(0, 0, 100, 50), 0.5f, 2},    // same rect, other angle
        {RectF(0, 0, 100, 50), 0.0f, RectF(0, 0, 100, 51), 0.0f, 2},    // other rect
        {RectF(0, 0, 0, 0), 0.0f, RectF(0, 0, 0, 0), 0.0f, 2},          // an all-zero rect is never filtered
    };
    // Begin forgets the last camera, so each case's first camera is appended and the second raises
    // the count only if the filter lets it through. Index 1 skips ResetState.
    for (const Case& c : cases) {
        mList.Clear();
        mList.Begin();
        mList.SetCamera(c.mFirst, c.mFirstAngle);
        mList.SetCamera(c.mSecond, c.mSecondAngle);
        std::vector<int> opcodes = OpcodesFrom(mList, 1);
        EXPECT_EQ(static_cast<int>(opcodes.size()), c.mCameras);
        for (int opcode : opcodes) EXPECT_EQ(opcode, kCmdSetCamera);
    }
    // Begin forgets the camera: the same rect is appended again.
    mList.Clear();
    mList.Begin();
    mList.SetCamera(RectF(1, 2, 3, 4), 0.25f);
    // Without a Clear the second Begin adds to the same list: ResetState, camera, ResetState,
    // camera. Index 3 is therefore the repeated camera, with the angle behind the rect's four
    // floats.
    mList.Begin();
    mList.SetCamera(RectF(1, 2, 3, 4), 0.25f);
    std::vector<ZRK::test::DecodedCommand> commands = Decode(mList);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[3].mOpcode, kCmdSetCamera);
    EXPECT_FLOAT_EQ(commands[3].Float(0), 1.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(4), 2.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(8), 3.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(12), 4.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(16), 0.25f);
}

TEST_F(CommandListTest, FirstMaterialSetsEveryStateThenOnlyTheAlphaTestRepeats) {
    Material material;  // defaults: blend 0, modulate, fog alpha 0, lit
    mList.ApplyMaterial(material);
    EXPECT_EQ(OpcodesFrom(mList, 1), std::vector<int>({kCmdBlendFunc, kCmdAlphaTest, kCmdTexEnv, kCmdLighting}));
    std::vector<ZRK::test::DecodedCommand> c = Decode(mList);
    EXPECT_EQ(c[1].Int(0), GL_SRC_ALPHA);
    EXPECT_EQ(c[1].Int(4), GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(c[3].Int(0), GL_MODULATE);
    EXPECT_EQ(c[4].Byte(0), 1);

    // AlphaTest is appended again although nothing about it changed. The new fog colour has alpha
    // 0 like the old one, so it makes no visible difference and is left out.
    size_t before = Opcodes(mList).size();
    material.mFogColor = ColorRGBA(10, 20, 30, 0);  // differs only in a fog colour of alpha 0
    mList.ApplyMaterial(material);
    EXPECT_EQ(OpcodesFrom(mList, before), std::vector<int>({kCmdAlphaTest}));
}

TEST_F(CommandListTest, FirstMaterialAlwaysSetsTheBlendPair) {
    // No table pair equals the pair ResetState sets.
    for (int32_t index = 0; index < kBlendModeCount; ++index) {
        // Each index needs a fresh shadow. If a table pair equalled the reset pair, its command
        // would be suppressed and index 1 would hold AlphaTest instead.
        mList.Clear();
        mList.Begin();
        Material material;
        material.mBlendIndex = index;
        mList.ApplyMaterial(material);
        ASSERT_EQ(Opcodes(mList)[1], kCmdBlendFunc) << "blend index " << index;
    }
}

TEST_F(CommandListTest, BlendTableAndOutOfRangeIndices) {
    // Materials store an index, so the order of the rows matters. Rows 2 and 8 are equal, which
    // ShadowSuppressesRepeatedState relies on.
    const int32_t expected[kBlendModeCount][2] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},           {GL_SRC_ALPHA, GL_ONE},
        {GL_ONE, GL_ONE},                                 {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR},
        {GL_SRC_ALPHA, GL_SRC_ALPHA},                     {GL_ONE, GL_ONE_MINUS_SRC_COLOR},
        {GL_ONE, GL_ONE_MINUS_SRC_ALPHA},                 {GL_ONE_MINUS_DST_COLOR, GL_ONE},
        {GL_ONE, GL_ONE},                                 {GL_DST_COLOR, GL_ONE},
        {GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR}, {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR},
        {GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA},           {GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
        {GL_ONE_MINUS_DST_COLOR, GL_ZERO},                {GL_ONE_MINUS_SRC_ALPHA, GL_SRC_COLOR},
        {GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, {GL_ONE_MINUS_SRC_ALPHA, GL_ONE},
        {GL_SRC_ALPHA, GL_ZERO},
    };
    for (int32_t i = 0; i < kBlendModeCount; ++i) {
        EXPECT_EQ(mList.mBlendTable[i][0], expected[i][0]) << i;
        EXPECT_EQ(mList.mBlendTable[i][1], expected[i][1]) << i;
    }
    EXPECT_EQ(mList.mTexEnvTable[0], GL_MODULATE);
    EXPECT_EQ(mList.mTexEnvTable[1], GL_ADD);

    // Indices outside the tables (from files and Lua) are read as index 0.
    for (int32_t bad : {-1, 19, 1000000, INT32_MIN}) {
        // All bad indices resolve to the same state. Without a new list, the shadow would suppress
        // the later ones and c[1] and c[3] would still show the first one's commands. 19 is the
        // first index past the blend table.
        mList.Clear();
        mList.Begin();
        Material material;
        material.mBlendIndex = bad;
        material.mTexEnvIndex = bad;
        mList.ApplyMaterial(material);
        std::vector<ZRK::test::DecodedCommand> c = Decode(mList);
        ASSERT_EQ(c[1].mOpcode, kCmdBlendFunc);
        EXPECT_EQ(c[1].Int(0), GL_SRC_ALPHA) << bad;
        EXPECT_EQ(c[1].Int(4), GL_ONE_MINUS_SRC_ALPHA) << bad;
        ASSERT_EQ(c[3].mOpcode, kCmdTexEnv);
        EXPECT_EQ(c[3].Int(0), GL_MODULATE) << bad;
    }
}

TEST_F(CommandListTest, ShadowSuppressesRepeatedState) {
    Material a;
    a.mBlendIndex = 2;
    a.mTexEnvIndex = 1;
    a.mLighting = 0;
    mList.ApplyMaterial(a);
    // Lighting 0 equals the reset shadow: no Lighting command.
    EXPECT_EQ(OpcodesFrom(mList, 1), std::vector<int>({kCmdBlendFunc, kCmdAlphaTest, kCmdTexEnv}));

    // The shadow compares the pair of factors, not the index: 2 and 8 both give GL_ONE, GL_ONE, so
    // no BlendFunc is added.
    Material b = a;
    b.mBlendIndex = 8;  // the same pair as index 2
    size_t before = Opcodes(mList).size();
    mList.ApplyMaterial(b);
    EXPECT_EQ(OpcodesFrom(mList, before), std::vector<int>({kCmdAlphaTest}));

    b.mLighting = 1;
    b.mTexEnvIndex = 0;
    before = Opcodes(mList).size();
    mList.ApplyMaterial(b);
    EXPECT_EQ(OpcodesFrom(mList, before), std::vector<int>({kCmdAlphaTest, kCmdTexEnv, kCmdLighting}));
}

TEST_F(CommandListTest, FogIsAppendedOnlyForVisibleChanges) {
    Material m;
    m.mLighting = 0;
    mList.ApplyMaterial(m);
    struct Step {
        ColorRGBA mFog;
        bool mAppends;
    };
    // The order of the steps matters, as each is compared with the fog left by the one before. A
    // changed colour counts when either alpha is not 0: going from 64 to 0 appends, to end the
    // tint, while 0 to 0 does not.
    const Step steps[] = {
        {ColorRGBA(1, 2, 3, 0), false},        // both alphas 0
        {ColorRGBA(0, 255, 0, 128), true},     // a tint starts
        {ColorRGBA(0, 255, 0, 128), false},    // unchanged
        {ColorRGBA(0, 255, 0, 64), true},      // other strength
        {ColorRGBA(255, 255, 255, 0), true},   // back to no tint: the shadow had alpha
        {ColorRGBA(9, 9, 9, 0), false},        // both alphas 0 again
    };
    for (const Step& step : steps) {
        m.mFogColor = step.mFog;
        size_t before = Opcodes(mList).size();
        mList.ApplyMaterial(m);
        std::vector<ZRK::test::DecodedCommand> added = Decode(mList);
        // Decode starts at command 0 every time, so the older commands are dropped; otherwise an
        // earlier Fog would be taken for this step's.
        added.erase(added.begin(), added.begin() + static_cast<long>(before));
        bool fog = false;
        for (const ZRK::test::DecodedCommand& c : added) {
            if (c.mOpcode != kCmdFog) continue;
            fog = true;
            EXPECT_EQ(c.Byte(0), step.mFog.mRed);
            EXPECT_EQ(c.Byte(3), step.mFog.mAlpha);
        }
        EXPECT_EQ(fog, step.mAppends) << int(step.mFog.mAlpha);
    }
}

// Fields follow one another without padding, so offsets are sums of field sizes. LightParams has
// the slot at 0, the position at 4 and the colour at 20. DrawElements is three ints, a flag byte
// and a pointer, 12 + 1 + 8 = 21 bytes, with the pointer at 13. Changing one width moves every
// field behind it.
TEST_F(CommandListTest, PayloadsArePackedUnalignedWithEightBytePointers) {
    ASSERT_EQ(kPointerBytes, 8);
    VertexArrayRecord record;
    mList.AlphaTest(-1);
    mList.SetColor(ColorRGBA(1, 2, 3, 4));
    mList.Scissor(5, 6, 7, 8);
    mList.LightEnable(3, true);
    const float position[4] = {1, 2, 3, 4};
    const float color[4] = {0.5f, 0.25f, 0.125f, 0};
    mList.LightParams(7, position, color);
    mList.DrawElements(kCmdDrawElements % 6, 6, 4, true, &record);

    // Decoded after the last append, because mPayload points into the list's buffer, which moves
    // when it has to grow.
    std::vector<ZRK::test::DecodedCommand> c = Decode(mList);
    ASSERT_EQ(c.size(), 7u);
    EXPECT_EQ(c[1].mOpcode, kCmdAlphaTest);
    EXPECT_EQ(c[1].Int(0), -1);
    EXPECT_EQ(c[2].mOpcode, kCmdSetColor);  // builders append opcode 7
    EXPECT_EQ(c[2].Byte(0), 1);
    EXPECT_EQ(c[2].Byte(3), 4);
    EXPECT_EQ(c[3].mOpcode, kCmdScissor);
    EXPECT_EQ(c[3].Int(12), 8);
    EXPECT_EQ(c[4].mOpcode, kCmdLightEnable);
    EXPECT_EQ(c[4].mPayloadSize, 5);
    EXPECT_EQ(c[4].Int(0), 3);
    EXPECT_EQ(c[4].Byte(4), 1);
    EXPECT_EQ(c[5].mOpcode, kCmdLightParams);
    EXPECT_EQ(c[5].Int(0), 7);
    EXPECT_FLOAT_EQ(c[5].Float(4 + 12), 4.0f);
    EXPECT_FLOAT_EQ(c[5].Float(20 + 8), 0.125f);
    EXPECT_EQ(c[6].mOpcode, kCmdDrawElements);
    EXPECT_EQ(c[6].mPayloadSize, 21);
    EXPECT_EQ(c[6].Int(0), 5);
    EXPECT_EQ(c[6].Int(4), 6);
    EXPECT_EQ(c[6].Int(8), 12);  // three indices per triangle
    EXPECT_EQ(c[6].Byte(12), 1);
    EXPECT_EQ(c[6].Pointer(13), &record);
    // The pointer of the last command sits at an odd offset of the buffer.
    EXPECT_NE((c[6].mPayload + 13 - mList.mBuffer.mItems) % 8, 0);
}

// Null adds no command. A record adds SetArrays and then its material through the same shadow
// filter as ApplyMaterial; lighting 0 equals the reset value and is left out.
TEST_F(CommandListTest, SetArraysAppliesTheRecordsMaterialAndIgnoresNull) {
    mList.SetArrays(nullptr);
    EXPECT_EQ(mList.mCommandCount, 1);
    VertexArrayRecord record;
    record.mMaterial.mLighting = 0;
    mList.SetArrays(&record);
    EXPECT_EQ(OpcodesFrom(mList, 1), std::vector<int>({kCmdSetArrays, kCmdBlendFunc, kCmdAlphaTest, kCmdTexEnv}));
    EXPECT_EQ(Decode(mList)[1].Pointer(0), &record);
}

TEST_F(CommandListTest, ExecuteRefusesUnknownOpcodesAndCutCommands) {
    // Neither list reaches an OpenGL call.
    mList.Clear();
    EXPECT_TRUE(mList.Execute());  // empty
    // The unknown opcode stands first, so Execute has to stop before it reaches ResetState, which
    // would need an OpenGL context.
    mList.Append(20, 0);
    mList.Append(kCmdResetState, 0);
    EXPECT_FALSE(mList.Execute());

    mList.Clear();
    mList.Append(kCmdSetCamera, 20);
    // Ten bytes hold the opcode and 9 of the 20 payload bytes, so the remaining size has to be
    // checked before the payload is read.
    mList.mBuffer.mCount = 10;  // the payload is cut short
    EXPECT_FALSE(mList.Execute());

    mList.Clear();
    // Commands and bytes are counted separately. With 3 commands and 0 bytes, a loop that relied
    // on the command count alone would read past the end.
    mList.mCommandCount = 3;  // more commands counted than the buffer holds
    EXPECT_FALSE(mList.Execute());
}
