// The editor builder file "Editor/zrk_editor_builder.zrk": the controls of the eleven edit
// pages, written through the engine's own builder writer. Each page starts with the buttons
// that switch the edit mode and then edits what the mode is for: the scene page the physics
// settings, solver switches and draw options; the terrain page the selected terrain object;
// the object page the selected toy; the joint page the selected joint; the robot page the
// edited robot definition with its versions; the particle page the definition's particle
// systems; the layers page the terrain drawing; the scenario page the scenario's robots; the
// tests page the toy stage switches. The light and water pages have nothing to edit from Lua
// and say so.
#pragma once

#include <string>

namespace ZRK {

class EdyBuilder;

namespace assets {

// Fills the builder's eleven pages with their controls (the builder as constructed).
void AuthorEditPages(EdyBuilder& builder);

// Writes the authored builder to the path; false when it cannot be written.
bool WriteEditorBuilder(const std::string& path);

}  // namespace assets
}  // namespace ZRK
