// The texts written over the game view that the scene does not build itself:
// the last Lua output lines. The scene's own texts (HUD, log panel, statistics
// overlay, messages, robot editor captions) are Scene methods (scene/scene.h).
#pragma once

#include <cstdint>

#include "foundation/color.h"

namespace ZRK {

// The colours of the texts over the game view.
const ColorRGBA kHudWhite(255, 255, 255, 255);
const ColorRGBA kHudGreen(0, 255, 0, 255);
const ColorRGBA kHudYellow(255, 255, 0, 255);
const ColorRGBA kHudRed(255, 0, 0, 255);
const ColorRGBA kHudBlue(0, 0, 255, 255);
const ColorRGBA kHudCyan(0, 255, 255, 255);
const ColorRGBA kHudViolet(100, 0, 255, 255);
const ColorRGBA kHudShadow(60, 60, 0, 255);

class LuaManager;
class Scene;

// Rebuilds the scene's Lua output batch: the stored output lines at x 50, the
// newest lowest at y = window height - 20, each older one 12 pixels higher.
// Empty without a Lua host.
void DrawLuaOutputLines(Scene& scene, const LuaManager* lua, int32_t windowHeight);

}  // namespace ZRK
