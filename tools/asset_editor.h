// The editor's pictures: the window frame sheet that the frame builder cuts into nine-slice
// quads and title-bar buttons, the plain white picture, the robot editor's mode buttons and
// its pose timeline marks.
#pragma once

#include "tools/asset_canvas.h"

namespace ZRK {
namespace assets {

// "Editor\EditWindowFrameStuff.png", 83 x 18 after trimming (trimmed origin (0, 0)). The
// frame builder reads these picture pixels (corners, x1 and y1 exclusive):
//   top-left (1,1)-(4,17), top (6,1)-(14,17), top-right (15,1)-(18,17),
//   left (21,1)-(24,17), right (25,1)-(28,17),
//   bottom-left (31,1)-(34,4), bottom-right (35,1)-(39,4), bottom (41,1)-(49,4),
//   close button (54,2)-(68,16), maximise button (70,2)-(84,16).
// Every frame region is opaque and repeats its edge pixels into the gaps around it, so that
// bilinear filtering and texture coordinates that fall up to a pixel short of a region's
// corner still show the region; the button regions hold round buttons on a transparent
// ground.
Canvas PaintWindowFrame();

// "Editor\white.png": opaque white.
Canvas PaintWhite();

// "Editor\button<mode + 1>a.png" (active) and "...b.png" (inactive), 37 x 37: the robot
// editor's buttons for its modes 0 (objects), 1 (joints) and 2 (poses).
Canvas PaintRobotEditorButton(int mode, bool active);

// "Editor\timeline_bar1.png" (3 x 12, a pose mark) and "Editor\timeline_bar2.png" (4 x 16,
// the play-head), drawn one picture pixel to one window pixel.
Canvas PaintTimelineMark();
Canvas PaintTimelinePlayHead();

}  // namespace assets
}  // namespace ZRK
