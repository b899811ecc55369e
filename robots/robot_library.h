// The list of robot definition files that the robot library page shows: the
// ".robot" files lying directly in the robots folder (its "backups" are not
// listed), the selected file, and deleting it after its backup.
#pragma once

#include <string>

#include "foundation/array.h"
#include "foundation/files.h"

namespace ZRK {

class RobotLibrary {
public:
    StringArray mFiles;     // file names relative to the folder, in scan order
    std::string mFolder;    // the scanned folder
    FolderScan mScan;       // the last scan
    StringArray mMasks;     // "*.robot"
    std::string mSelected;  // the selected file name

    // Scans GetModuleDirectory() + "..\Robots".
    RobotLibrary();
    // Scans the given folder (an engine path) instead.
    explicit RobotLibrary(const std::string& folder);
    ~RobotLibrary();
    RobotLibrary(const RobotLibrary&) = delete;
    RobotLibrary& operator=(const RobotLibrary&) = delete;

    // Lists the folder's files again; without a selection the first file is
    // selected. A selected file that vanished stays selected.
    void Rescan();
    // Selects a listed file; false (the selection kept) for any other name.
    bool Select(const std::string& fileName);
    // Deletes the selected file and its ".png" thumbnail once the file's
    // backup is in "backups"; the list and the selection stay until the next
    // rescan. False when nothing was deleted.
    bool DeleteSelected();
};

extern RobotLibrary* gRobotLibrary;

}  // namespace ZRK
