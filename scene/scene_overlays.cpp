// The per-frame overlay pass: the toys' and joints' draw preparation, then the
// texts written over the game view.
#include "scene/scene.h"

namespace ZRK {

void Scene::DrawOverlays(bool allHidden) {
    (void)allHidden;  // the messages read it
    if (mDrawOptions.mDoRenderScene) {
        mToys.PrepareDraw(mDrawOptions);
        PrepareJointsDraw();
    }
    // The HUD text is rebuilt from scratch every frame update; the start-up's
    // loading text goes with the first one.
    mBatches[kSceneBatchHudText].BuildText(std::string(), 8.0f, ColorRGBA(255, 255, 255, 255), 0.0f, 0.0f);
}

}  // namespace ZRK
