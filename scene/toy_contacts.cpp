// How a toy finds what it touches in a tick and keeps out of other toys: the
// point contacts of the outline's sweep, their resolved end positions, and the
// penetration piles built from the line contacts, shared with their partners
// and pushed back out.
//
// Not built yet: each operation below does nothing, so a toy makes no point
// contacts and no piles. What the toy stages expect of each:
// - CollideTerrainPoints (stage 6, serial, after every toy's
//   PredictWorldPoints): refills mPointContacts from the sweep of every
//   outline point from mWorldPoints to mPredictedPoints, adds this toy to the
//   hit toy's mHitBy.
// - RespondTerrainContacts (stage 6, serial, right after): sets each point
//   contact's mResolved, which CommitPoints puts the point at.
// - BuildPiles (stage 3, parallel: may change only this toy): rebuilds mPiles
//   from mLineContacts.
// - SharePiles (stage 4, parallel: reads the partner toy's piles, changes only
//   this toy's).
// - UnPenetrate (stage 5, serial): moves the points inside other toys out.
#include "scene/toy.h"

namespace ZRK {

void Toy::BuildPiles() {}

void Toy::SharePiles() {}

void Toy::UnPenetrate() {}

void Toy::CollideTerrainPoints() {}

void Toy::RespondTerrainContacts() {}

}  // namespace ZRK
