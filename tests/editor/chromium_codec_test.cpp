/*
 * Checks the conversions between browser data and the editor's own forms without starting a
 * browser: base64, text encodings, file URLs, cursor names and PNG frames. The tests share no
 * state. The PNG test is one sequence: it encodes its own image, decodes it into a buffer, and
 * then uses that same buffer for the refused decodes and the copies.
 */
#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <string>

#include "editor/chromium_codec.h"

using namespace ZRK;

namespace {

TEST(ChromiumCodec, Base64) {
    struct Case {
        const char* mText;
        bool mGood;
        // A std::string with an explicit length, because decoded bytes may include zero: "/+8A"
        // gives FF EF 00.
        std::string mBytes;
    };
    // Padding may be missing and a line break is skipped, but a lone last character carries only 6
    // bits, too few for a byte, and nothing may follow the padding.
    const Case cases[] = {
        {"", true, ""},
        {"TQ==", true, "M"},
        {"TWE=", true, "Ma"},
        {"TWFu", true, "Man"},
        {"TWFu\nTWE", true, "ManMa"},
        {"/+8A", true, std::string("\xFF\xEF\x00", 3)},
        {"TWF", true, "Ma"},
        {"T", false, ""},
        {"TW*u", false, ""},
        {"TQ==TQ==", false, ""},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(DecodeBase64(c.mText, std::strlen(c.mText), bytes), c.mGood) << c.mText;
        if (c.mGood) {
            EXPECT_EQ(bytes, c.mBytes) << c.mText;
        }
    }
}

TEST(ChromiumCodec, Utf8AndUtf16) {
    // One character for each UTF-8 length, 1 to 4 bytes; the last needs a surrogate pair in
    // UTF-16.
    const HtmlText text = u"a\u00E9\u20AC\U0001F600";
    const std::string utf8 = Utf16ToUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
    // Widened bytes of 128 up reach the page as the Latin-1 characters.
    EXPECT_EQ(Utf16ToUtf8(HtmlText(1, char16_t(200))), "\xC3\x88");
    // Malformed input: each bad byte is one replacement character.
    EXPECT_EQ(Utf8ToUtf16("\xC3"), HtmlText(u"\uFFFD"));
    // C0 AF is an overlong form of '/', so it must not decode to one; reading resumes at the '!'.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF!"), HtmlText(u"\uFFFD\uFFFD!"));
    // These bytes would encode the surrogate D800, which is no character by itself.
    EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), HtmlText(u"\uFFFD\uFFFD\uFFFD"));
    EXPECT_EQ(Utf16ToUtf8(HtmlText(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

TEST(ChromiumCodec, FileUrlsAndCursors) {
    EXPECT_EQ(FileUrlFromPath("/data/Editor/zrk_help.html"), "file:///data/Editor/zrk_help.html");
    // Left unescaped, '#' and '?' would end the path and '%' would start an escape.
    EXPECT_EQ(FileUrlFromPath("/my data/#1?x%.html"), "file:///my%20data/%231%3Fx%25.html");
    EXPECT_EQ(CursorCodeFromCss("default"), kHtmlCursorArrow);
    EXPECT_EQ(CursorCodeFromCss("auto"), kHtmlCursorArrow);
    EXPECT_EQ(CursorCodeFromCss("auto-text"), kHtmlCursorTextBeam);
    EXPECT_EQ(CursorCodeFromCss("text"), kHtmlCursorTextBeam);
    EXPECT_EQ(CursorCodeFromCss("pointer"), kHtmlCursorHand);
    EXPECT_EQ(CursorCodeFromCss("crosshair"), kHtmlCursorCrosshair);
    EXPECT_EQ(CursorCodeFromCss("wait"), kHtmlCursorOther);
}

TEST(ChromiumCodec, PngFramesAndTheirCopies) {
    // A 2 x 2 RGBA PNG: red, green / blue, transparent.
    const uint8_t pixels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 0, 0, 0, 0};
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 2;
    image.format = PNG_FORMAT_RGBA;
    std::string png(1024, '\0');
    png_alloc_size_t size = png.size();
    // A row is 8 bytes, 2 pixels of 4. The size goes in as the capacity and comes back as the
    // length written, hence the resize.
    ASSERT_TRUE(png_image_write_to_memory(&image, &png[0], &size, 0, pixels, 8, nullptr));
    png.resize(size);
    HtmlRenderBuffer buffer;
    const uint8_t* data = reinterpret_cast<const uint8_t*>(png.data());
    ASSERT_TRUE(DecodePngFrame(data, png.size(), 4096, buffer));
    EXPECT_EQ(std::memcmp(buffer.mPixels.mItems, pixels, 16), 0);
    EXPECT_EQ(buffer.mWidth, 2);
    EXPECT_EQ(buffer.mHeight, 2);
    EXPECT_FALSE(DecodePngFrame(data, png.size(), 1, buffer));  // larger than allowed
    EXPECT_FALSE(DecodePngFrame(data, png.size() / 2, 4096, buffer));
    EXPECT_FALSE(DecodePngFrame(data, 0, 4096, buffer));
    EXPECT_EQ(buffer.mWidth, 2);  // a failed decode leaves the buffer

    // Copied into a wider texture row, as RGBA and as BGRA, flipped or not.
    uint8_t target[4 * 4 * 2] = {0};
    ASSERT_TRUE(buffer.CopyTo(target, 16, 4, true, false));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(target), 8), std::string(reinterpret_cast<char*>(buffer.mPixels.mItems), 8));
    ASSERT_TRUE(buffer.CopyTo(target, 16, 4, false, true));
    // Flipped, the first target row is the source's second, from byte 8. Its blue pixel
    // 0,0,255,255 becomes 255,0,0,255 in BGRA.
    EXPECT_EQ(target[0], buffer.mPixels[8 + 2]);
    EXPECT_EQ(target[2], buffer.mPixels[8 + 0]);
    EXPECT_FALSE(buffer.CopyTo(target, 4, 4, true, false));   // row span too small
    EXPECT_FALSE(buffer.CopyTo(target, 16, 3, true, false));  // depth other than 4
}

}  // namespace
