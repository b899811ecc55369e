// The texts written over the game view: the HUD with the log panel of the
// statistics table, the settings panel, the statistics overlay beside the
// toys and joints, the messages, the robot editor's captions and the Lua
// output lines. Every text goes through the scene's text records into its
// batch; the renderer only draws the batches.
#include "draw/hud.h"

#include "foundation/profiler.h"
#include "foundation/text.h"
#include "robots/lua_manager.h"
#include "scene/scene.h"
#include "scene/toy.h"

namespace ZRK {

namespace {

constexpr float kSmall = 8.0f;   // glyph size of most texts
constexpr float kLarge = 12.0f;  // glyph size of titles and big messages
constexpr float kLeft = 15.0f;   // left edge of the HUD's column
// Rows of 8-pixel glyphs at this step leave 2 pixels between them; the Lua lines' step of 12
// leaves 4.
constexpr float kLogLineStep = 10.0f;
constexpr float kLuaLineStep = 12.0f;
constexpr int32_t kScenarioEditMode = 9;
constexpr int32_t kTestsEditMode = 10;
constexpr int32_t kPhysicsLayer = 0;
constexpr float kRadiansToDegrees = 57.29578f;

// One line of the log panel after its title: a statistics item with its
// prefix and width, or an empty line (item -1).
struct LogLine {
    const char* mPrefix;
    // Passed to the profiler's FormatLine as it stands; a negative value makes DrawLogPanel leave
    // an empty row instead.
    int32_t mItem;
    // In a padded row the prefix length and this width must add up to 35, as in two spaces with 33
    // or one space with 34, or the value leaves its column. Items 1 to 4 pass 0.
    int32_t mWidth;
};

// With the prefixes every padded value starts in column 35.
const LogLine kLogLines[] = {
    {"", -1, 0},
    {"", 1, 0}, {"", 2, 0}, {"", 3, 0}, {"", 4, 0},
    {"", 5, 35},
    {"", -1, 0},
    {"", 6, 35}, {"", 7, 35}, {"", 8, 35},
    {" ", 11, 34}, {" ", 12, 34}, {" ", 13, 34}, {" ", 14, 34},
    {" ", 16, 34}, {" ", 17, 34}, {" ", 18, 34}, {" ", 15, 34},
    {"  ", 19, 33}, {"  ", 20, 33}, {"  ", 21, 33}, {"  ", 22, 33}, {"  ", 23, 33}, {"  ", 24, 33},
    {"  ", 25, 33}, {"  ", 26, 33}, {"  ", 27, 33}, {"  ", 28, 33}, {"  ", 29, 33}, {"  ", 30, 33},
    {"", -1, 0},
    {"  ", 31, 33},
    {"", -1, 0},
    {"", 9, 35},
    {" ", 32, 34}, {" ", 33, 34}, {" ", 34, 34}, {" ", 35, 34}, {" ", 36, 34},
    {"", -1, 0},
    {"", 37, 35}, {"", 38, 35}, {"", 40, 35}, {"", 43, 35}, {"", 44, 35},
    {"", 45, 35}, {"", 46, 35}, {"", 47, 35}, {"", 48, 35}, {"", 49, 35},
    {"", -1, 0},
    {"", 51, 35}, {"", 52, 35}, {"", 53, 35}, {"", 54, 35}, {"", 55, 35}, {"", 50, 35},
    {"", -1, 0},
    {"", 59, 35}, {"", 60, 35},
    {"", -1, 0},
    {"", 56, 35}, {"", 57, 35}, {"", 58, 35},
    {"", -1, 0},
    {"", 41, 35}, {"", 42, 35},
};

// The title of each statistics overlay kind 1 to 8 and its colour.
struct OverlayTitle {
    const char* mText;
    ColorRGBA mColor;
};

// Indexed by kind - 1, so the order must follow the cases of AddToyLabels, with the joints' entry
// fifth. A new kind needs its title here, its case there and a higher kLastOverlay.
const OverlayTitle kOverlayTitles[] = {
    {"OBJECT WEIGHTS", kHudGreen},     {"OBJECT AREAS", kHudYellow},       {"IMPULSES", kHudBlue},
    {"PENETRATION SPRINGS", kHudRed},  {"JOINTS", kHudCyan},               {"VELOCITIES", kHudBlue},
    {"DEFORMED HOW MUCH", kHudBlue},   {"MOMENT OF INERTIA", kHudGreen},
};
// This kind walks the joints instead of the toys, so DrawPhysicsOverlays handles it on its own and
// AddToyLabels has no case for it.
constexpr int32_t kJointsOverlay = 5;
// Upper bound of the range check in DrawPhysicsOverlays, which is what keeps Title inside
// kOverlayTitles; it must equal the number of entries there.
constexpr int32_t kLastOverlay = 8;

// The labels of the statistics overlay: world points of the physics layer
// taken to window pixels, numbers with the overlay's decimals.
class OverlayLabels {
public:
    // Reads the view size and the decimals once, so an object serves a single rebuild of the
    // overlay; a later change of the view would not reach it.
    explicit OverlayLabels(Scene& scene)
        : mScene(scene),
          mWidth(scene.mCamera.mViewWidthF),
          mHeight(scene.mCamera.mViewHeightF),
          mDecimals(static_cast<uint8_t>(scene.mOverlayDecimals)) {}

    // The number with the overlay's decimals, a zero fraction kept.
    std::string Number(float value) const { return FloatToString(mDecimals, value, true); }

    // The label at the window pixel of the world point, moved down by dy.
    // Labels wholly outside the view are left out, so that toys far away
    // cost the batch nothing.
    void Add(const std::string& text, VectorF world, const ColorRGBA& color, float dy = 0.0f) {
        // The layer conversion gives a fraction of the view, which the view size turns into
        // pixels: 0.5 across a view 1280 wide is x 640.
        const VectorF unit = mScene.mLayers.LayerToUnitPoint(kPhysicsLayer, world);
        const float x = static_cast<float>(TruncateToInt(unit.mX * mWidth));
        const float y = static_cast<float>(TruncateToInt(unit.mY * mHeight)) + dy;
        // Glyphs are as wide as they are high, so a label of five characters is taken as 40 pixels
        // wide.
        const float width = kSmall * static_cast<float>(text.size());
        // The position is the label's left top corner. A label 40 wide is dropped at x -40, where
        // its right edge just touches the view, and kept at -39, where one column still shows.
        if (x + width <= 0.0f || x >= mWidth || y + kSmall <= 0.0f || y >= mHeight) return;
        mScene.AppendText(kSceneBatchStatisticsOverlay, text, VectorF(x, y), kSmall, color);
    }

    // The kind's title, from the middle of the view.
    void Title(int32_t kind) {
        // There is no range check here: kind must be 1 to kLastOverlay, which DrawPhysicsOverlays
        // makes sure of before it creates the labels.
        const OverlayTitle& title = kOverlayTitles[kind - 1];
        mScene.AppendText(kSceneBatchStatisticsOverlay, title.mText, VectorF(0.5f * mWidth, 30.0f), kLarge,
                          title.mColor);
    }

private:
    // Held by reference, so the labels must not outlive the scene; DrawPhysicsOverlays keeps them
    // as a local.
    Scene& mScene;
    float mWidth;
    float mHeight;
    uint8_t mDecimals;
};

// The labels of one toy for the overlay kind (not the joints' kind).
void AddToyLabels(OverlayLabels& labels, const Toy& toy, int32_t kind) {
    // Each case reads a quantity the toy already stores and changes nothing in the toy, so showing
    // an overlay does not affect the simulation.
    switch (kind) {
        case 1:
            labels.Add(labels.Number(toy.mMass), toy.mPosition, kHudGreen);
            break;
        case 2:
            labels.Add(labels.Number(toy.mArea), toy.mPosition, kHudYellow);
            break;
        case 3: {
            const int32_t points = toy.mWorldPoints.mCount;
            for (const ContactRecord& contact : toy.mPointContacts) {
                // A point contact names its place by an index into the toy's world points; a
                // record whose index lies outside the present outline is skipped rather than read
                // out of bounds.
                if (contact.mPointIndex < 0 || contact.mPointIndex >= points) continue;
                labels.Add(labels.Number(contact.mImpulse.GetLength()), toy.mWorldPoints[contact.mPointIndex], kHudBlue);
            }
            // Line contacts carry their own world point, so they need no index check; cyan tells
            // them from the blue point contacts.
            for (const ContactRecord& contact : toy.mLineContacts)
                labels.Add(labels.Number(contact.mImpulse.GetLength()), contact.mPoint, kHudCyan);
            break;
        }
        case 4: {
            // The springs pull each outline point back by its deform motion:
            // the value shown is the one the threshold tests.
            const int32_t points = toy.mWorldPoints.mCount < toy.mDeformMotion.mCount ? toy.mWorldPoints.mCount
                                                                                      : toy.mDeformMotion.mCount;
            // Both arrays are read with the same index, so the loop ends at the shorter count: 12
            // world points with 10 motions give 10 passes.
            for (int32_t i = 0; i < points; ++i) {
                const float spring = 100.0f * toy.mDeformMotion[i].GetLength();
                // Hides points that have hardly moved. A motion of length 0.05 gives 5 and is
                // shown; one of 0.0001 or less gives at most about 0.01 and gets no label, which
                // keeps undeformed outlines free of zeros.
                if (spring > 0.01f) labels.Add(labels.Number(spring), toy.mWorldPoints[i], kHudRed);
            }
            break;
        }
        case 6:
            labels.Add(labels.Number(toy.mVelocity.mX) + ", " + labels.Number(toy.mVelocity.mY), toy.mPosition, kHudBlue);
            // Shares the world point of the velocity label, so it is moved down 10 pixels to clear
            // that label's 8-pixel glyphs.
            labels.Add(labels.Number(toy.mAngularVelocity) + " RAD", toy.mPosition, kHudViolet, 10.0f);
            break;
        case 7:
            labels.Add(labels.Number(toy.mMesh.mDeformedHowMuch), toy.mPosition, kHudBlue);
            break;
        case 8:
            labels.Add(labels.Number(toy.mInertia), toy.mPosition, kHudGreen);
            break;
        default:
            break;
    }
}

}  // namespace

// The text record and the batch are a pair under the same index. Each rebuild calls Restart on the
// pair first and then appends, otherwise the texts of the previous rebuild would stay in the
// batch.
void Scene::AppendText(int32_t batch, const std::string& text, VectorF position, float size, const ColorRGBA& color,
                       bool centreX) {
    mTexts[batch].Append(mBatches[batch], text, position, size, color, centreX);
}

// Only fills the HUD batch; Renderer::DrawHud submits it later. The left column is laid out from
// fixed heights, and y carries the height at which the log panel may begin.
void Scene::DrawHud() {
    const int32_t hud = kSceneBatchHudText;
    mTexts[hud].Restart(mBatches[hud], kSmall);
    const bool gameMode = mCamera.mGameMode != 0;
    const float w = mCamera.mViewWidthF;
    const float h = mCamera.mViewHeightF;

    if (gameMode)
        AppendText(hud, "GAME MODE", VectorF(kLeft, 15), kLarge, kHudGreen);
    else
        AppendText(hud, "EDIT MODE", VectorF(kLeft, 15), kLarge, kHudYellow);
    AppendText(hud, "F1: HELP", VectorF(kLeft, 35), kSmall, kHudWhite);
    AppendText(hud, "F2: GAME MODE / EDIT MODE", VectorF(kLeft, 47), kSmall, kHudWhite);
    // Without a profiler the value is empty, but the line is still written, so the rows below keep
    // their places.
    const std::string fps = gProfiler ? gProfiler->FormatValue(kProfilerFpsRendered) : std::string();
    AppendText(hud, "FPS: " + fps, VectorF(kLeft, 59), kSmall, kHudWhite);
    float y = 79.0f;

    if (gameMode) {
        AppendText(hud, "ROBOT CONTROL:", VectorF(kLeft, 79), kSmall, kHudGreen);
        AppendText(hud, "W,S,A,D,SPACE BAR,ENTER & MOUSE", VectorF(kLeft, 91), kSmall, kHudWhite);
        AppendText(hud, "SELECT NEXT, PREVIOUS ROBOT: E,Q", VectorF(kLeft, 103), kSmall, kHudWhite);
        AppendText(hud, "F9: RESET LEVEL", VectorF(kLeft, 115), kSmall, kHudWhite);
        // The robot control lines take up 79 to 115 in game mode, so the log panel has to start
        // below them instead of at 79.
        y = 147.0f;
    }

    // In edit mode the panel and the editing help both start at 79, so the help is written only
    // while the panel is off.
    if (mLogPanelShown) {
        DrawLogPanel(VectorF(kLeft, y));
    } else if (!gameMode) {
        const int32_t editWhat = mEditState.mEditWhat;
        AppendText(hud, "edit what keys: 0..9", VectorF(kLeft, 79), kSmall,
                   editWhat == kTestsEditMode ? kHudYellow : kHudWhite);
        if (editWhat == kScenarioEditMode) {
            AppendText(hud, "SCENARIO EDITING FUNCTION KEYS:", VectorF(kLeft, 107), kSmall, kHudYellow);
            AppendText(hud, "MOUSE CLICK: SELECT ROBOT", VectorF(kLeft, 123), kSmall, kHudWhite);
            AppendText(hud, "INSERT: ADD ROBOT AT MOUSE POSITION", VectorF(kLeft, 135), kSmall, kHudWhite);
            AppendText(hud, "DELETE: DELETE SELECTED ROBOT", VectorF(kLeft, 147), kSmall, kHudWhite);
            AppendText(hud, "I: SET SELECTED ROBOT START POSITION AT MOUSE POS", VectorF(kLeft, 159), kSmall,
                       kHudWhite);
            AppendText(hud, "F8: OPEN ROBOT LIBRARY", VectorF(kLeft, 171), kSmall, kHudWhite);
        }
    }

    if (mPaused) {
        const float top = 0.3f * h;
        // Six glyphs of 12 make 72 pixels, so starting 36 left of the middle centres the word.
        AppendText(hud, "PAUSED", VectorF(0.5f * w - 36.0f, top), kLarge, kHudWhite);
        AppendText(hud, "(press P to resume)", VectorF(0.5f * w - 74.0f, top + 16.0f), kSmall, kHudWhite);
    }

    if (mReplaying) {
        AppendText(hud, "PLAYING A RECORDING NOW", VectorF(600, 10), kSmall, kHudGreen);
        // The verdict is written only during a replay; at other times the flag is not shown at
        // all.
        if (mDeterminismOK)
            AppendText(hud, "DETERMINISM OK", VectorF(600, 20), kSmall, kHudGreen);
        else
            AppendText(hud, "DETERMINISM CORRUPTED", VectorF(600, 20), kSmall, kHudRed);
    }
}

// Works on a copy of the origin that each written line moves down by kLogLineStep. With the origin
// at 79 the title stands at 79 and the first table row at 89.
void Scene::DrawLogPanel(VectorF origin) {
    VectorF cursor = origin;
    DrawLogLineColored("LOG  (CTRL+F1)", kHudRed, cursor);
    for (const LogLine& line : kLogLines) {
        // An empty row still goes through DrawLogLine, because that call moves the cursor. Without
        // a profiler all rows are empty and only the title shows.
        if (line.mItem < 0 || !gProfiler)
            DrawLogLine(std::string(), cursor);
        else
            DrawLogLine(line.mPrefix + gProfiler->FormatLine(line.mItem, line.mWidth), cursor);
    }
}

void Scene::DrawLogLine(const std::string& text, VectorF& cursor) { DrawLogLineColored(text, kHudWhite, cursor); }

// The cursor is the caller's own and is moved past the line, so successive calls stack downwards.
void Scene::DrawLogLineColored(const std::string& text, const ColorRGBA& color, VectorF& cursor) {
    AppendText(kSceneBatchHudText, text, cursor, kSmall, color);
    cursor.mY = cursor.mY + kLogLineStep;
}

void Scene::DrawPhysicsSettings() {
    mTexts[kSceneBatchSettingsPanel].Restart(mBatches[kSceneBatchSettingsPanel], kSmall);
}

void Scene::DrawPhysicsOverlays(int32_t kind) {
    mTexts[kSceneBatchStatisticsOverlay].Restart(mBatches[kSceneBatchStatisticsOverlay], kSmall);
    // Checked after the restart above, so switching the overlay off or entering game mode also
    // removes the labels of the last rebuild.
    if (kind < 1 || kind > kLastOverlay || mCamera.mGameMode != 0) return;
    OverlayLabels labels(*this);
    if (kind == kJointsOverlay) {
        for (int32_t i = 0; i < mJoints.mCount; ++i) {
            const Joint& joint = *mJoints[i];
            // Written inside the loop so that a scene without joints gets no title, and before the
            // toy check so that a first joint without a toy does not suppress it.
            if (i == 0) labels.Title(kind);
            // The anchor is in toy A's local coordinates, so without that toy there is no world
            // point to put the label at.
            if (!joint.mToyA) continue;
            labels.Add(labels.Number(joint.mConstraint.GetLength()), joint.mToyA->LocalToWorld(joint.mAnchorA), kHudCyan);
        }
        return;
    }
    for (int32_t i = 0; i < mToys.mToys.mCount; ++i) {
        if (i == 0) labels.Title(kind);
        AddToyLabels(labels, *mToys.mToys[i], kind);
    }
}

// Empties the message batch and notes that this was done, so that DrawMessages adds to texts
// already written instead of wiping them.
void Scene::StartMessages() {
    mTexts[kSceneBatchStatusMessages].Restart(mBatches[kSceneBatchStatusMessages], kLarge);
    mMessagesStarted = 1;
}

void Scene::DrawMessages(bool allHidden) {
    // Messages of the game (a failed save, capture) may have come first.
    if (!mMessagesStarted) StartMessages();
    // Cleared for the next round: the next message, or the next DrawMessages call, then starts
    // from an empty batch.
    mMessagesStarted = 0;
    const int32_t messages = kSceneBatchStatusMessages;
    const float w = mCamera.mViewWidthF;
    const float h = mCamera.mViewHeightF;

    ++mSceneSavedCounter;
    // Holding the counter at the limit keeps it from growing without end. With the counter at 0
    // and a limit of 100, the next 99 calls show the message and the hundredth stops it.
    if (mSceneSavedCounter >= mSceneSavedLimit) mSceneSavedCounter = mSceneSavedLimit;
    if (mSceneSavedCounter < mSceneSavedLimit) {
        const float top = 0.3f * h;
        // The shadow goes first, 2 pixels right and down, so that the yellow text lies over it.
        // The yellow text is centred: 21 glyphs of 12 are 252 pixels, half of which is 126.
        AppendText(messages, "SCENE HAVE BEEN SAVED", VectorF(0.5f * w - 124.0f, top - 68.0f), kLarge, kHudShadow);
        AppendText(messages, "SCENE HAVE BEEN SAVED", VectorF(0.5f * w - 126.0f, top - 70.0f), kLarge, kHudYellow);
    }
    // The save message above appears in both modes; the hints below concern editing only. They
    // have separate heights, 20 and 40, because both can apply at once.
    if (mCamera.mGameMode != 0) return;
    if (allHidden)
        AppendText(messages, "PRESS F3 TO SHOW EDIT WINDOWS OR F2 TO CANCEL EDIT MODE", VectorF(0.5f * w, 20),
                   kSmall, kHudYellow, true);
    if (mRobotControlWhileEditing)
        AppendText(messages, "ROBOT CONTROL IS NOW ENABLED WHILE EDITING (CTRL + F2 or BACKQUOTE)",
                   VectorF(0.5f * w, 40), kSmall, kHudYellow, true);
}

void Scene::DrawRobotEditorOverlay(VectorF windowSize) {
    const int32_t captions = kSceneBatchRobotEditorCaptions;
    mTexts[captions].Restart(mBatches[captions], kLarge);
    const RobotDef& def = mEditedRobotDef;
    const VectorF titleAt(134, 10);
    const VectorF detailAt(134, 26);
    // The stored angle is in radians and shown in degrees, so 0.5 reads as about 28.65. Only the
    // joint and pose captions use it.
    const std::string angle = " ( " + FloatToString(4, def.GetSelectedPoseAngle() * kRadiansToDegrees, true) + " )";
    // Any other value leaves out the title and detail lines, while the status text below is still
    // written.
    switch (mRobotEditorEditingWhat) {
        case 0:
            AppendText(captions, "EDITING OBJECTS", titleAt, kSmall, kHudWhite);
            AppendText(captions, "selected object: " + def.ObjectGetName(), detailAt, kSmall, kHudWhite);
            break;
        case 1:
            AppendText(captions, "EDITING JOINTS", titleAt, kSmall, kHudWhite);
            AppendText(captions, "selected joint: " + def.JointGetName() + angle, detailAt, kSmall, kHudWhite);
            break;
        case 2:
            AppendText(captions, "EDITING POSES", titleAt, kSmall, kHudWhite);
            AppendText(captions, "object: " + def.ObjectGetName() + "  joint: " + def.JointGetName() + angle, detailAt,
                       kSmall, kHudWhite);
            break;
        default:
            break;
    }
    const std::string status = def.GetStatusText();
    if (!status.empty()) AppendText(captions, status, VectorF(0.5f * windowSize.mX, 45), kSmall, kHudYellow, true);
}

void DrawLuaOutputLines(Scene& scene, const LuaManager* lua, int32_t windowHeight) {
    const int32_t output = kSceneBatchLuaOutput;
    // Restarted before the host is checked, so that old lines disappear when there is no host.
    scene.mTexts[output].Restart(scene.mBatches[output], kSmall);
    if (!lua) return;
    float y = static_cast<float>(windowHeight) - 20.0f;
    for (int32_t k = 0; k < lua->GetOutputLineCount(); ++k) {
        scene.AppendText(output, lua->GetOutputLine(k), VectorF(50, y), kSmall, kHudWhite);
        y = y - kLuaLineStep;
    }
}

}  // namespace ZRK
