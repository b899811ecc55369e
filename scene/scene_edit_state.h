// The scene editor's per-frame tool state: the edit mode, the modifier mode
// that chooses the terrain tool of the left button, one action byte per key
// and mouse event of the frame, and the mouse position in window pixels, in
// window units and in the world. The game fills it from the input devices
// once per frame; the scene's editing tools then act on the bytes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/vector.h"

namespace ZRK {

class InputDevices;

// The edit modes; each has the edit page of the same number.
enum EditMode {
    kEditScene = 0,           // the play mouse
    kEditTerrain = 1,         // terrain objects
    kEditObject = 2,          // the play mouse; Insert adds a toy
    kEditJoint = 3,           // a click selects the nearest joint
    kEditRobot = 4,           // Insert builds the edited robot definition
    kEditParticleSystem = 5,
    kEditLight = 6,
    kEditLayers = 7,
    kEditWater = 8,
    kEditScenario = 9,        // the scenario's robots
    kEditTests = 10,          // no scene tool; the play mouse
    kEditModeCount = 11,
};

// The terrain tool that the left button drives in mode 1, chosen by the
// modifier keys held at the press.
enum TerrainModifier {
    kTerrainPick = 0,     // no modifier: a click picks an object
    kTerrainMove = 1,     // Shift: drag to move
    kTerrainRotate = 2,   // Ctrl: drag to turn
    kTerrainScale = 3,    // Shift and Ctrl: drag to scale
    kTerrainHandles = 4,  // Tab or Return: drag the bend grid's handles
};

class SceneEditState {
public:
    int mEditWhat = kEditObject;  // the edit mode: 0..10; 9 edits the scenario, 10 is the tests page
    // In mode 1 the terrain tool (TerrainModifier); in mode 9: 1 while the I
    // key is held; 0 in every other mode. Others may set it (to 0) with the mode.
    int mModifierMode = 0;

    // Action bytes: what happened this frame (cleared by every UpdateFromInput).
    uint8_t mPickPressed = 0;     // left button pressed (modes 1 and 9 picking, mode 3)
    uint8_t mMoveHeld = 0;        // left button held / released while moving (mode 1);
    uint8_t mMoveReleased = 0;    // in mode 9 with the I key the held byte is set every frame
    uint8_t mScaleHeld = 0;
    uint8_t mScaleReleased = 0;
    uint8_t mRotateHeld = 0;
    uint8_t mRotateReleased = 0;
    uint8_t mHandlePressed = 0;
    uint8_t mHandleHeld = 0;
    uint8_t mHandleReleased = 0;
    uint8_t mInsert = 0;           // Insert alone (mode 1)
    uint8_t mDuplicate = 0;        // Ctrl+Insert (mode 1)
    uint8_t mDelete = 0;           // Delete alone (mode 1)
    uint8_t mPictureNext = 0;      // Page Up, pressed or repeated (mode 1)
    uint8_t mPicturePrevious = 0;  // Page Down, pressed or repeated (mode 1)
    uint8_t mToEnd = 0;            // End alone (mode 1)
    uint8_t mToFront = 0;          // Home alone (mode 1)
    uint8_t mLayerDown = 0;        // Ctrl+Home (mode 1)
    uint8_t mLayerUp = 0;          // Ctrl+End (mode 1)
    uint8_t mCollisionsOff = 0;    // "[" alone (mode 1)
    uint8_t mCollisionsOn = 0;     // "]" alone (mode 1)
    uint8_t mAddToy = 0;           // Insert alone (mode 2)
    uint8_t mAddRobot = 0;         // Insert alone (mode 4)
    uint8_t mAddScenarioRobot = 0;     // Insert alone (mode 9)
    uint8_t mDeleteScenarioRobot = 0;  // Delete alone (mode 9)

    VectorI mMousePixel = VectorI(0, 0);        // mouse 0 in the window, pixels
    VectorF mMouseUnit = VectorF(0, 0);         // the pixel position over the window size, 0..1
    VectorF mMouseUnitMotion = VectorF(0, 0);   // the unit position minus the previous frame's
    uint8_t mMouseMoved = 0;                    // the unit motion is not (0, 0)
    VectorF mMouseWorld = VectorF(0, 0);        // the scene's mouse world position as handed in
    VectorI mWindowSize = VectorI(0, 0);        // as handed in

    // What the last tool could not do ("" when nothing failed), for the game
    // to say on screen; the game empties it when it has said it.
    std::string mFailure;

    // Fills the state for this frame from keyboard 0 and mouse 0: the mouse
    // in its three forms, then the action bytes and the modifier mode of the
    // edit mode, then the digit keys 1..9, 0, which choose modes 0..9. In mode
    // 1 a drag keeps its tool: while the left button stays held (and in the
    // frame it is released) a change of the modifier keys changes nothing and
    // no key command or digit is read. A window of zero width or height gives
    // no motion and keeps the unit position.
    void UpdateFromInput(const InputDevices& in, int32_t windowWidth, int32_t windowHeight, VectorF mouseWorld);
    // Every action byte back to 0.
    void ClearActions();
};

}  // namespace ZRK
