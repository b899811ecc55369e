// The world: every toy, joint, robot, bend object, particle system, light and
// explosion, the grids that index them, the depth layers, the draw options, the
// camera, the tick counter, the recorded robot keys and the determinism samples.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/input_devices.h"
#include "foundation/random_generator.h"
#include "foundation/vector.h"
#include "render/camera.h"
#include "render/draw_batch.h"
#include "render/text_records.h"
#include "robots/robot.h"
#include "robots/robot_def.h"
#include "scene/bend_object.h"
#include "scene/collision_grid.h"
#include "scene/determinism.h"
#include "scene/draw_options.h"
#include "scene/explosion.h"
#include "scene/joint.h"
#include "scene/layers.h"
#include "scene/light.h"
#include "scene/particle_system.h"
#include "scene/scenario.h"
#include "scene/scene_edit_state.h"
#include "scene/toy_list.h"

namespace ZRK {

class EditWindow;

// The seven draw batches of the scene's own texts and panels.
enum SceneBatch {
    kSceneBatchHudText = 0,
    kSceneBatchStatisticsOverlay,
    kSceneBatchSettingsPanel,
    kSceneBatchHoldToQuit,
    kSceneBatchStatusMessages,
    kSceneBatchRobotEditorCaptions,
    kSceneBatchLuaOutput,
    kSceneBatchCount,
};

class Scene {
public:
    PtrArray<BendObject> mBendObjects;
    PtrArray<Robot> mRobots;           // the current index is the robot the keyboard drives
    PtrArray<Robot> mBuilderRobots;    // the robot editor's preview robot
    ToyList mToys;                     // the current index is the selected toy
    ToyList mBuilderToys;
    uint8_t mBuilderToySelection;      // 1: the selected toy is the builder list's current toy
    PtrArray<Joint> mJoints;
    PtrArray<Joint> mBuilderJoints;
    PtrArray<ParticleSystem> mParticleSystems;
    PtrArray<ParticleSystem> mBuilderParticleSystems;
    RobotDef mEditedRobotDef;          // the definition open in the robot editor
    // Robot-editor state. The preview robot is the one last built from the
    // edited definition into the builder lists; it is referred to live, so
    // that a script that deletes it leaves null here, not a dangling pointer.
    LivePtr<Robot> mPreviewRobot;
    uint8_t mRobotEditorEditingWhat;   // 0 objects, 1 joints, 2 poses
    uint8_t mPressedOnSelected;        // the last left press landed on the selected object's toy
    VectorF mPreviousMouseWorldPosition;
    int32_t mTimelineDragStart;        // pose index under the last left press on the timeline, -1 none
    uint8_t mRobotThumbnailRequest;    // set by a robot save, read and cleared by the main loop
    Scenario* mCurrentScenario;        // not owned; the game points it at its own scenario
    PtrArray<Light> mLights;
    PtrArray<Explosion> mExplosions;
    SpatialGrid mLightGrid;
    CollisionGrid mCollisionGrid;
    SceneLayers mLayers;
    SceneEditState mEditState;
    uint8_t mRobotControlWhileEditing;
    uint8_t mPaused;
    VectorF mGravity;
    Array<Toy*> mBreakWorkList;
    DrawBatch mBatches[kSceneBatchCount];
    TextRecords mTexts[kSceneBatchCount];  // the texts of the text batches, as they were appended
    uint8_t mMessagesStarted;          // the messages batch was restarted for this frame's messages
    int32_t mTick;
    RandomGenerator mRandom;
    Array<DeterminismSample> mDeterminismSamples;
    uint8_t mDeterminismOK;
    Array<KeyBlock> mRecordedKeyBlocks;
    uint8_t mRecording;
    uint8_t mReplaying;
    uint32_t mSceneSavedCounter;       // frame updates since the last scene save, held at the limit
    uint32_t mSceneSavedLimit;
    std::string mRefusedSceneFile;     // set by a refused scene load, shown and cleared by the frame
    int32_t mWorldBusy;                // robot builds, restarts and ticks under way (they nest)
    int32_t mRestartsUnderWay;         // Scene::Clear calls under way
    int8_t mPendingRestart;            // asked for while the world was busy: -1 none, 0 a fresh run, 1 a replay
    DrawOptions mDrawOptions;
    Camera mCamera;                    // its game-mode byte: 1 play, 0 edit
    uint32_t mGunShotCounter;
    uint32_t mGunShotDelay;
    KeyBlock mKeyBlock;                // the robot keys, aim point and camera target of the tick
    VectorF mMouseWorldPosition;
    int32_t mStatisticsOverlayKind;
    int32_t mOverlayDecimals;
    uint8_t mLogPanelShown;
    float mDt;                         // tick length in seconds
    float mFrequency;                  // ticks per second, 1 / dt

    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Restarts the world: a fresh recording run, or a replay of the recorded keys.
    void Clear(bool replay);
    // One physics tick.
    void Step();
    // dt = 1 / ticks per second for the scene and every toy, joint and particle
    // system of its lists. Frequencies below 1 are refused.
    bool SetPhysicsFrequency(int32_t ticksPerSecond);

    Toy* GetSelectedToy() const;
    Robot* GetCurrentRobot() const;
    // The robot editor's toy named like the edited definition's selected
    // object becomes the selected toy (of the builder lists); false without a
    // preview robot or such a toy.
    bool SelectRobotToyByName();

    // --- The editor's selection (scene/scene_selection.cpp) ----------------

    // The selected toy: the builder toy at the builder list's current index
    // while the builder-toy selection is set (the selection is dropped when
    // that toy is gone), else the world's selected toy; null for none.
    Toy* ST();
    // The joint at the joint list's current index, or null.
    Joint* SJ() const;
    // The current terrain object: the bend object at the list's current index, or null.
    BendObject* STO() const;
    // The index of the toy whose outline holds the world point, searched from
    // the last toy (drawn on top) to the first; -1 when none does.
    int32_t FindToyAt(VectorF point) const;
    // FindToyAt; a hit becomes the selected toy of the world (the builder-toy
    // selection dropped). The index, or -1 (nothing changed).
    int32_t SelectToyAt(VectorF point);
    // The index of the joint nearest to the point within distance 10; on a
    // tie the higher index; -1 when none is so near.
    int32_t FindJointNear(VectorF point) const;
    // The robot editor's editing mode: 0 objects, 1 joints, 2 poses; any
    // other number stores 0.
    void SetRobotEditingWhat(int32_t what);

    // The selected terrain objects' commands. The getters read the current
    // terrain object (the values in brackets without one); the setters act on
    // every selected object in list order and then refresh what depends on
    // them. Arguments that are not finite numbers change nothing.
    int32_t STO_GetLayer() const;           // (0)
    bool STO_GetCollisions() const;         // (false)
    bool STO_GetPassDynamics() const;       // (false)
    bool STO_GetPassParticles() const;      // (false)
    float STO_GetSlippery() const;          // (0)
    ColorRGBA STO_GetFillColor() const;     // (255, 255, 255, 255)
    ColorRGBA STO_GetFogColor() const;      // (255, 255, 255, 0)
    int32_t STO_GetBlender() const;         // (0)
    int32_t STO_GetTexColorOp() const;      // (0)
    int32_t STO_GetAlphaExtrude() const;    // (0)
    bool STO_GetLighted() const;            // (true)
    // The collision settings; the terrain is filed again.
    void STO_SetCollisions(bool on);
    void STO_SetPassDynamics(bool on);
    void STO_SetPassParticles(bool on);
    void STO_SetSlippery(float slippery);
    // The material; each restarts the objects' overlay delay. The fill colour
    // is written into the fill's vertices; a blend or texture-environment
    // index outside its table is refused.
    void STO_SetFillColor(const ColorRGBA& color);
    void STO_SetFogColor(const ColorRGBA& color);
    void STO_SetBlender(int32_t blender);
    void STO_SetTexColorOp(int32_t operation);
    void STO_SetAlphaExtrude(int32_t reference);
    // Lit or not; the terrain cells' lights are assigned again.
    void STO_SetLighted(bool on);
    // Blend 0, modulate, white fill, fog (255, 255, 255, 0), alpha reference
    // 0 and lit; the lights are assigned again.
    void STO_SetDefaultMaterial();
    // Turns by degrees, scales by percent (both axes, or each), moves by world
    // units; then the terrain is refreshed.
    void STO_Rotate(float degrees);
    void STO_Scale(float percent);
    void STO_ScaleXY(float percentX, float percentY);
    void STO_MoveXY(float dx, float dy);
    // The fill cut into columns x rows cells (the working grid committed), or
    // into the picture's default cells; then the terrain is refreshed.
    void STO_SetFragments(int32_t columns, int32_t rows);
    void STO_SetDefaultFragments();

    // --- Scene editing tools (editor/scene_edit_tools.cpp) -----------------

    // The play mouse: a left press (without Shift) selects the toy under the
    // mouse; while the left button is held the selected toy is pulled toward
    // the mouse (ten times harder with Shift), I carries it (or its robot) to
    // the mouse, U pulls every toy. Only I works while paused.
    void HandleGameMouse(const InputDevices& in);
    // The tools of the current edit mode, driven by the edit state's action
    // bytes (nothing in mode 10).
    void ApplySceneEditTools();
    // The lights of the terrain cells, the terrain collision and the
    // collision grid's edge mesh, after a terrain edit.
    void RefreshEditedTerrain();
    // Selects the topmost terrain object whose bounding box holds the unit
    // point (of the window) taken into its layer; a click on the current one
    // selects the next one beneath it. Every other object is deselected.
    void PickBendObjectAt(VectorF unit);
    // Moves the selected objects by v: a unit motion taken into each one's
    // layer, or world units when throughLayer is false.
    void MoveSelectedBendObjects(VectorF v, bool throughLayer);
    // Scales the selected objects by v when direct; otherwise a unit motion
    // v gives the factor v.x - v.y + 1 on both axes (nothing when it is <= 0).
    void ScaleSelectedBendObjects(VectorF v, bool direct);
    // Turns the selected objects by v.x - v.y radians.
    void RotateSelectedBendObjects(VectorF v);
    // Picks the bend-grid handle of each selected object near the unit point.
    void PickBendGridHandles(VectorF unit);
    // Moves each selected object's picked handle by the unit motion taken into its layer.
    void DragBendGridHandles(VectorF unitMotion);
    // A new object of the texture library's selected picture centred on the
    // mouse, the only one selected; false (nothing added, the failure in the
    // edit state) when the picture cannot be loaded.
    bool AddBendObjectAtCursor();
    // A copy of the first selected object 100 units to its right, which
    // becomes the selected one; false when nothing is selected.
    bool DuplicateSelectedBendObject();
    // Deletes the first selected object; false when nothing is selected.
    bool DeleteSelectedBendObject();
    // The first selected object's picture becomes the next (or previous) of
    // the texture library.
    void StepSelectedBendObjectPicture(bool forward);
    // The first selected object drawn last (to end) or first (to front) of its
    // layer; it moves to the end or the front of the scene's list as well, so
    // that the order survives a restart and a save.
    void SelectedBendObjectsToEnd();
    void SelectedBendObjectsToFront();
    // Every selected object one layer lower / higher, within the layers.
    void SelectedBendObjectsLayerDown();
    void SelectedBendObjectsLayerUp();
    // --- The robot editor (editor/robot_editor_preview.cpp, robot_editor_tools.cpp)

    // Once per frame in edit mode: the edited definition's pose animation and
    // status time advance by the milliseconds; when the definition asked for
    // it, the preview robot is built again at (0, 0) in the builder lists
    // (the old one reused while its toys still match the definition) and its
    // toys' sprites and overlays and its joints' lines are rebuilt. A preview
    // that its build script deleted is built again on the next frame.
    void UpdateRobotEditorPreview(uint32_t milliseconds);
    // Once per frame while the robot editor window has the focus: the mode
    // buttons, Tab, Ctrl+Z and Ctrl+Shift+Z, and the mouse and keys of the
    // editing mode (objects, joints or poses) and the pose timeline, each edit
    // going through the definition's operations with its undo label.
    void HandleRobotEditorMouse(EditWindow& robotEditor, const InputDevices& in);

    // Adds an explosion at a point; the radius is raised to 0.00001 at least, a
    // lifetime above 0 makes it expire.
    Explosion* AddExplosion(VectorF centre, float radius, float strength, float lifetime);

    // --- The player's robot control (robots/robot_control.cpp) -------------

    // Fills the key block from keyboard 0 and mouse 0 and the mouse world
    // position (w, s, a, d, space, cursor up and down, mouse button 1 or
    // Enter to shoot, e and q for the next and previous robot). With
    // releaseAll every held key is reported released and nothing pressed.
    // With edgesDelivered (set on return) an earlier tick of the frame took
    // the presses and releases, so only the held keys are reported.
    void UpdateRobotKeys(const InputDevices& in, bool& edgesDelivered, bool releaseAll);
    // Fires a bullet toy from the gun toy of the robot, at most once every 50
    // ticks, with its heat and the gun's recoil; nothing without both.
    void GunShot_Test2(Toy* gun, Robot* robot);

    // The passes of the tick, called only from Step, in its order.
    // The built-in drive of the current live robot: its keys, the gun
    // cooldown, motors "motor1".."motor7" driven by Left and Right and braked
    // by Brake, and wheels "wheel1".."wheel7" turning at their mean speed.
    void ControlRobots(const KeyBlock& keys);
    void SelectNextRobot();
    void SelectPrevRobot();
    // At a tick that is a multiple of 100, appends a sample of the world.
    void TakeDeterminismSample();
    // Fills a sample's checksum and per-system sums from the current world.
    void ComputeChecksum(DeterminismSample& sample) const;
    // Compares the newest sample with the reference sample of the same index;
    // the first difference clears determinism OK for good. False once it is clear.
    bool CheckDeterminism(const Array<DeterminismSample>& reference);
    void BreakToys();
    void RequestBulletBreaks();
    // The particle bursts of a breaking bullet at its position.
    void AddBulletBursts(const Toy& bullet);
    // Shards along the cut of a toy that just broke, from its picture's linked particle system.
    void EmitBreakShards(Toy& broken);
    void BreakJoints();
    void RemoveSmallToys();
    void PlayLights();
    void BendObjectsStep();
    void ParticlesStep();
    void RemoveFinishedParticleSystems();
    void PlayJoints();
    void CountDownExplosions();
    void SolveJointDrives();
    void MeasureJoints();
    void RunRobotScripts();

    // Files the terrain again: every bend object that collides and lies on a
    // layer of depth factor 1 is added to the collision grid's terrain side
    // (its slot stored in the object), then the edges lying inside other
    // terrain objects are marked covered.
    void RebuildTerrainCollision();

    // Layers and lights.
    // Every layer's view from the camera; layer 0's view becomes the draw
    // options' visible rectangle.
    void UpdateVisibleRects();
    // Every layer's bend-object list emptied, then each bend object appended,
    // in scene order, to the list of its layer (skipped when it has none).
    void AssignObjectsToLayers();
    // The light grid over -10000..10000 on both axes, every light filed, from
    // the last to the first, over the square of its reach.
    void RebuildLightGrid();
    // The lights of every cell of the lit bend objects' fills (after terrain
    // changes), respectively of the visible toys' sprites (every frame).
    void AssignLightsToTerrainCells();
    void AssignLightsToToyCells();
    // Makes loaded terrain usable: every bend object reloads its picture, the
    // terrain is filed again, the objects go to their layers, the lights are
    // filed and assigned, the pictures get their particle systems, and the
    // collision grid's debug meshes are rebuilt.
    void RefreshTerrainObjects();

    // Every bend object's current picture gets its particle system.
    void AddTerrainParticles();

    // --- Scene file (scene/scene_file.cpp) ---------------------------------

    // Writes the scene file of the data directory, the old file first copied
    // into the backups folder beside it (made when missing), and shows "SCENE
    // HAVE BEEN SAVED"; false, the old file left as it was, when it cannot be
    // written or its backup cannot be made.
    bool SaveScene();
    bool SaveSceneTo(const std::string& path);
    // Reads the scene file beside the program's folder into the bend objects
    // and the scenario (a missing file gives no objects); false, the scene
    // and scenario unchanged and the path kept in mRefusedSceneFile, when the
    // file cannot be read whole or is damaged (ReadSceneFile).
    bool LoadScene();
    bool LoadSceneFrom(const std::string& path);
    // Saves, then loads the file back and refreshes the terrain; a failed
    // save loads nothing, so the terrain in memory stays. False when the save failed.
    bool SaveAndReloadScene();
    bool SaveAndReloadSceneAt(const std::string& path);

    // --- Default scene (game/default_scene.cpp) ----------------------------

    // The world the program starts with: the collision grid's extent, the
    // default layers, four lights, the scene file, the scenario's robots, the
    // test toys, the rock particles, the terrain refreshed and the robot
    // editor's definition.
    void CreateDefaultScene();
    // The same with the scene file read from the path.
    void CreateDefaultSceneFrom(const std::string& sceneFile);
    // Builds the robots of the scenario, in entry order, into the scene's
    // lists at the entries' positions; an entry whose definition cannot be
    // loaded is skipped.
    void SpawnScenarioRobots();
    // Reads the scenario entry's definition file (a name inside the robots
    // folder, such as "spider1.robot"); false for a name reaching outside the
    // folder or a file that cannot be read.
    bool LoadScenarioRobotDef(const std::string& fileName, RobotDef& definition);
    // The twelve test toys in a row with their break budgets, and the heavy
    // thirteenth; the last one becomes the selected toy.
    void CreateTestToys();
    // Loads "spider1.robot" into the definition the robot editor shows; a
    // missing file leaves it empty.
    void LoadEditedRobotDef();

    // Takes a joint out of every list that holds it (its robot, both toys) and
    // deletes it from the scene's (or the robot builder's) joint list; a joint
    // that is not in that list is left alone.
    void DeleteJoint(Joint* joint, bool inBuilderLists = false);
    // Takes the toy `start` and every toy jointed to it (gear joints excluded)
    // out of `from` and makes them a new dead robot of the scene's list.
    Robot* SplitOffDeadRobot(Robot* from, Toy* start);

    // --- Robots ------------------------------------------------------------

    // Builds a robot from a definition into the scene's (or the robot
    // builder's) lists at the build position: the reused robot's toys are
    // placed again and its joints and particle systems made anew, or a new
    // robot gets toys, joints and particle systems and runs its build script
    // once. The toys that are not master objects are placed outward from the
    // masters so that each joint's anchors meet at its pose angle. The robot
    // becomes the current one of its list. A reused robot's scripts run again
    // if a call had switched them off. Null without a definition, and when
    // the build script deleted the robot it builds.
    Robot* BuildRobotFromDef(bool inBuilderLists, RobotDef* def, Robot* reuse, VectorF buildPosition);
    // The robot builder's toy maker: a toy of the chosen list made from the
    // texture spec at the position (not relative to the picture), density 1,
    // filed in the collision grid in the scene's lists, added to the robot.
    // Null when the list is full (the picture is looked up even then).
    Toy* AddRobotToy(const std::string& name, Robot* robot, const std::string& textureSpec, VectorF position,
                     float orientation, bool circleShape, bool inBuilderLists);
    // A joint between the robot's toys named object A and object B (a world
    // joint at positionB when B names no toy), with its drives switched off
    // and the gear flag given. Null without a robot or without toy A.
    Joint* AddRobotJoint(const FastName& name, const FastName& objectA, VectorF positionA, bool aByPicture,
                         const FastName& objectB, VectorF positionB, bool bByPicture, bool gearJoint, Robot* robot,
                         bool inBuilderLists);
    // A particle system of the chosen list with the name, the scene's tick,
    // the picture (none for "") and the layer, added to the robot; in the
    // scene's lists it is filed on its layer. Null when it cannot be made.
    ParticleSystem* AddRobotParticles(Robot* robot, bool inBuilderLists, const FastName& name,
                                      const std::string& textureName, int32_t layer);
    // Takes the robot's particle systems out of the robot, their toys and
    // layers, and deletes them from the chosen particle-system list.
    void RemoveRobotParticles(Robot* robot, bool inBuilderLists);
    // Robot definition files in the data directory's "Robots\" (robots/robot_file.cpp).
    // Saves the edited definition with a backup of its old file and requests
    // its thumbnail; false (reported in its status) when nothing was saved.
    bool SaveRobotDef();
    // Loads "Robots\" + the file name into the edited definition.
    bool LoadRobotDef(const std::string& fileName);
    // Reads "Robots\" + the relative path into the definition; false, the
    // definition as it was, when the file cannot be read.
    bool LoadRobotDefFile(const std::string& relativePath, RobotDef* def);
    // Reads the edited definition's own file again, dropping unsaved changes.
    bool LoadRobotDefCurrentVersion();
    // Loads the selected previous version as an unsaved change.
    bool LoadRobotDefPrevVersionSelected();
    // Makes the robot the current one of the scene's robot list; false when it is not there.
    bool SelectRobot(Robot* robot);
    // Removes the robot's toys, joints and particle systems from the chosen
    // lists and deletes them, then deletes the robot; false for null or a
    // robot not in the chosen robot list.
    bool RemoveRobotObjects(Robot* robot, bool inBuilderLists);
    // Teleports the robot so that the mean of its toys' positions is the
    // point, world joints' points moving along; velocities are kept.
    void MoveRobotTo(Robot* robot, VectorF point);

    // A new toy of the scene made from a picture: a fresh id from the toy list
    // (null when 512 toys live or no id is free; the picture is looked up even
    // then), the scene's tick terms, Toy::CreateFromTexture at the position
    // (not relative to the picture) without a circle shape, the velocities
    // written to both the committed and the work values, filed in the
    // collision grid and added to the robot. Null, no toy kept (its id free
    // again), when the picture cannot shape it (Toy::CreateFromTexture fails).
    Toy* AddToy(const std::string& name, Robot* robot, const std::string& textureName, VectorF position,
                float orientation, VectorF velocity, float angularVelocity, float slippery, VectorF shapeScale,
                float density, bool allowPlasticDeform, float coreRadius);

    // A new joint in the scene's (or the robot builder's) joint list that pins
    // toy A to toy B, or to the world point positionB when toy B is null. Each
    // position is an anchor in its toy's frame, given in picture pixels when its
    // by-picture flag is set. The two toys stop colliding with each other; the
    // joint is attached to its toys and to the robot. Null without toy A, or
    // when a position is NaN or farther than 1e6 from the origin.
    Joint* AddJointBetweenToys(Toy* toyA, VectorF positionA, Toy* toyB, const FastName& name, Robot* robot,
                               VectorF positionB, bool aByPicture, bool bByPicture, bool inBuilderLists);
    // Fills every joint's debug geometry (parallel); the joint at the joint
    // list's current index is drawn selected.
    void PrepareJointsDraw();
    // The frame update's overlay pass: with scene drawing on, the toys' sprites
    // and overlays and the joints' debug geometry are rebuilt; then the HUD
    // text. allHidden: every editor window is hidden.
    void DrawOverlays(bool allHidden);

    // --- Texts over the game view (draw/hud.cpp) ---------------------------
    // Coordinates are window pixels from the top left; a text of size s has
    // square glyphs of s pixels.

    // Records the text and appends it to one of the scene's text batches.
    void AppendText(int32_t batch, const std::string& text, VectorF position, float size, const ColorRGBA& color,
                    bool centreX = false);
    // Rebuilds the HUD text: the mode, the key help, the frame rate, the log
    // panel or the edit keys, the pause and the replay's determinism verdict.
    void DrawHud();
    // Appends the log panel (the statistics table, one item a line) to the HUD text from the origin.
    void DrawLogPanel(VectorF origin);
    // Appends the text at the cursor to the HUD text, size 8, white; the cursor moves 10 down.
    void DrawLogLine(const std::string& text, VectorF& cursor);
    void DrawLogLineColored(const std::string& text, const ColorRGBA& color, VectorF& cursor);
    // Restarts the settings panel as an empty text batch.
    void DrawPhysicsSettings();
    // Rebuilds the statistics overlay: in edit mode, for kinds 1 to 8, a value
    // printed beside every toy (or joint, kind 5) in view of the physics layer.
    void DrawPhysicsOverlays(int32_t kind);
    // Restarts the messages batch for this frame's messages; DrawMessages
    // keeps what was appended since, and restarts it itself otherwise.
    void StartMessages();
    // Adds the scene's messages to the messages batch: the scene-saved
    // message, and in edit mode the edit windows' and robot control's hints.
    void DrawMessages(bool allHidden);
    // Rebuilds the robot editor's captions batch for a window of that size:
    // the editing mode, the selected object or joint with its pose angle, and
    // the edited definition's status text.
    void DrawRobotEditorOverlay(VectorF windowSize);

    // A particle system of the scene's own: appended to the scene's list with
    // the scene as owner, an empty name, the scene's tick, the picture and the
    // layer, filed into that layer. Null when it cannot be made.
    ParticleSystem* AddSceneParticles(const std::string& textureName, int32_t layer);
    // The rising smoke of the default scene ("Particles\rock.png", layer -2).
    ParticleSystem* AddRockParticles();
    // The debris system of a loaded picture for this scene, made once and
    // registered on the picture; false without a loaded picture.
    bool AddTextureParticles(Texture* texture);
    // The shard a removed small toy leaves at its position, from its picture's debris system.
    void EmitSmallToyShard(Toy* toy);

private:
    // BuildRobotFromDef's steps, while the world counts as busy.
    Robot* BuildRobot(bool inBuilderLists, RobotDef* def, Robot* reuse, VectorF buildPosition);
};

}  // namespace ZRK
