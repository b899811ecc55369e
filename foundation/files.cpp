#include "foundation/files.h"

#include <cctype>
#include <cstring>

#include "foundation/byte_stream.h"
#include "foundation/text.h"

namespace ZRK {

namespace {

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

const int32_t kScanGrowBy = 1024;

std::string WithTrailingBackslash(const std::string& folder) {
    if (!folder.empty() && folder.back() == '\\') return folder;
    return folder + "\\";
}

}  // namespace

std::string GetFileDirectory(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) return std::string();
    return path.substr(0, cut + 1);
}

std::string GetFileName(const std::string& path) {
    size_t cut = path.rfind('\\');
    if (cut == std::string::npos) return path;
    return path.substr(cut + 1);
}

std::string GetFileExtension(const std::string& name) {
    size_t cut = name.rfind('.');
    if (cut == std::string::npos) return name;
    return name.substr(cut + 1);
}

std::string RemoveFileExtension(const std::string& name) {
    size_t cut = name.rfind('.');
    if (cut == std::string::npos) return name;
    return name.substr(0, cut);
}

bool IsPathInsideFolder(const std::string& name) {
    // A leading separator would make the path start at a root instead of in the folder.
    if (name.empty() || IsPathSeparator(name[0])) return false;
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':') return false;
    size_t start = 0;
    // The test is <= so that a start equal to the size, as after a trailing separator, is still
    // handled as an empty component; the next start is then past the end and the loop stops.
    while (start <= name.size()) {
        size_t end = start;
        while (end < name.size() && !IsPathSeparator(name[end])) ++end;
        // Only a component of exactly two full stops is refused: "Fonts\..\a" fails, while "a..b"
        // and "..." pass.
        if (end - start == 2 && name[start] == '.' && name[start + 1] == '.') return false;
        start = end + 1;
    }
    return true;
}

std::string GetModulePath() { return GetProgramPath(); }

std::string GetModuleDirectory() { return GetFileDirectory(GetModulePath()); }

std::string GetDataDirectory() {
    std::string folder = GetModuleDirectory();
    // Cutting at the trailing backslash lets GetFileDirectory drop the last folder: "C:\Game\Bin\"
    // becomes "C:\Game\Bin" and then "C:\Game\".
    size_t cut = folder.rfind('\\');
    if (cut == std::string::npos) return std::string();
    return GetFileDirectory(folder.substr(0, cut));
}

std::string FormatTimeStamp(const LocalTime& time) {
    // With the year first and fixed-width fields, stamps with four-digit years sort as text in
    // time order.
    return IntToStringPadded(time.mYear, 4) + "-" + IntToStringPadded(time.mMonth, 2) + "-" +
           IntToStringPadded(time.mDay, 2) + "--" + IntToStringPadded(time.mHour, 2) + "-" +
           IntToStringPadded(time.mMinute, 2) + "-" + IntToStringPadded(time.mSecond, 2);
}

bool BackupFile(const std::string& path, std::string* copyMade) {
    std::string directory = GetFileDirectory(path);
    std::string name = GetFileName(path);
    std::string extension = GetFileExtension(name);
    std::string base = RemoveFileExtension(name);
    std::string stamp = FormatTimeStamp(GetLocalTime());
    std::string target = directory + "backups\\" + base + "." + stamp + "." + extension;
    // A failed backup is silent; the caller decides whether to go ahead.
    if (!CopyFileNoOverwrite(path, target)) return FilesHoldSameBytes(path, target);
    if (copyMade) *copyMade = target;
    return true;
}

bool FilesHoldSameBytes(const std::string& a, const std::string& b) {
    ByteStream first;
    ByteStream second;
    if (!first.LoadFromFile(a) || !second.LoadFromFile(b) || first.mSize != second.mSize) return false;
    // Sizes are equal by now. Two empty files are the same without a memcmp, which must not be
    // given null buffers.
    return first.mSize == 0 || std::memcmp(first.mData, second.mData, static_cast<size_t>(first.mSize)) == 0;
}

bool BackupBeforeReplacing(const std::string& path, const void* data, size_t size, std::string* copyMade) {
    ByteStream old;
    bool exists = old.LoadFromFile(path);
    if (!exists) {
        if (FILE* file = OpenFile(path, "rb")) {
            std::fclose(file);
            exists = true;
        }
    }
    if (!exists) return true;
    const bool same = static_cast<size_t>(old.mSize) == size &&
                      (size == 0 || std::memcmp(old.mData, data, size) == 0);
    return BackupFile(path, copyMade) || same;
}

void ListSubdirectories(const std::string& folder, const std::string& pattern, StringArray& target, int32_t index) {
    if (folder.empty()) return;
    std::string base = WithTrailingBackslash(folder);
    FolderListing listing;
    SearchFolder(base + pattern, listing);
    for (int32_t i = 0; i < listing.mNames.mCount; ++i) {
        const std::string& name = listing.mNames[i];
        if (!listing.mIsFolder[i] || name == "." || name == "..") continue;
        if (index == -1) {
            target.Add(base + name);
        } else {
            target.InsertAt(index, base + name);
            // Moving the index on keeps listing order: inserting x and y from index 1 puts x at 1
            // and y at 2.
            ++index;
        }
    }
}

void ListFiles(const std::string& folder, const std::string& pattern, const std::string& prefix, StringArray& target,
               Array<FileTime>* times) {
    if (folder.empty()) return;
    FolderListing listing;
    SearchFolder(WithTrailingBackslash(folder) + pattern, listing);
    for (int32_t i = 0; i < listing.mNames.mCount; ++i) {
        if (listing.mIsFolder[i]) continue;
        target.Add(prefix + listing.mNames[i]);
        // Each time is added together with its file, so both arrays keep matching positions if
        // they started level.
        if (times) times->Add(listing.mTimes[i]);
    }
}

FolderScan::FolderScan()
    : mFolders(kScanGrowBy), mFiles(kScanGrowBy), mTimes(kScanGrowBy), mRanges(kScanGrowBy) {}

// The default constructor sets up the arrays first, so the assignment works on constructed
// members.
FolderScan::FolderScan(const FolderScan& other) : FolderScan() { *this = other; }

FolderScan& FolderScan::operator=(const FolderScan& other) {
    mFolders.Assign(other.mFolders);
    mFiles.Assign(other.mFiles);
    mTimes.Assign(other.mTimes);
    mRanges.Assign(other.mRanges);
    return *this;
}

void ScanFolderTree(const StringArray& masks, FolderScan& scan, const std::string& root, bool rootOnly) {
    // Resizing to the present capacity with count 0 drops the old entries but asks for no smaller
    // storage.
    scan.mFolders.Resize(scan.mFolders.mCapacity, 0);
    scan.mFiles.Resize(scan.mFiles.mCapacity, 0);
    scan.mTimes.Resize(kScanGrowBy, 0);
    scan.mRanges.Empty();

    if (rootOnly) {
        scan.mFolders.Add(root);
    } else {
        ListSubdirectories(root, "*.*", scan.mFolders, -1);
        // The list grows while it is walked, so mCount must be read anew each time. With A and B
        // found first and A1 inside A, step 0 gives A, A1, B, and step 1 then looks into A1 before
        // B.
        for (int32_t i = 0; i < scan.mFolders.mCount; ++i) {
            std::string folder = scan.mFolders[i];  // the insertions may move the strings
            ListSubdirectories(folder, "*.*", scan.mFolders, i + 1);
        }
    }

    // Folders become relative to the root. A root given with a trailing
    // backslash names the same folder and must not lose a name's first letter.
    std::string rootBase = WithTrailingBackslash(root);
    size_t cut = rootBase.size();
    for (int32_t i = 0; i < scan.mFolders.mCount; ++i) {
        std::string& folder = scan.mFolders[i];
        // For the root "Data", cut is 5, so "Data\Fonts" becomes "Fonts". With rootOnly the entry
        // is the root itself, no longer than cut, and becomes the empty text.
        folder = folder.size() > cut ? folder.substr(cut) : std::string();
    }

    int32_t folderCount = scan.mFolders.mCount;
    int32_t capacity = scan.mRanges.mCapacity > folderCount ? scan.mRanges.mCapacity : folderCount;
    // If the ranges cannot be allocated, the scan ends with its folders listed but no files and no
    // ranges.
    if (!scan.mRanges.Resize(capacity, folderCount)) {
        scan.mRanges.Empty();
        return;
    }
    for (int32_t i = 0; i < folderCount; ++i) {
        const std::string& folder = scan.mFolders[i];
        // The file count before and after the masks bounds this folder's files; a folder without
        // matches gets mFirst equal to mLast. A file matching two masks is listed once for each.
        scan.mRanges[i].mFirst = scan.mFiles.mCount;
        std::string prefix = folder.empty() ? std::string() : folder + "\\";
        for (int32_t m = 0; m < masks.mCount; ++m)
            ListFiles(rootBase + folder, masks[m], prefix, scan.mFiles, &scan.mTimes);
        scan.mRanges[i].mLast = scan.mFiles.mCount;
    }
}

}  // namespace ZRK
