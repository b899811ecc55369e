#include "editor/edy_builder_file.h"

#include "editor/edy_builder.h"
#include "foundation/byte_stream.h"
#include "foundation/files.h"
#include "foundation/text.h"

namespace ZRK {

const char* const kEdyBuilderFileName = "Editor\\zrk_editor_builder.zrk";

std::string WindowsLayoutFileName(int32_t n) { return "Editor\\windows_layout_" + IntToString(n) + ".zrk"; }

bool SaveEdyBuilderTo(EdyBuilder& builder, const std::string& path) {
    ByteStream stream;
    builder.Write(stream);

    // The backups folder is made when it is missing, so that a first save
    // still keeps the old file.
    const std::string backups = GetFileDirectory(path) + "backups";
    if (!IsFolder(backups)) CreateFolder(backups);
    std::string copyMade;
    if (!BackupBeforeReplacing(path, stream.mData, static_cast<size_t>(stream.mCursor), &copyMade)) return false;
    if (!stream.SaveToFile(path)) {
        if (!copyMade.empty()) DeleteFile(copyMade);
        return false;
    }
    builder.mChanged = 0;
    return true;
}

}  // namespace ZRK
