// The editor's two small files in the data directory's "Editor" folder: the
// builder file with the controls of the edit pages, and the numbered window
// layouts with the rectangle of every editor window.
#pragma once

#include <cstdint>
#include <string>

namespace ZRK {

class EdyBuilder;

// The builder file, relative to the data directory.
extern const char* const kEdyBuilderFileName;  // "Editor\zrk_editor_builder.zrk"

// Layout n's file, relative to the data directory: "Editor\windows_layout_<n>.zrk".
std::string WindowsLayoutFileName(int32_t n);

// Writes the builder to path. The old file is replaced only once its backup
// holds it (the "backups" folder beside it is made when missing) or when it
// already holds the same bytes; the new file is written whole before it takes
// the old one's place. The builder's changed flag is cleared only when the
// file was written; false (old file intact) otherwise.
bool SaveEdyBuilderTo(EdyBuilder& builder, const std::string& path);

}  // namespace ZRK
