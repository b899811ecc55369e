// Particle sprites. A particle quad shows its whole picture, so every sprite fades to zero
// alpha before the picture's border. Quads that follow their particle's motion lie along
// the picture's vertical axis, its top edge in front.
#pragma once

#include "tools/asset_canvas.h"

namespace ZRK {
namespace assets {

// "Particles\rock.png", 64 x 64: a soft, lumpy puff of dust and smoke, lit from the upper
// left; tinted and faded by the systems that use it.
Canvas PaintRockParticle();

// "Particles\shot.png", 16 x 64: a spark streak with its bright head at the top.
Canvas PaintShotParticle();

// "Particles\heat01.png", 64 x 64: a hot glow, white at the centre through orange to red,
// for additive drawing.
Canvas PaintHeatParticle();

}  // namespace assets
}  // namespace ZRK
