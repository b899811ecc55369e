/*
 * Converts data between the forms a Chromium page and the program use: base64 to bytes, UTF-8 to
 * UTF-16 and back, a PNG image to RGBA pixels, a native path to a file URL and a CSS cursor name
 * to a cursor code. The functions share no state and can be called in any order. Malformed text
 * never stops a text conversion, since U+FFFD takes the place of what cannot be read. The base64
 * and PNG decoders instead return false.
 */
#include "editor/chromium_codec.h"

#include <png.h>

#include <cstring>

namespace ZRK {

namespace {

int Base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Code points from 0x10000 up need a surrogate pair. U+1F600 leaves 0xF600 after the subtraction,
// whose upper bits give 0xD83D and lower ten bits 0xDE00. The caller has already refused
// surrogates and values above 0x10FFFF, so both halves stay in range.
void AppendUtf16(HtmlText& out, uint32_t code) {
    if (code < 0x10000) {
        out += static_cast<char16_t>(code);
    } else {
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
}

}  // namespace

// Gathers six bits per character and writes three bytes after every fourth. Line breaks are
// skipped, but any other foreign character, or data after a '=', fails. On failure `bytes` may
// hold the part decoded so far.
bool DecodeBase64(const char* text, size_t length, std::string& bytes) {
    bytes.clear();
    bytes.reserve(length / 4 * 3 + 3);
    uint32_t bits = 0;
    int count = 0;
    bool padding = false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || c == '\r') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        int value = Base64Value(c);
        if (value < 0 || padding) return false;
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++count == 4) {
            bytes += static_cast<char>((bits >> 16) & 0xFF);
            bytes += static_cast<char>((bits >> 8) & 0xFF);
            bytes += static_cast<char>(bits & 0xFF);
            bits = 0;
            count = 0;
        }
    }
    // A single leftover character carries six bits, too few for a byte. Two carry twelve, of which
    // the low four are filler: "QQ==" gives 1040, and 1040 >> 4 is 65, 'A'. Three carry eighteen,
    // with two filler bits.
    if (count == 1) return false;
    if (count == 2) bytes += static_cast<char>((bits >> 4) & 0xFF);
    if (count == 3) {
        bytes += static_cast<char>((bits >> 10) & 0xFF);
        bytes += static_cast<char>((bits >> 2) & 0xFF);
    }
    return true;
}

HtmlText Utf8ToUtf16(const std::string& text) {
    HtmlText out;
    out.reserve(text.size());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t code = 0;
        uint32_t minimum = 0;
        if (c < 0x80) {
            out += static_cast<char16_t>(c);
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
            minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
            minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
            minimum = 0x10000;
        } else {
            out += u'\xFFFD';
            ++i;
            continue;
        }
        // The whole sequence must lie inside the text before its continuation bytes are read.
        bool good = i + static_cast<size_t>(extra) < n;
        for (int k = 1; good && k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                good = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        // `minimum` refuses overlong forms, such as C0 80 for zero.
        if (!good || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out += u'\xFFFD';
            // Only one byte is skipped, so a valid character right after a broken sequence
            // survives: E2 82 41 becomes two U+FFFD and then 'A'.
            ++i;
            continue;
        }
        AppendUtf16(out, code);
        i += 1 + static_cast<size_t>(extra);
    }
    return out;
}

std::string Utf16ToUtf8(const HtmlText& text) {
    std::string out;
    out.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        uint32_t unit = text[i];
        // A high surrogate counts only with a low one directly after it; a lone half has no UTF-8
        // form and becomes U+FFFD.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            uint32_t low = text[i + 1];
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

bool DecodePngFrame(const uint8_t* data, size_t size, int32_t maxSide, HtmlRenderBuffer& buffer) {
    if (!data || size == 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, data, size)) return false;
    // Checked before any pixel memory is requested. The int32_t byte count below holds for square
    // images up to 23170 a side, so `maxSide` must not exceed that.
    if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
        image.height > static_cast<png_uint_32>(maxSide)) {
        png_image_free(&image);
        return false;
    }
    // Set between the two libpng calls, this makes it convert any PNG colour type to four 8-bit
    // channels.
    image.format = PNG_FORMAT_RGBA;
    const int32_t width = static_cast<int32_t>(image.width);
    const int32_t height = static_cast<int32_t>(image.height);
    const int32_t bytes = width * height * 4;
    Array<uint8_t> pixels;
    if (!pixels.Resize(bytes, bytes)) {
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, pixels.mItems, width * 4, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // The buffer is touched only after a complete decode, so a failed frame leaves the earlier one
    // intact.
    buffer.mPixels = std::move(pixels);
    buffer.mWidth = width;
    buffer.mHeight = height;
    buffer.mRowSpan = width * 4;
    return true;
}

std::string FileUrlFromPath(const std::string& nativePath) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (char ch : nativePath) {
        // Unsigned, because a negative char shifted right would index before the start of kHex.
        unsigned char c = static_cast<unsigned char>(ch);
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '~' || c == '/';
        if (plain) {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

int32_t CursorCodeFromCss(const std::string& name) {
    if (name == "default" || name == "auto") return kHtmlCursorArrow;
    if (name == "crosshair") return kHtmlCursorCrosshair;
    if (name == "pointer") return kHtmlCursorHand;
    if (name == "text" || name == "auto-text") return kHtmlCursorTextBeam;
    return kHtmlCursorOther;
}

}  // namespace ZRK
