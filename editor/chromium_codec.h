// The encodings between the engine and Chromium's DevTools messages: base64
// picture data, UTF-8 JSON text against the pages' 16-bit text, PNG frames into
// RGBA pixels, page files as file URLs and CSS cursor names as cursor codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/html_engine.h"

namespace ZRK {

// Decodes base64 (the standard alphabet, "=" padding optional, line breaks
// ignored); false for any other byte or a dangling final character.
bool DecodeBase64(const char* text, size_t length, std::string& bytes);

// UTF-8 into 16-bit units; a malformed or overlong sequence gives U+FFFD per byte.
HtmlText Utf8ToUtf16(const std::string& text);
// 16-bit units into UTF-8; a lone surrogate gives U+FFFD.
std::string Utf16ToUtf8(const HtmlText& text);

// Decodes a PNG picture into RGBA rows, top row first; false (buffer left as
// it was) for a picture that cannot be decoded or has a side above maxSide.
bool DecodePngFrame(const uint8_t* data, size_t size, int32_t maxSide, HtmlRenderBuffer& buffer);

// The file URL of a native absolute path: "file://" and the path with every
// byte outside the unreserved set and "/" percent-encoded.
std::string FileUrlFromPath(const std::string& nativePath);

// The cursor code of a CSS cursor name: "default" an arrow, "crosshair",
// "pointer" a hand, "text" a text beam; "auto" a text beam over editable text
// (reported as "auto-text") and an arrow elsewhere; any other name
// kHtmlCursorOther.
int32_t CursorCodeFromCss(const std::string& name);

}  // namespace ZRK
