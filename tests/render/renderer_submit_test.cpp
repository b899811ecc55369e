/*
 * Exercises the renderer's submit calls without a window by checking the commands they record
 * instead of pixels. The fixture installs a fresh Renderer with an open command list and a known
 * camera, and a helper builds rows of quads with one grid cell apiece. A test submits a batch, a
 * light list or a particle system, then decodes the list and compares opcodes and payloads. The
 * list keeps growing until it is cleared, so a test either clears it or measures from a remembered
 * size. Renderer state such as light slots and pools carries over between calls within one test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/draw_batch.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "render/texture_binding.h"
#include "scene/light.h"
#include "scene/particle_system.h"
#include "tests/render/command_reader.h"

using namespace ZRK;
using ZRK::test::CountOf;
using ZRK::test::Decode;
using ZRK::test::DecodedCommand;
using ZRK::test::Opcodes;

namespace {

// A renderer of its own; the global one is given back afterwards.
class SubmitTest : public ::testing::Test {
protected:
    // The old gRenderer is saved before the constructor runs and restored after the delete, so
    // whatever either of them does to the global is undone. SetUp leaves two commands in the list,
    // which is why several tests start looking at index 2.
    void SetUp() override {
        mSaved = gRenderer;
        mRenderer = new Renderer();
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        // The view spans 0 to 1000 on both axes. The tests place things at 2000 or 5000 to be out
        // of view, and at 1000 or 1000.5 to probe the edge.
        mRenderer->SetCamera(RectF(0, 0, 1000, 1000), 0.0f);
    }
    void TearDown() override {
        delete mRenderer;
        gRenderer = mSaved;
    }

    // A row of quads, one per cell, each quad 10 units wide starting at x = 20 i.
    void MakeRow(DrawBatch& batch, int quads, float y = 0.0f) {
        // Vertices, colours and texture coordinates grow together, four for each quad, because
        // SubmitBatch refuses a batch with too few texture coordinates.
        for (int i = 0; i < quads; ++i) {
            float x = 20.0f * static_cast<float>(i);
            // Index of the quad's first vertex, read before its corners are added. For the third
            // quad n is 8, which gives the triangles 8, 9, 10 and 10, 11, 8. Indices are 16 bits
            // wide, which limits how long a row can be.
            uint16_t n = static_cast<uint16_t>(batch.mVertices.mCount);
            const VectorF corners[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
            for (const VectorF& c : corners) {
                batch.mVertices.Add(c);
                batch.mColors.Add(ColorRGBA(255, 0, 0, 255));
                batch.mTexCoords.Add(VectorF(0, 0));
            }
            batch.mTriangles.Add({n, static_cast<uint16_t>(n + 1), static_cast<uint16_t>(n + 2)});
            batch.mTriangles.Add({static_cast<uint16_t>(n + 2), static_cast<uint16_t>(n + 3), n});
            TriangleGridCell cell;
            TriangleGrid::InitCell(cell, RectF(x, y, x + 10, y + 10), 2);
            // Counted from i and not from the triangles already present, so the batch has to start
            // empty. Cell 2 begins at triangle 4, which is index 12 in the draw commands.
            cell.mFirstTriangle = 2 * i;
            batch.mCells.Add(cell);
        }
        batch.UpdateBounds();
        // Lighting is off so that no light commands mix with the ones under test; the light test
        // switches it on again after calling this.
        batch.mMaterial.mLighting = 0;
        // The dirty flags make the next submit copy the arrays into the batch's record. Edits made
        // after that submit are not picked up unless a flag is set again.
        batch.mVerticesDirty = batch.mTrianglesDirty = 1;
    }

    // Decodes the whole list, so draws of earlier submissions are included until the list is
    // cleared. Debug batches use another opcode and do not show up here.
    std::vector<DecodedCommand> Draws() const {
        std::vector<DecodedCommand> draws;
        for (const DecodedCommand& c : Decode(mRenderer->mCommandList))
            if (c.mOpcode == kCmdDrawElements) draws.push_back(c);
        return draws;
    }

    Renderer* mSaved = nullptr;
    Renderer* mRenderer = nullptr;
};

}  // namespace

TEST_F(SubmitTest, RunsOfVisibleCellsWithTheSameLightsAreOneDraw) {
    DrawBatch batch;
    MakeRow(batch, 4);
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    std::vector<DecodedCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // Payload arguments are addressed by byte offset: the primitive at 0, the first index at 4,
    // the index count at 8 and the record pointer at 13. Four quads of two triangles make 4 * 2 *
    // 3 = 24 indices.
    EXPECT_EQ(draws[0].Int(0), kPrimitiveTriangles);
    EXPECT_EQ(draws[0].Int(4), 0);
    EXPECT_EQ(draws[0].Int(8), 4 * 2 * 3);
    EXPECT_EQ(draws[0].Pointer(13), batch.mRecord);
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdSetArrays), 1);

    // A change of lights in the middle splits the run.
    batch.mCells[2].mSameLightsAsPrevious = 0;
    // Starts the list afresh, otherwise the single draw from the first submission would be counted
    // with the next two.
    mRenderer->mCommandList.Clear();
    mRenderer->BeginCommands();
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Int(8), 2 * 2 * 3);
    EXPECT_EQ(draws[1].Int(4), 3 * 4);  // first index of cell 2's first triangle
    EXPECT_EQ(draws[1].Int(8), 2 * 2 * 3);
    // Both runs read the same arrays, so the split costs a second draw but no second
    // kCmdSetArrays.
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdSetArrays), 1);
}

TEST_F(SubmitTest, AnInvisibleCellClosesTheRun) {
    DrawBatch batch;
    MakeRow(batch, 3);
    // Cell 1 lies far outside the view.
    batch.mCells[1].mBounds = RectF(5000, 5000, 5010, 5010);
    // The batch's bounds were computed before the cell moved, so they are widened by hand. They
    // still overlap the view, which keeps the batch from being rejected as a whole and leaves the
    // decision to the single cells.
    batch.mBounds.mP2 = VectorF(5010, 5010);
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    std::vector<DecodedCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].Int(4), 0);
    // Cell 2 starts at triangle 4, hence index 12. The indices 6 to 11 of the hidden cell fall
    // between the two draws.
    EXPECT_EQ(draws[1].Int(4), 2 * 2 * 3);
}

// The return value tells the two cases apart: a batch without cells counts as submitted though it
// records nothing, while one out of view returns false.
TEST_F(SubmitTest, BatchesWithoutCellsOrOutOfViewDrawNothing) {
    DrawBatch batch;
    MakeRow(batch, 2);
    batch.mCells.Free();
    size_t before = Opcodes(mRenderer->mCommandList).size();
    EXPECT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    EXPECT_EQ(Opcodes(mRenderer->mCommandList).size(), before);

    DrawBatch far;
    // The row lies at y 2000 to 2010, below the bottom edge of the view at 1000.
    MakeRow(far, 1, 2000.0f);
    EXPECT_FALSE(mRenderer->SubmitBatch(far, false, 255));
    // Touching the visible rectangle counts as visible.
    EXPECT_TRUE(mRenderer->IsVisible(RectF(1000, 1000, 1200, 1200)));
    // The right edge at 0 meets the left edge of the view and counts; moved to -0.001 it no longer
    // does. The comparison is inclusive and has no tolerance.
    EXPECT_TRUE(mRenderer->IsVisible(RectF(-10, 500, 0, 510)));
    EXPECT_FALSE(mRenderer->IsVisible(RectF(-10, 500, -0.001f, 510)));
    EXPECT_FALSE(mRenderer->IsVisible(RectF(500, 1000.5f, 510, 1100)));
}

TEST_F(SubmitTest, AlphaBelow255DrawsInWhiteOfThatAlpha) {
    struct Case {
        int32_t mAlpha;
        bool mSetColor;
    };
    // 255 needs no colour command since the vertex colours are used as they are. An alpha of 0 is
    // not treated as invisible: the colour and the draw are still recorded.
    for (Case c : {Case{255, false}, Case{100, true}, Case{0, true}}) {
        DrawBatch batch;
        // The row has no texture, so nothing has to be restored after the draw and the draw is the
        // last command for each of the three alphas.
        MakeRow(batch, 1);
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, c.mAlpha));
        std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
        int colors = 0;
        for (const DecodedCommand& command : commands) {
            if (command.mOpcode != kCmdSetColor) continue;
            ++colors;
            EXPECT_EQ(command.Byte(0), 255);
            EXPECT_EQ(command.Byte(1), 255);
            EXPECT_EQ(command.Byte(2), 255);
            EXPECT_EQ(command.Byte(3), c.mAlpha);
        }
        EXPECT_EQ(colors, c.mSetColor ? 1 : 0) << c.mAlpha;
        // The colour follows the arrays and their material and comes before the draw.
        EXPECT_EQ(commands.back().mOpcode, kCmdDrawElements);
    }
}

TEST_F(SubmitTest, TextureWithoutBindingIsDrawnWithoutBindTexture) {
    DrawBatch batch;
    MakeRow(batch, 1);
    Texture texture;  // not prepared yet
    batch.mTexture = &texture;
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    std::vector<int> opcodes = Opcodes(mRenderer->mCommandList);
    EXPECT_EQ(CountOf(opcodes, kCmdBindTexture), 0);
    EXPECT_EQ(CountOf(opcodes, kCmdDrawElements), 1);

    // Once it has a binding, the batch binds it (and not in wireframe).
    texture.mBinding = mRenderer->AddTextureBinding();
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, true, 255));
    // The list was not cleared, so this zero covers the submission before the binding existed as
    // well as the wireframe one. The single bind counted further down therefore belongs to the
    // last submission.
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdBindTexture), 0);
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
    int binds = 0;
    for (const DecodedCommand& command : commands) {
        if (command.mOpcode != kCmdBindTexture) continue;
        ++binds;
        EXPECT_EQ(command.Pointer(0), texture.mBinding);
    }
    EXPECT_EQ(binds, 1);
}

// A batch whose fragments are all opaque is drawn without blending (one,
// zero) and alpha test, one of a plain white picture that it modulates also
// without the picture; its material and texture are set again after it. Any
// fragment that may not be opaque keeps the batch as it is.
TEST_F(SubmitTest, OpaqueBatchesAreDrawnWithoutBlendingAndPlainWhiteOnesWithoutTheirPicture) {
    // The opaque and white flags go to the texture binding, alpha and wireframe to SubmitBatch,
    // vertexAlpha to one vertex, and blend and texEnv to the material. Every row but the first
    // three breaks exactly one condition for drawing opaque. The third shows that a white picture
    // is dropped only when texEnv is 0; with 1 the batch is still opaque but keeps its picture.
    struct Case {
        const char* what;
        uint8_t opaque, white;
        int32_t alpha;
        bool wireframe;
        uint8_t vertexAlpha;
        int32_t blend, texEnv;
        bool expectOpaque, expectPlain;
    } cases[] = {
        {"plain white", 1, 1, 255, false, 255, 0, 0, true, true},
        {"opaque picture", 1, 0, 255, false, 255, 0, 0, true, false},
        {"plain white added", 1, 1, 255, false, 255, 0, 1, true, false},
        {"picture with holes", 0, 0, 255, false, 255, 0, 0, false, false},
        {"faded", 1, 1, 100, false, 255, 0, 0, false, false},
        {"wireframe", 1, 1, 255, true, 255, 0, 0, false, false},
        {"a vertex not opaque", 1, 1, 255, false, 254, 0, 0, false, false},
        {"another blend", 1, 1, 255, false, 255, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        mRenderer->mCommandList.Clear();
        mRenderer->BeginCommands();
        mRenderer->SetCamera(RectF(0, 0, 1000, 1000), 0.0f);
        DrawBatch batch;
        MakeRow(batch, 3);
        // One vertex out of twelve is enough: at 254 the whole batch loses the opaque path.
        batch.mColors[1].mAlpha = c.vertexAlpha;
        batch.mMaterial.mBlendIndex = c.blend;
        batch.mMaterial.mTexEnvIndex = c.texEnv;
        // A value that differs from the -1 used for switching the test off, so the material's own
        // alpha test can be recognised before and after the draw.
        batch.mMaterial.mAlphaReference = 7;
        Texture texture;
        batch.mTexture = &texture;
        // Each case gets a new binding, so flags set for one case cannot leak into the next.
        texture.mBinding = mRenderer->AddTextureBinding();
        texture.mBinding->mOpaque = c.opaque;
        texture.mBinding->mOpaqueWhite = c.white;
        ASSERT_TRUE(mRenderer->SubmitBatch(batch, c.wireframe, c.alpha)) << c.what;

        const std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
        size_t draw = 0;
        while (draw < commands.size() && commands[draw].mOpcode != kCmdDrawElements) ++draw;
        ASSERT_LT(draw, commands.size()) << c.what;
        EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdDrawElements), 1) << c.what;
        // Between the material and the draw; then after the draw.
        std::vector<DecodedCommand> before, after;
        size_t arrays = 0;
        while (commands[arrays].mOpcode != kCmdSetArrays) ++arrays;
        // The first list holds the material's commands and any overrides that follow them, the
        // second whatever is restored once the draw is recorded.
        for (size_t i = arrays + 1; i < draw; ++i) before.push_back(commands[i]);
        for (size_t i = draw + 1; i < commands.size(); ++i) after.push_back(commands[i]);
        // Returns the first match, or nullptr when the opcode does not occur.
        auto find = [](const std::vector<DecodedCommand>& list, int opcode) -> const DecodedCommand* {
            for (const DecodedCommand& command : list)
                if (command.mOpcode == opcode) return &command;
            return nullptr;
        };
        // A batch that is not drawn opaque overrides nothing, so nothing may follow its draw.
        if (!c.expectOpaque) {
            EXPECT_TRUE(after.empty()) << c.what;
            const DecodedCommand* alphaTest = nullptr;
            // Runs to the end and keeps the last match, unlike find, because the last alpha test
            // is the one in force when the draw happens.
            for (const DecodedCommand& command : before)
                if (command.mOpcode == kCmdAlphaTest) alphaTest = &command;
            ASSERT_NE(alphaTest, nullptr) << c.what;
            EXPECT_EQ(alphaTest->Int(0), 7) << c.what;
            EXPECT_EQ(find(before, kCmdBindTextureName), nullptr) << c.what;
            continue;
        }
        // Blending off, the alpha test off, then the picture when plain.
        const DecodedCommand& last = before.back();
        // The overrides are the last commands before the draw. With ten commands in the list, a
        // plain batch has blend at 7, alpha test at 8 and picture at 9; without the picture step
        // blend is at 8 and alpha test at 9.
        const DecodedCommand& alphaOff = before[before.size() - (c.expectPlain ? 2 : 1)];
        const DecodedCommand& blendOff = before[before.size() - (c.expectPlain ? 3 : 2)];
        EXPECT_EQ(blendOff.mOpcode, kCmdBlendFunc) << c.what;
        EXPECT_EQ(blendOff.Int(0), 1) << c.what;  // GL_ONE
        EXPECT_EQ(blendOff.Int(4), 0) << c.what;  // GL_ZERO
        EXPECT_EQ(alphaOff.mOpcode, kCmdAlphaTest) << c.what;
        EXPECT_EQ(alphaOff.Int(0), -1) << c.what;
        if (c.expectPlain) {
            EXPECT_EQ(last.mOpcode, kCmdBindTextureName) << c.what;
            // The name 0 stands for no picture here; a regular bind uses kCmdBindTexture with a
            // pointer to the binding instead.
            EXPECT_EQ(last.Int(0), 0) << c.what;
        } else {
            EXPECT_EQ(find(before, kCmdBindTextureName), nullptr) << c.what;
        }
        // Afterwards the material's blend and alpha test, and its picture again.
        const DecodedCommand* blend = find(after, kCmdBlendFunc);
        ASSERT_NE(blend, nullptr) << c.what;
        // Row 0 is the right one because every case that gets this far has blend 0. Its two
        // entries are the source and destination factors.
        EXPECT_EQ(blend->Int(0), mRenderer->mCommandList.mBlendTable[0][0]) << c.what;
        EXPECT_EQ(blend->Int(4), mRenderer->mCommandList.mBlendTable[0][1]) << c.what;
        const DecodedCommand* alphaTest = find(after, kCmdAlphaTest);
        ASSERT_NE(alphaTest, nullptr) << c.what;
        EXPECT_EQ(alphaTest->Int(0), 7) << c.what;
        // The picture is bound again only if it was taken away. Otherwise it is still bound and a
        // second bind would be redundant.
        const DecodedCommand* rebind = find(after, kCmdBindTexture);
        if (c.expectPlain) {
            ASSERT_NE(rebind, nullptr) << c.what;
            EXPECT_EQ(rebind->Pointer(0), texture.mBinding) << c.what;
        } else {
            EXPECT_EQ(rebind, nullptr) << c.what;
        }
    }
}

TEST_F(SubmitTest, BatchesThatCannotBeCopiedAreNotDrawn) {
    DrawBatch batch;
    MakeRow(batch, 2);
    // Two quads have eight vertices, so three of them would have no texture coordinate to copy.
    batch.mTexCoords.mCount = 5;  // fewer texture coordinates than vertices
    EXPECT_FALSE(mRenderer->SubmitBatch(batch, false, 255));
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdDrawElements), 0);

    DrawBatch bad;
    MakeRow(bad, 1);
    // A single quad has the vertices 0 to 3, so 4 is the smallest index that must be refused.
    bad.mTriangles[1].mB = 4;  // one past the last vertex
    EXPECT_FALSE(mRenderer->SubmitBatch(bad, false, 255));
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdDrawElements), 0);
}

TEST_F(SubmitTest, UnchangedBatchesKeepTheirRecord) {
    DrawBatch batch;
    MakeRow(batch, 1);
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    VertexArrayRecord* record = batch.mRecord;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(mRenderer->mRecordPool.mCount, 1);
    batch.mVertices[0] = VectorF(-3, -3);  // changed without marking it dirty
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    EXPECT_EQ(batch.mRecord, record);
    EXPECT_EQ(mRenderer->mRecordPool.mCount, 1);
    // The record holds its own copy of the positions and still has the old corner. Code that edits
    // vertices in place must set mVerticesDirty for the change to be drawn.
    EXPECT_EQ(record->mPositions[0], VectorF(0, 0));
}

TEST_F(SubmitTest, LightSlotsFollowTheRunsLights) {
    Light a, b, c;
    a.mPosition = VectorF(10, 20);
    a.mRadius = -100.0f;
    a.mColor = ColorRGBAF(0.1f, 0.2f, 0.3f, 0.0f);
    // The empty entry is skipped and takes no slot, so b lands in slot 1 and not in slot 2.
    Light* two[] = {&a, nullptr, &b};
    mRenderer->AssignLights(two, 3);
    std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
    std::vector<int> opcodes = Opcodes(mRenderer->mCommandList);
    // The two commands from SetUp are left out; what remains is an enable and a parameter command
    // for each of the two lights.
    ASSERT_EQ(std::vector<int>(opcodes.begin() + 2, opcodes.end()),
              std::vector<int>({kCmdLightEnable, kCmdLightParams, kCmdLightEnable, kCmdLightParams}));
    // The slot is at 0 and the position at 4, 8 and 12, followed by a fourth component of 1. The
    // colour starts at 20, so 24 is green. The sign of the radius is dropped: -4.4 * 100 gives
    // -440.
    EXPECT_EQ(commands[3].Int(0), 0);
    EXPECT_FLOAT_EQ(commands[3].Float(4), 10.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(8), 20.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(12), -440.0f);  // -4.4 x |radius|
    EXPECT_FLOAT_EQ(commands[3].Float(16), 1.0f);
    EXPECT_FLOAT_EQ(commands[3].Float(24), 0.2f);
    EXPECT_EQ(commands[4].Int(0), 1);

    // One light: slot 0 stays enabled and gets new parameters, slot 1 goes off.
    size_t before = opcodes.size();
    Light* one[] = {&c};
    mRenderer->AssignLights(one, 1);
    commands = Decode(mRenderer->mCommandList);
    // Exactly two new commands: slot 0 is already on and gets no second enable.
    ASSERT_EQ(commands.size(), before + 2);
    EXPECT_EQ(commands[before].mOpcode, kCmdLightParams);
    EXPECT_EQ(commands[before].Int(0), 0);
    EXPECT_EQ(commands[before + 1].mOpcode, kCmdLightEnable);
    EXPECT_EQ(commands[before + 1].Int(0), 1);
    EXPECT_EQ(commands[before + 1].Byte(4), 0);

    // A lit run whose first cell has no lights switches off every enabled slot.
    DrawBatch batch;
    MakeRow(batch, 1);
    // Set after MakeRow, which turns lighting off.
    batch.mMaterial.mLighting = 1;
    before = commands.size();
    ASSERT_TRUE(mRenderer->SubmitBatch(batch, false, 255));
    commands = Decode(mRenderer->mCommandList);
    int off = 0;
    for (size_t i = before; i < commands.size(); ++i)
        if (commands[i].mOpcode == kCmdLightEnable) {
            EXPECT_EQ(commands[i].Int(0), 0);
            EXPECT_EQ(commands[i].Byte(4), 0);
            ++off;
        }
    // Only slot 0 was still on, holding light c. Slot 1 had been switched off before and gets no
    // further command, because the renderer remembers in mLightSlots what is enabled.
    EXPECT_EQ(off, 1);
    EXPECT_EQ(mRenderer->mLightSlots[0].mEnabled, 0);

    // Ten lights fill the eight slots.
    Light many[10];
    Light* list[10];
    for (int i = 0; i < 10; ++i) list[i] = &many[i];
    before = commands.size();
    mRenderer->AssignLights(list, 10);
    // Only commands from this call are counted. The last two lights in the list are dropped
    // without an error.
    EXPECT_EQ(CountOf(ZRK::test::OpcodesFrom(mRenderer->mCommandList, before), kCmdLightParams), 8);
}

TEST_F(SubmitTest, DebugBatchesDrawEveryVertexInWireframe) {
    DrawBatch batch;
    const VectorF points[] = {{0, 0}, {5, 5}, {9, 1}};
    // No cells or triangles are set up here: a debug batch draws its points in order, from vertex
    // 0 for 3 vertices, without an index list.
    ASSERT_TRUE(batch.SetPointsOneColour(ColorRGBA(0, 255, 0, 255), kPrimitiveLineStrip, points, 3));
    ASSERT_TRUE(mRenderer->SubmitDebugBatch(batch));
    std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
    EXPECT_EQ(commands[2].mOpcode, kCmdSetArrays);
    ASSERT_EQ(commands.back().mOpcode, kCmdDrawArraysWire);
    EXPECT_EQ(commands.back().Int(0), kPrimitiveLineStrip);
    EXPECT_EQ(commands.back().Int(4), 0);
    EXPECT_EQ(commands.back().Int(8), 3);

    DrawBatch empty;
    EXPECT_FALSE(mRenderer->SubmitDebugBatch(empty));
}

TEST_F(SubmitTest, InPlaceCommandsCarryTheirPayloads) {
    TextureBinding* binding = mRenderer->AddTextureBinding();
    ASSERT_NE(binding, nullptr);
    mRenderer->SetTransform(VectorF(1, 2), 0.5f, VectorF(3, 4));
    mRenderer->BindTexture(binding);
    mRenderer->UploadTexture(nullptr);
    std::vector<DecodedCommand> commands = Decode(mRenderer->mCommandList);
    // Two commands from SetUp and one for each of the three calls; the null upload is recorded
    // like the others, with a null pointer as its payload.
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[2].mOpcode, kCmdSetTransform);
    // The first vector takes the offsets 0 and 4, the number 0.5 follows at 8, and the second
    // vector takes 12 and 16, so 16 holds its y of 4.
    EXPECT_FLOAT_EQ(commands[2].Float(8), 0.5f);
    EXPECT_FLOAT_EQ(commands[2].Float(16), 4.0f);
    EXPECT_EQ(commands[3].mOpcode, kCmdBindTexture);
    EXPECT_EQ(commands[3].Pointer(0), binding);
    EXPECT_EQ(commands[4].mOpcode, kCmdUploadTexture);
    EXPECT_EQ(commands[4].Pointer(0), nullptr);

    // Bindings live in the renderer's pool, so the test frees none itself; this call empties the
    // pool.
    mRenderer->ReleaseTextureBindings();
    EXPECT_EQ(mRenderer->mBindingPool.mCount, 0);
}

TEST_F(SubmitTest, WithoutAContextFramesAreStillBuiltAndNothingIsReadBack) {
    // The unit tests run without an OpenGL video mode.
    EXPECT_FALSE(mRenderer->Init(320, 200));
    EXPECT_EQ(mRenderer->mGLReady, 0);
    EXPECT_EQ(mRenderer->mContextCreated, 0);
    Array<uint8_t> pixels;
    EXPECT_FALSE(mRenderer->ReadPixels(pixels, 320, 200, true, false));
    EXPECT_EQ(pixels.mCount, 0);
    EXPECT_TRUE(mRenderer->RenderFrame(nullptr, true, true, std::string(), true));
    // The size given to Init is kept although Init failed: the camera now ends at (320, 200) and
    // not at the (1000, 1000) from SetUp.
    EXPECT_EQ(mRenderer->GetCamera().mP2, VectorF(320, 200));
}

// Particle systems draw their quads (shard systems their fans) with one call;
// the index list is made for the pool and rebuilt only when the kind changes.
TEST_F(SubmitTest, ParticleSystemsDrawQuadsOrFans) {
    Texture texture;
    ASSERT_TRUE(texture.CreateBlank(32, 32));
    ParticleSystem system;
    system.SetTimeStep(1.0f / 210.0f);
    // The pool size of 16, not the number of particles alive, is what the index list is built for;
    // it comes back below as mQuadCount and later as mFanCount.
    system.mPoolSize = 16;
    ASSERT_TRUE(system.ResetPool());
    system.mEmitterPos = VectorF(100, 100);
    system.mSizeMin = system.mSizeMax = 5;
    EXPECT_FALSE(mRenderer->SubmitParticleSystem(system));  // no texture
    system.mTexture = &texture;
    system.RebuildEffectList();
    system.mBatch.Reset(&texture);
    EXPECT_FALSE(mRenderer->SubmitParticleSystem(system));  // no particles
    for (int i = 0; i < 3; ++i) ASSERT_GE(system.EmitOne(), 0);
    system.MoveToRest(system.mLiveHead);  // resting particles are drawn too
    // Visibility is decided from mBounds, so the bounds are brought up to date after emitting and
    // before submitting.
    system.UpdateBounds();

    const size_t before = Opcodes(mRenderer->mCommandList).size();
    ASSERT_TRUE(mRenderer->SubmitParticleSystem(system));
    std::vector<DecodedCommand> draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].Int(0), kPrimitiveTriangles);
    // Three particles of two triangles give 18 indices, the resting one included.
    EXPECT_EQ(draws[0].Int(8), 3 * 2 * 3);
    VertexArrayRecord* record = system.mBatch.mRecord;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(draws[0].Pointer(13), record);
    EXPECT_EQ(record->mQuadCount, 16);
    // Only the three quads in use are filled, 3 * 4 = 12 positions, but room is reserved for the
    // full pool, 16 * 4 = 64. More particles can then be added without a new index list.
    EXPECT_EQ(record->mPositions.mCount, 12);
    EXPECT_GE(record->mPositions.mCapacity, 64);
    EXPECT_EQ(record->mTexCoords[1], texture.mCorners[1]);
    EXPECT_EQ(CountOf(Opcodes(mRenderer->mCommandList), kCmdBindTexture), 0);  // no upload yet
    EXPECT_GT(Opcodes(mRenderer->mCommandList).size(), before);

    const BatchTriangle* indices = record->mIndices.mItems;
    ASSERT_TRUE(mRenderer->SubmitParticleSystem(system));
    // The same address shows that the second submission reused the index list.
    EXPECT_EQ(record->mIndices.mItems, indices);
    EXPECT_EQ(record->mQuadCount, 16);

    // Shards: six vertices and five triangles a particle.
    system.SetShardChannel(true);
    system.mTexture = &texture;
    ASSERT_GE(system.EmitShardPaticle(VectorF(0.5f, 0.5f)), 0);
    system.UpdateBounds();
    mRenderer->mCommandList.Clear();
    mRenderer->BeginCommands();
    ASSERT_TRUE(mRenderer->SubmitParticleSystem(system));
    draws = Draws();
    ASSERT_EQ(draws.size(), 1u);
    // The three earlier particles remain and one shard is added, so four fans of five triangles
    // give 60 indices, and four times six vertices give the 24 positions checked below.
    EXPECT_EQ(draws[0].Int(8), 4 * 5 * 3);
    EXPECT_EQ(record->mFanCount, 16);
    // A record holds one kind of index list at a time. Building the fans sets the quad count to
    // -1, so a later return to quads cannot mistake the fan list for its own.
    EXPECT_EQ(record->mQuadCount, -1);
    EXPECT_EQ(record->mPositions.mCount, 24);
    EXPECT_EQ(record->mColors[1].mAlpha, 0);

    // Out of view: nothing.
    system.mBounds = RectF(5000, 5000, 5001, 5001);
    EXPECT_FALSE(mRenderer->SubmitParticleSystem(system));
    system.mTexture = nullptr;
}
