// The per-frame overlay pass: the toys' and joints' draw preparation, then the
// texts written over the game view.
#include "scene/scene.h"

namespace ZRK {

void Scene::DrawOverlays(bool allHidden) {
    if (mDrawOptions.mDoRenderScene) {
        mToys.PrepareDraw(mDrawOptions);
        PrepareJointsDraw();
    }
    DrawHud();
    DrawPhysicsSettings();
    DrawPhysicsOverlays(mStatisticsOverlayKind);
    DrawMessages(allHidden);
}

}  // namespace ZRK
