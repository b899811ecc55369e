// Files as the operating system sees them. Inside the engine, paths keep the
// backslash separator ("Fonts\FontWhite.png", "..\Textures\"); they become
// native paths only here, where a file is opened.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "foundation/array.h"

namespace ZRK {

// A file's last-write time: the platform's 64-bit time stored as two 32-bit
// words, low word first. Only ever compared for equality.
struct FileTime {
    uint32_t mLow;
    uint32_t mHigh;

    bool operator==(const FileTime& o) const { return mLow == o.mLow && mHigh == o.mHigh; }
    bool operator!=(const FileTime& o) const { return !(*this == o); }
};

// The entries that one folder search found, at the same index in each list.
class FolderListing {
public:
    StringArray mNames;       // entry names without their folder
    Array<uint8_t> mIsFolder; // 1 for a folder, 0 for a file
    Array<FileTime> mTimes;   // last-write times
};

// The engine's path as the platform wants it: every backslash becomes "/".
std::string ToNativePath(const std::string& path);
// A platform path in the engine's form: every "/" becomes a backslash.
std::string FromNativePath(const std::string& path);

// Opens a file by its engine path with a C mode string ("rb", "wb"); null on failure.
FILE* OpenFile(const std::string& path, const char* mode);

// Writes the bytes to a temporary file beside the target, flushes and closes it
// with every result checked, then renames it over the target, which keeps its
// permissions. On any failure the old file is left as it was and the result
// is false.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);

// True when an entry name matches a search pattern as the file search matches
// it: "*" any run of characters, "?" any one character, letters compared
// without regard to case, and "*.*" matching every name, with or without a dot.
bool MatchesFilePattern(const std::string& name, const std::string& pattern);

// Searches a folder: search is the folder path followed by a pattern
// ("..\Textures\*.png"; no folder part means the working directory). Replaces
// the listing with every entry whose name matches, "." and ".." included when
// they match, sorted by name (letters compared without regard to case, ties by
// bytes), so that every run lists the same order. False, with an empty listing,
// when the folder cannot be read.
bool SearchFolder(const std::string& search, FolderListing& listing);

// Copies a regular file to a new file; fails when the target already exists,
// which is never replaced. A partly written target is removed again.
bool CopyFileNoOverwrite(const std::string& source, const std::string& target);

// Deletes a file; false when it could not be deleted.
bool DeleteFile(const std::string& path);

// Creates one folder (its parent must exist); false when it could not be
// created, also when it exists already.
bool CreateFolder(const std::string& path);

// True when the path names an existing folder.
bool IsFolder(const std::string& path);

// True when the path names an existing file or folder (readable or not).
bool PathExists(const std::string& path);

// The running program's full path in engine form ("\work\x\data\bin\zarkrun");
// empty when the platform does not report it.
std::string GetProgramPath();

}  // namespace ZRK
