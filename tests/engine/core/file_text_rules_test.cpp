// The text of files from any tool: names decoded as UTF-8 when they are
// UTF-8 and as Latin-1 otherwise; a byte-order mark dropped; LF, CR LF and a
// CR alone all ending a line, wherever a reader's blocks happen to cut.
#include "file_text_rules.h"

#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

TEST(FileTextRules, DecodesUtf8AsItIsAndAnythingElseAsLatin1)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string decoded;
    };
    const std::vector<Case> cases = {
        {"ASCII", "P3_12", "P3_12"},
        {"UTF-8", "M\xc3\xbcller \xe2\x82\xac", "M\xc3\xbcller \xe2\x82\xac"},
        {"Latin-1", "M\xfcller", "M\xc3\xbcller"},
        {"every high byte", "\x80\xbf\xc0\xff", "\xc2\x80\xc2\xbf\xc3\x80\xc3\xbf"},
        {"UTF-8 then a stray byte: all Latin-1", "\xc3\xbc\xfc", "\xc3\x83\xc2\xbc\xc3\xbc"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decodeFileText(c.bytes), c.decoded);
        EXPECT_TRUE(isUtf8Text(decodeFileText(c.bytes)));
        EXPECT_EQ(decodeFileText(c.decoded), c.decoded); // decoding twice changes nothing
        std::string inPlace = c.bytes;
        decodeFileTextInPlace(inPlace);
        EXPECT_EQ(inPlace, c.decoded);
    }
}

TEST(FileTextRules, ByteOrderMark)
{
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF<a>"), "<a>");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBF"), "");
    EXPECT_EQ(withoutByteOrderMark("<a>\xEF\xBB\xBF"), "<a>\xEF\xBB\xBF"); // only at the start
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBE"), "\xEF\xBB\xBE");
}

Lines linesByNextLine(std::string_view text)
{
    Lines lines;
    std::string_view line;
    while (nextLine(text, line))
        lines.emplace_back(line);
    return lines;
}

// The lines LineEndFinder gives when the text arrives `block` characters at
// a time into a buffer that keeps the unfinished line at its front, as the
// matrix reader's does.
Lines linesByBlocks(const std::string& text, std::size_t block)
{
    Lines lines;
    std::string buffer;
    std::size_t read = 0;
    std::size_t begin = 0;
    LineEndFinder finder;
    for (;;) {
        const bool final = read == text.size();
        std::size_t stop = 0;
        std::size_t next = 0;
        if (finder.find(buffer.data(), begin, buffer.size(), final, stop, next)) {
            if (begin == buffer.size())
                return lines;
            lines.push_back(buffer.substr(begin, stop - begin));
            begin = next;
            continue;
        }
        buffer.erase(0, begin);
        begin = 0;
        buffer += text.substr(read, block);
        read = std::min(text.size(), read + block);
        finder.reset();
    }
}

TEST(FileTextRules, LfCrLfAndALoneCrEndALine)
{
    struct Case {
        const char* what;
        std::string text;
        Lines lines;
    };
    const std::vector<Case> cases = {
        {"LF", "a\nbc\n", {"a", "bc"}},
        {"CR LF", "a\r\nbc\r\n", {"a", "bc"}},
        {"CR", "a\rbc\r", {"a", "bc"}},
        {"no end on the last line", "a\nbc", {"a", "bc"}},
        {"mixed", "a\rb\r\nc\nd", {"a", "b", "c", "d"}},
        {"empty lines kept", "\n\r\n\r\ra", {"", "", "", "", "a"}},
        {"CR CR LF: an empty line between", "a\r\r\nb", {"a", "", "b"}},
        {"LF CR: two line ends", "a\n\rb", {"a", "", "b"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(linesByNextLine(c.text), c.lines);
        for (std::size_t block = 1; block <= c.text.size() + 1; ++block) {
            SCOPED_TRACE(block);
            EXPECT_EQ(linesByBlocks(c.text, block), c.lines);
        }
    }
}

} // namespace
