// The toy's plastic and elastic deformation: the dent step, the elastic
// network's refit, the mapping of anchors into the deformed shape and the
// network's rebuild. The mesh's dent and spring operations they stand on are
// not built yet, so for now a toy keeps its rest shape: no dents, no springs,
// and every rest-shape point is its own deformed position.
#include "scene/toy.h"

namespace ZRK {

void Toy::Deform() {}

void Toy::RefitShape() {}

VectorF Toy::ToShapeSpace(VectorF point) const { return point; }

void Toy::UpdateLinkedItems() {}

void Toy::EDResetDeform() {}

void Toy::RebuildSprings() {}

}  // namespace ZRK
