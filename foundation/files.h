// Paths, backups and folder scans. Paths are plain texts with the backslash as
// separator; nothing is normalised, and relative pieces such as "..\" are
// passed to the file system unchanged. Everything is found relative to the
// program's own folder.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/array.h"
#include "foundation/os_files.h"
#include "foundation/os_time.h"

namespace ZRK {

// Everything up to and including the last backslash; empty when there is none.
std::string GetFileDirectory(const std::string& path);
// Everything after the last backslash; the whole path when there is none.
std::string GetFileName(const std::string& path);
// Everything after the last full stop; the whole text when there is none.
std::string GetFileExtension(const std::string& name);
// Everything before the last full stop; the whole text when there is none.
std::string RemoveFileExtension(const std::string& name);
// True when a relative path stays inside the folder it is taken from: not
// empty, no leading "\" or "/", no drive letter and no ".." component ("\" and
// "/" both count as separators).
bool IsPathInsideFolder(const std::string& name);
// The program's full path.
std::string GetModulePath();
// The program's folder with a trailing backslash.
std::string GetModuleDirectory();
// The data directory: the parent of the program's folder, with a trailing backslash.
std::string GetDataDirectory();

// The time stamp of backups and captures: year-month-day--hour-minute-second,
// four-digit year and two-digit fields ("2012-10-06--09-05-33").
std::string FormatTimeStamp(const LocalTime& time);

// Copies an existing file into the "backups" folder beside it as
// base + "." + year-month-day--hour-minute-second + "." + extension. An existing
// copy is never replaced; a missing source or backups folder copies nothing.
// True when the backup holds the file's bytes: copied now (its path then goes
// to copyMade when given) or already there under that name.
bool BackupFile(const std::string& path, std::string* copyMade = nullptr);

// True when both files can be read and hold the same bytes.
bool FilesHoldSameBytes(const std::string& a, const std::string& b);

// True when the file at path may be replaced by `size` new bytes: there is no
// such file, its backup (BackupFile) holds it, or it already holds exactly
// those bytes. A copy made now goes to copyMade, so that a failed write can
// remove it again. A file that is there but cannot be read counts as there.
bool BackupBeforeReplacing(const std::string& path, const void* data, size_t size, std::string* copyMade);

// Adds folder + "\" + name for every sub-folder of folder matching the pattern
// ("." and ".." left out): appended when index is -1, otherwise inserted from
// index onward in listing order.
void ListSubdirectories(const std::string& folder, const std::string& pattern, StringArray& target, int32_t index);

// Appends prefix + name for every file (not folder) of folder matching the
// pattern and, when times is given, its last-write time at the same position.
void ListFiles(const std::string& folder, const std::string& pattern, const std::string& prefix, StringArray& target,
               Array<FileTime>* times = nullptr);

// The half-open range [mFirst, mLast) of one folder's files in a scan.
struct FileRange {
    int32_t mFirst;
    int32_t mLast;
};

// One scan of a folder tree.
class FolderScan {
public:
    StringArray mFolders;     // relative to the root, no leading or trailing backslash; "" for the root
    StringArray mFiles;       // relative to the root ("Fonts\FontWhite.png"), grouped by folder
    Array<FileTime> mTimes;   // last-write time of each file
    Array<FileRange> mRanges; // each folder's files

    FolderScan();
    FolderScan(const FolderScan& other);
    FolderScan& operator=(const FolderScan& other);
};

// Fills the scan with the files of the tree below root that match any mask,
// mask by mask within each folder. rootOnly scans the root folder alone;
// otherwise every folder below the root, depth-first with each folder's
// sub-folders directly after it, and not the root itself.
void ScanFolderTree(const StringArray& masks, FolderScan& scan, const std::string& root, bool rootOnly);

}  // namespace ZRK
