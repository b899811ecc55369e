// A fixed name of at most 16 characters by which toys, joints, poses, robot
// parts and particle systems are found. Shorter names are followed by zero
// bytes up to the 16th; a 16-character name has no terminator. Two names are
// equal when all 16 bytes are equal.
#pragma once

#include <string>

namespace ZRK {

class FastName {
public:
    static const int kLength = 16;

    char mChars[kLength];

    // All 16 bytes zero.
    FastName() { SetNull(); }
    // The name set from the string as by SetByString.
    explicit FastName(const std::string& text) { SetByString(text); }

    // All 16 bytes become 0.
    void SetNull();
    // Clears the name, then copies the first min(length, 16) characters.
    void SetByString(const std::string& text);
    // The characters up to the first zero byte, at most 16.
    std::string GetInString() const;
    // True when the first min(length, 16) characters of text equal the name's
    // first characters; an empty text matches every name.
    bool FirstCharactersEqual(const std::string& text) const;

    // All 16 bytes compared, as four 32-bit words.
    bool operator==(const FastName& o) const;
    bool operator!=(const FastName& o) const { return !(*this == o); }
};

static_assert(sizeof(FastName) == 16, "FastName is its 16 raw bytes");

}  // namespace ZRK
