// A full disk for a test: while the object lives, no file of the process can
// grow beyond the given size (writes past it fail with EFBIG instead of
// raising SIGXFSZ), as writes fail when a disk fills up.
#pragma once

#include <sys/resource.h>

#include <csignal>

namespace ZRK {
namespace test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        mPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
        mSet = getrlimit(RLIMIT_FSIZE, &mPrevious) == 0;
        if (mSet) {
            struct rlimit limit = mPrevious;
            limit.rlim_cur = bytes;
            mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    ~FileSizeLimit() {
        if (mSet) setrlimit(RLIMIT_FSIZE, &mPrevious);
        std::signal(SIGXFSZ, mPreviousHandler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool IsSet() const { return mSet; }

private:
    struct rlimit mPrevious;
    void (*mPreviousHandler)(int);
    bool mSet = false;
};

}  // namespace test
}  // namespace ZRK
