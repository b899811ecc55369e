// Particle systems on screen: quads of a system's particles and the fans of a
// shard system appear where their particles are, in their colours.
#include "render/texture.h"
#include "scene/particle_system.h"
#include "tests/gl/renderer_gl_fixture.h"

using namespace ZRK;
using namespace ZRK::test;

namespace {

// A system with a pool of 8, the given picture and one particle of the colour
// at the position, half-diagonal 12, turned by angle 0 (orientation mode 1).
void MakeSystem(ParticleSystem& system, Texture& texture, VectorF at, ColorRGBA colour, bool shards) {
    system.mPoolSize = 8;
    system.ResetPool();
    system.mTexture = &texture;
    system.mEmitterPos = at;
    system.mColour1 = system.mColour2 = colour;
    system.mSizeMin = system.mSizeMax = 12;
    system.mShardsOn = shards;
    system.SetOrientationMode(1);
    system.RebuildEffectList();
    system.mBatch.Reset(&texture);
    const int32_t slot = shards ? system.EmitShardPaticle(VectorF(0.5f, 0.5f)) : system.EmitOne();
    ASSERT_GE(slot, 0);
    system.mAngles[slot] = 0;
    system.UpdateBounds();
}

}  // namespace

TEST_F(RendererGLTest, ParticleQuadsAndShardFansAppearAtTheirParticles) {
    Texture white;
    ASSERT_TRUE(white.CreateBlank(16, 16));
    white.mRGBABuffer.Fill(0xFFFFFFFFu);
    white.mDirty = 1;
    ASSERT_TRUE(mRenderer->EnsureTexture(&white));

    ParticleSystem quads;
    MakeSystem(quads, white, VectorF(40, 60), ColorRGBA(255, 0, 0, 255), false);
    ParticleSystem shards;
    MakeSystem(shards, white, VectorF(120, 60), ColorRGBA(0, 255, 0, 255), true);
    ASSERT_TRUE(mRenderer->SubmitParticleSystem(quads));
    ASSERT_TRUE(mRenderer->SubmitParticleSystem(shards));
    EXPECT_TRUE(Finish());
    ExpectColor(At(40, 60), 255, 0, 0, 8);
    // The fan's rim fades to alpha 0: green, strongest at its centre.
    const Rgba centre = At(120, 60);
    EXPECT_GT(centre.mG, 150);
    EXPECT_LT(centre.mR + centre.mB, 10);
    EXPECT_LT(At(126, 60).mG, centre.mG);
    ExpectColor(At(80, 60), 0, 0, 0);
    ExpectColor(At(40, 20), 0, 0, 0);
    quads.mTexture = shards.mTexture = nullptr;
}
