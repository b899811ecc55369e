/*
 * Carries out file operations through POSIX calls, converting each engine path to slash form just
 * before it reaches the system. Failures come back as false, null or an empty string, without the
 * reason. Both writing functions remove their unfinished output: one builds a temporary file and
 * renames it into place, the other creates the target exclusively. The folder search filters names
 * by pattern, collects their attributes, sorts an index and only then fills the caller's listing.
 */
#include "foundation/os_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace ZRK {

std::string ToNativePath(const std::string& path) {
    std::string native = path;
    for (char& c : native)
        if (c == '\\') c = '/';
    return native;
}

std::string FromNativePath(const std::string& path) {
    std::string engine = path;
    for (char& c : engine)
        if (c == '/') c = '\\';
    return engine;
}

FILE* OpenFile(const std::string& path, const char* mode) {
    if (path.empty()) return nullptr;
    return std::fopen(ToNativePath(path).c_str(), mode);
}

bool WriteFileReplacing(const std::string& path, const void* data, size_t size) {
    if (path.empty()) return false;
    std::string target = ToNativePath(path);
    // The temporary file sits in the target's own folder because rename cannot cross file systems.
    // mkstemp overwrites the six X characters in place, so it needs a writable string.
    std::string temporary = target + ".tmp-XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = true;
    // write may accept fewer bytes than asked, so the loop continues from the count already
    // stored. With size 0 it never runs and the result is an empty file.
    while (written < size) {
        ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // A replaced file keeps its permissions; a new one gets the usual ones,
    // not mkstemp's private ones.
    if (ok) {
        struct stat old;
        if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
            fchmod(fd, old.st_mode & 07777);
        } else {
            // The process mask can only be read by setting it, so it is set to 0 and put back at
            // once. With mask 022 the new file gets 0666 & ~022 = 0644.
            mode_t mask = umask(0);
            umask(mask);
            fchmod(fd, 0666 & ~mask);
        }
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the target's
    // name on incomplete contents.
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

namespace {

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Only the latest star needs remembering, since an earlier one gains nothing by taking more. For
// name "abab" and pattern "*ab", the first "ab" matches but name is left over; the star then
// swallows "a", fails on "b", swallows that too, and the last "ab" matches.
bool MatchFrom(const char* name, const char* pattern) {
    // Iterative wildcard match with backtracking to the last "*".
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || (*pattern && FoldCase(*pattern) == FoldCase(*name))) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            // Let the star take one more character and retry the pattern right behind it.
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == 0;
}

// Name order of a listing: letters without regard to case, then bytes.
bool NameBefore(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Unsigned bytes put UTF-8 names after ASCII ones, whether or not plain char is signed.
        unsigned char ca = static_cast<unsigned char>(FoldCase(a[i]));
        unsigned char cb = static_cast<unsigned char>(FoldCase(b[i]));
        if (ca != cb) return ca < cb;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    // Names equal but for case still need a fixed order: "A" comes before "a" by byte value.
    return a < b;
}

FileTime ToFileTime(const struct stat& info) {
    // Nanoseconds since the epoch, split into two words: 5 seconds is 5000000000, giving mHigh 1
    // and mLow 705032704.
    uint64_t nanoseconds = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                           static_cast<uint64_t>(info.st_mtim.tv_nsec);
    FileTime time;
    time.mLow = static_cast<uint32_t>(nanoseconds);
    time.mHigh = static_cast<uint32_t>(nanoseconds >> 32);
    return time;
}

void EmptyListing(FolderListing& listing) {
    listing.mNames.Resize(listing.mNames.mCapacity, 0);
    listing.mIsFolder.Empty();
    listing.mTimes.Empty();
}

}  // namespace

bool MatchesFilePattern(const std::string& name, const std::string& pattern) {
    if (pattern == "*.*") return true;
    return MatchFrom(name.c_str(), pattern.c_str());
}

bool SearchFolder(const std::string& search, FolderListing& listing) {
    EmptyListing(listing);
    size_t cut = search.rfind('\\');
    // The separator stays with the folder, so a search such as "\*.png" reads the root and not an
    // empty path.
    std::string folder = cut == std::string::npos ? std::string() : search.substr(0, cut + 1);
    std::string pattern = cut == std::string::npos ? search : search.substr(cut + 1);
    std::string native = folder.empty() ? std::string(".") : ToNativePath(folder);

    DIR* directory = opendir(native.c_str());
    if (!directory) return false;
    int directoryFd = dirfd(directory);
    StringArray names(64);
    Array<uint8_t> isFolder(64);
    Array<FileTime> times(64);
    while (dirent* entry = readdir(directory)) {
        std::string name = entry->d_name;
        if (!MatchesFilePattern(name, pattern)) continue;
        struct stat info;
        // The first call follows a symbolic link, so a link to a folder counts as a folder. For a
        // dangling link the second call describes the link itself; an entry that fails both, such
        // as one deleted meanwhile, is skipped.
        if (fstatat(directoryFd, entry->d_name, &info, 0) != 0 &&
            fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!names.Add(name) || !isFolder.Add(S_ISDIR(info.st_mode) ? 1 : 0) || !times.Add(ToFileTime(info))) {
            closedir(directory);
            return false;
        }
    }
    closedir(directory);

    Array<int32_t> order;
    if (names.mCount > 0 && !order.Resize(names.mCount, names.mCount)) return false;
    for (int32_t i = 0; i < names.mCount; ++i) order[i] = i;
    // Sorting indices instead of names keeps the three parallel lists in step.
    std::sort(order.begin(), order.end(),
              [&names](int32_t a, int32_t b) { return NameBefore(names[a], names[b]); });
    for (int32_t i = 0; i < order.mCount; ++i) {
        int32_t k = order[i];
        if (!listing.mNames.Add(names[k]) || !listing.mIsFolder.Add(isFolder[k]) || !listing.mTimes.Add(times[k])) {
            // A partial copy is dropped, so the caller never sees lists of unequal length.
            EmptyListing(listing);
            return false;
        }
    }
    return true;
}

bool CopyFileNoOverwrite(const std::string& source, const std::string& target) {
    if (source.empty() || target.empty()) return false;
    int in = open(ToNativePath(source).c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info;
    if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(in);
        return false;
    }
    std::string nativeTarget = ToNativePath(target);
    // O_EXCL makes the existence test and the creation one step, so a target that appears in
    // between is not overwritten.
    int out = open(nativeTarget.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0) {
        close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(in, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        ssize_t done = 0;
        while (done < n) {
            ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    // Some file systems report a failed write only at close, so its result counts too.
    if (close(out) != 0) ok = false;
    // Reached only after this call created the target, so an existing file is never removed here.
    if (!ok) unlink(nativeTarget.c_str());
    return ok;
}

bool DeleteFile(const std::string& path) {
    if (path.empty()) return false;
    return unlink(ToNativePath(path).c_str()) == 0;
}

bool CreateFolder(const std::string& path) {
    if (path.empty()) return false;
    return mkdir(ToNativePath(path).c_str(), 0777) == 0;
}

bool IsFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(ToNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// stat follows symbolic links, so a dangling link counts as not existing.
bool PathExists(const std::string& path) {
    struct stat info;
    return !path.empty() && stat(ToNativePath(path).c_str(), &info) == 0;
}

std::string GetProgramPath() {
    char buffer[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    // readlink cuts a long path silently and adds no terminator. A result that fills the limit may
    // be cut and is refused; the string is built from the returned length.
    if (n <= 0 || n >= PATH_MAX) return std::string();
    return FromNativePath(std::string(buffer, static_cast<size_t>(n)));
}

}  // namespace ZRK
