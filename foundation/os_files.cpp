#include "foundation/os_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    std::string temporary = target + ".tmp-XXXXXX";
    int fd = mkstemp(&temporary[0]);
    if (fd < 0) return false;
    const char* bytes = static_cast<const char*>(data);
    size_t written = 0;
    bool ok = true;
    while (written < size) {
        ssize_t n = write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // New files get the usual permissions, not mkstemp's private ones.
    if (ok) {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    if (ok && fsync(fd) != 0) ok = false;
    if (close(fd) != 0) ok = false;
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) unlink(temporary.c_str());
    return ok;
}

}  // namespace ZRK
