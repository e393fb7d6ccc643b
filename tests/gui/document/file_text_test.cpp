// Texts from files: valid UTF-8 as it is, anything else byte by byte as
// Latin-1; never an empty text for bytes, and every text written back is
// valid UTF-8 that reads back the same.
#include "file_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toolkit_asserts.h"

namespace {

using testsupport::FailOnToolkitAssert;

std::vector<char32_t> codePoints(const wxString& text)
{
    std::vector<char32_t> codes;
    for (const wxUniChar c : text)
        codes.push_back(static_cast<char32_t>(c.GetValue()));
    return codes;
}

std::vector<char32_t> latin1(const std::string& bytes)
{
    std::vector<char32_t> codes;
    for (const char c : bytes)
        codes.push_back(static_cast<unsigned char>(c));
    return codes;
}

// Whether `bytes` is UTF-8 by the values it encodes: a lead byte's high bits
// give the length, the continuation bytes follow, and the code point is no
// surrogate, at most U+10FFFF and not encodable in fewer bytes.
bool utf8ByValue(const std::string& bytes)
{
    for (std::size_t at = 0; at < bytes.size();) {
        const unsigned lead = static_cast<unsigned char>(bytes[at]);
        const std::size_t length = lead < 0x80         ? 1
                                   : lead >> 5 == 0x6  ? 2
                                   : lead >> 4 == 0xE  ? 3
                                   : lead >> 3 == 0x1E ? 4
                                                       : 0;
        if (length == 0 || bytes.size() - at < length)
            return false;
        unsigned long code = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = static_cast<unsigned char>(bytes[at + k]);
            if (next >> 6 != 0x2)
                return false;
            code = code << 6 | (next & 0x3F);
        }
        const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
            return false;
        at += length;
    }
    return true;
}

TEST(FileText, ValidUtf8AsItIsAnythingElseAsLatin1)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool utf8;
        std::vector<char32_t> expected;
    };
    const std::string nul("a\0b", 3);
    const std::vector<Case> cases = {
        {"ASCII", "Pop 12-b", true, latin1("Pop 12-b")},
        {"NUL", nul, true, latin1(nul)},
        {"two, three and four bytes",
         "M\xc3\xbcller \xe2\x82\xac\xf0\x9f\x98\x80",
         true,
         {'M', 0xFC, 'l', 'l', 'e', 'r', ' ', 0x20AC, 0x1F600}},
        {"the edges of each length",
         "\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
         true,
         {0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0x10000, 0x10FFFF}},
        {"Latin-1 byte FC", "M\xfcller", false, latin1("M\xfcller")},
        {"lone continuation byte", "a\x80", false, latin1("a\x80")},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", false, latin1("\xf4\x90\x80\x80")},
        {"overlong two bytes", "\xc0\xaf", false, latin1("\xc0\xaf")},
        {"overlong three bytes", "\xe0\x80\xaf", false, latin1("\xe0\x80\xaf")},
        {"overlong four bytes", "\xf0\x80\x80\xaf", false, latin1("\xf0\x80\x80\xaf")},
        {"surrogate", "\xed\xa0\x80", false, latin1("\xed\xa0\x80")},
        {"truncated", "\xe2\x82", false, latin1("\xe2\x82")},
        {"truncated at the end", "\xc3\xbc\xe2\x82", false, latin1("\xc3\xbc\xe2\x82")},
        {"lead byte F5", "\xf5\x80\x80\x80", false, latin1("\xf5\x80\x80\x80")},
        {"valid then invalid: the whole text as Latin-1", "\xc3\xbc\xfc", false, {0xC3, 0xBC, 0xFC}},
    };
    FailOnToolkitAssert asserts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isUtf8Text(c.bytes), c.utf8);
        const wxString text = fromFileText(c.bytes);
        EXPECT_EQ(codePoints(text), c.expected);
        const std::string written = text.utf8_string();
        EXPECT_FALSE(written.empty());
        EXPECT_TRUE(utf8ByValue(written));
        EXPECT_EQ(fromFileText(written), text);
        if (c.utf8) {
            EXPECT_EQ(written, c.bytes);
        }
    }
    EXPECT_TRUE(fromFileText("").empty());
}

// The ranges of the decoder against the definition by value, for every text
// of up to three bytes and the four-byte texts that start with a lead byte
// of four or more bytes; every text of up to two bytes also goes through the
// toolkit's strings and back.
TEST(FileText, EveryShortTextIsJudgedAsTheDefinitionSays)
{
    std::string bytes;
    for (int length = 1; length <= 3; ++length) {
        bytes.assign(static_cast<std::size_t>(length), '\0');
        for (unsigned long n = 0; n < 1ul << (8 * length); ++n) {
            for (int k = 0; k < length; ++k)
                bytes[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
            if (isUtf8Text(bytes) != utf8ByValue(bytes))
                FAIL() << "bytes " << std::hex << n << " of length " << length;
        }
    }
    bytes.assign(4, '\0');
    for (unsigned lead = 0xF0; lead <= 0xFF; ++lead) {
        for (unsigned long n = 0; n < 1ul << 19; ++n) {
            bytes[0] = static_cast<char>(lead);
            for (int k = 1; k <= 3; ++k)
                bytes[static_cast<std::size_t>(k)] = static_cast<char>(0x80 | ((n >> (6 * (k - 1))) & 0x3F));
            // The last bit turns the last byte into one that continues nothing.
            if (n >> 18 & 1)
                bytes[3] = 'x';
            if (isUtf8Text(bytes) != utf8ByValue(bytes))
                FAIL() << "lead " << std::hex << lead << " with " << n;
        }
    }

    FailOnToolkitAssert asserts;
    for (int length = 1; length <= 2; ++length) {
        bytes.assign(static_cast<std::size_t>(length), '\0');
        for (unsigned long n = 0; n < 1ul << (8 * length); ++n) {
            for (int k = 0; k < length; ++k)
                bytes[static_cast<std::size_t>(k)] = static_cast<char>(n >> (8 * k));
            const wxString text = fromFileText(bytes);
            const std::string written = text.utf8_string();
            if (text.empty() || !utf8ByValue(written) || fromFileText(written) != text)
                FAIL() << "bytes " << std::hex << n << " of length " << length;
            if (utf8ByValue(bytes) ? written != bytes : codePoints(text) != latin1(bytes))
                FAIL() << "bytes " << std::hex << n << " of length " << length;
        }
    }
}

} // namespace
