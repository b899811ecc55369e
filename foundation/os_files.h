// Files as the operating system sees them. Inside the engine, paths keep the
// backslash separator ("Fonts\FontWhite.png", "..\Textures\"); they become
// native paths only here, where a file is opened.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace ZRK {

// The engine's path as the platform wants it: every backslash becomes "/".
std::string ToNativePath(const std::string& path);
// A platform path in the engine's form: every "/" becomes a backslash.
std::string FromNativePath(const std::string& path);

// Opens a file by its engine path with a C mode string ("rb", "wb"); null on failure.
FILE* OpenFile(const std::string& path, const char* mode);

// Writes the bytes to a temporary file beside the target, flushes and closes it
// with every result checked, then renames it over the target. On any failure
// the old file is left as it was and the result is false.
bool WriteFileReplacing(const std::string& path, const void* data, size_t size);

}  // namespace ZRK
