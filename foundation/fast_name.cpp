/*
 * Fills, reads and compares fixed 16-byte names, relying on unused bytes being zero so that
 * equality can compare raw bytes.
 */
#include "foundation/fast_name.h"

#include <cstdint>
#include <cstring>

namespace ZRK {

namespace {

size_t PrefixLength(const std::string& text) {
    return text.size() < static_cast<size_t>(FastName::kLength) ? text.size() : FastName::kLength;
}

}  // namespace

void FastName::SetNull() { std::memset(mChars, 0, sizeof(mChars)); }

void FastName::SetByString(const std::string& text) {
    // Without this, the tail of a longer earlier name would remain and break operator==.
    SetNull();
    std::memcpy(mChars, text.data(), PrefixLength(text));
}

std::string FastName::GetInString() const {
    size_t n = 0;
    while (n < static_cast<size_t>(kLength) && mChars[n] != 0) ++n;
    return std::string(mChars, n);
}

bool FastName::FirstCharactersEqual(const std::string& text) const {
    // Only 16 characters take part, so a 20-character text is judged by its first 16.
    return std::memcmp(mChars, text.data(), PrefixLength(text)) == 0;
}

bool FastName::operator==(const FastName& o) const {
    // Copying into words avoids any alignment demand on the character arrays.
    uint32_t a[4];
    uint32_t b[4];
    std::memcpy(a, mChars, sizeof(a));
    std::memcpy(b, o.mChars, sizeof(b));
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

}  // namespace ZRK
