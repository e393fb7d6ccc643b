// The text of files from any tool: names decoded as UTF-8 when they are
// UTF-8 and as Latin-1 otherwise; a byte-order mark dropped; LF, CR LF and a
// CR alone all ending a line, wherever a reader's blocks happen to cut.
#include "file_text_rules.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "file_name_edges.h"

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

// A file name as text: UTF-8 as it is, any other byte as a private-use
// character that gives it back, so every name is UTF-8 and reads back to its
// own bytes.
TEST(FileTextRules, AFileNameIsUtf8TextThatGivesBackItsBytes)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"ASCII", "run/data.csv", "run/data.csv"},
        {"UTF-8 kept", "M\xc3\xbcller/\xe2\x82\xac\xf0\x9f\x98\x80",
         "M\xc3\xbcller/\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"a Latin-1 byte", "M\xfcller.csv", "M\xf4\x80\x83\xbcller.csv"},
        {"a folder's byte", "gen\xe9/x", "gen\xf4\x80\x83\xa9/x"},
        {"a sequence cut short, byte by byte",
         "\xe2\x82"
         "a",
         "\xf4\x80\x83\xa2\xf4\x80\x82\x82"
         "a"},
        {"overlong", "\xc0\xaf", "\xf4\x80\x83\x80\xf4\x80\x82\xaf"},
        {"a surrogate, byte by byte", "\xed\xa0\x80", "\xf4\x80\x83\xad\xf4\x80\x82\xa0\xf4\x80\x82\x80"},
        {"beyond U+10FFFF, byte by byte", "\xf4\x90\x80\x80",
         "\xf4\x80\x83\xb4\xf4\x80\x82\x90\xf4\x80\x82\x80\xf4\x80\x82\x80"},
        {"one of the byte characters itself, byte by byte", "\xf4\x80\x83\xbc",
         "\xf4\x80\x83\xb4\xf4\x80\x82\x80\xf4\x80\x82\x83\xf4\x80\x82\xbc"},
        {"the private-use characters next to them kept", "\xf3\xbf\xbf\xbf\xf4\x80\x84\x80",
         "\xf3\xbf\xbf\xbf\xf4\x80\x84\x80"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileNameText(c.bytes), c.text);
        EXPECT_EQ(fileNameBytes(c.text), c.bytes);
    }

    // Names built from the bytes at the edges of UTF-8 sequences.
    const std::vector<std::string> names = testnames::edgeFileNames();
    for (const std::string& name : names) {
        const std::string text = fileNameText(name);
        ASSERT_TRUE(isUtf8Text(text)) << testing::PrintToString(name);
        ASSERT_EQ(fileNameBytes(text), name) << testing::PrintToString(name);
    }
}

// A text that is not UTF-8 (a file name another tool wrote as its bytes)
// names the file of those bytes: each byte outside UTF-8 stands for itself,
// beside the characters around it.
TEST(FileTextRules, AFileNameTextThatIsNotUtf8NamesItsOwnBytes)
{
    struct Case {
        const char* what;
        std::string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"a Latin-1 byte", "M\xfcller.csv", "M\xfcller.csv"},
        {"a surrogate's bytes", "s\xed\xa0\x80x", "s\xed\xa0\x80x"},
        {"beyond U+10FFFF", "h\xf6\x93\x94\x85", "h\xf6\x93\x94\x85"},
        {"a lone continuation byte", "a\x80", "a\x80"},
        {"beside UTF-8 and a byte character", "\xc3\xbc\xfc\xf4\x80\x83\xbc", "\xc3\xbc\xfc\xfc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fileNameBytes(c.text), c.bytes);
        // Through text and back, the same bytes again.
        EXPECT_EQ(fileNameBytes(fileNameText(fileNameBytes(c.text))), c.bytes);
    }
}

// Texts in the XML files: '&', '<' and '>' written as "&amp;", "&lt;" and
// "&gt;" and nothing else touched; entities and character references read
// back, anything else that starts with '&' (files written before) read as it
// stands.
TEST(FileTextRules, XmlTextEscapesTheAmpersandAndTheTagBounds)
{
    struct Case {
        const char* what;
        std::string text;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"a name with '&'", "A&B", "A&amp;B"},
        {"'&' at both ends, twice", "&x&&", "&amp;x&amp;&amp;"},
        {"a text like an entity", "&amp;", "&amp;amp;"},
        {"a tag's bounds", "%0.1f <x>", "%0.1f &lt;x&gt;"},
        {"a folder named a<b", "/home/a<b/m.csv", "/home/a&lt;b/m.csv"},
        {"a path holding a closing tag", "/t/a</copydir>/m.csv", "/t/a&lt;/copydir&gt;/m.csv"},
        {"'>' alone", "a>b>", "a&gt;b&gt;"},
        {"all three", "<&>", "&lt;&amp;&gt;"},
        {"quotes kept", "\"q\" 'a'", "\"q\" 'a'"},
        {"UTF-8 and Latin-1 bytes kept", "M\xc3\xbcller & M\xfcller", "M\xc3\xbcller &amp; M\xfcller"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeXmlText(c.text), c.written);
        EXPECT_EQ(unescapeXmlText(c.written), c.text);
    }
}

TEST(FileTextRules, XmlTextReadsEntitiesAndReferencesAndKeepsAnyOtherAmpersand)
{
    struct Case {
        const char* what;
        std::string read;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"the five entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"an entity does not nest", "&amp;lt;", "&lt;"},
        {"decimal reference", "A&#38;B", "A&B"},
        {"hex reference, either case of digits", "&#x26;&#x00E9;&#xe9;", "&\xc3\xa9\xc3\xa9"},
        {"two, three and four UTF-8 bytes", "&#233;&#8364;&#x1F600;", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"},
        {"the last code point", "&#x10FFFF;", "\xf4\x8f\xbf\xbf"},
        {"leading zeros", "&#0000038;", "&"},
        {"a raw '&' of a file written before", "A&B;C&D", "A&B;C&D"},
        {"'&' alone and at the end", "& x &", "& x &"},
        {"an entity without ';'", "&amp x", "&amp x"},
        {"an unknown entity", "&nbsp;&AMP;", "&nbsp;&AMP;"},
        {"a reference without ';'", "&#38 x", "&#38 x"},
        {"a reference without digits", "&#;&#x;", "&#;&#x;"},
        {"a capital X is no hex reference", "&#X26;", "&#X26;"},
        {"a digit that is not decimal", "&#3a;", "&#3a;"},
        {"the reference to 0", "&#0;&#x0;", "&#0;&#x0;"},
        {"a reference to a line break", "&#10;&#0013;&#xA;&#x0d;", "&#10;&#0013;&#xA;&#x0d;"},
        {"a surrogate", "&#xD800;&#57343;", "&#xD800;&#57343;"},
        {"beyond U+10FFFF", "&#x110000;&#99999999999999999999;", "&#x110000;&#99999999999999999999;"},
        {"a bad reference before a good one", "&#x110000;&#38;", "&#x110000;&"},
        {"no '&'", "(a,b)(c)", "(a,b)(c)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(unescapeXmlText(c.read), c.text);
        std::string inPlace = c.read;
        unescapeXmlTextInPlace(inPlace);
        EXPECT_EQ(inPlace, c.text);
    }
}

// A line of one element keeps its tags and escapes its text; a line of no
// such form is escaped whole.
TEST(FileTextRules, XmlElementEscapesOnlyItsText)
{
    struct Case {
        const char* what;
        std::string line;
        std::string written;
    };
    const std::vector<Case> cases = {
        {"a population line", "<Pop>(A&B,c)(d)</Pop>", "<Pop>(A&amp;B,c)(d)</Pop>"},
        {"with its line end", "<Pop>(a<b)(c>d)</Pop>\n", "<Pop>(a&lt;b)(c&gt;d)</Pop>\n"},
        {"nothing to escape", "<Pop>(a)(b)</Pop>", "<Pop>(a)(b)</Pop>"},
        {"an empty element", "<Pop></Pop>", "<Pop></Pop>"},
        {"no closing tag", "<Pop>(a&b)", "&lt;Pop&gt;(a&amp;b)"},
        {"no tag", "(a&b)", "(a&amp;b)"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(escapeXmlElement(c.line), c.written);
        EXPECT_EQ(unescapeXmlText(c.written), c.line);
    }
}

// Writing then reading gives every text back, whatever its bytes, also a
// text that holds what reads as a reference.
TEST(FileTextRules, XmlTextWrittenThenReadIsTheText)
{
    const std::vector<std::string> pieces = {"&", "amp;", "#38;",     "#x26;", "lt;", "a",
                                             ";", "<",    "\xc3\xa9", "\xff",  ">",   "gt;"};
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 16;
    };
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (std::uint32_t i = next() % 8; i > 0; --i)
            text += pieces[next() % pieces.size()];
        ASSERT_EQ(unescapeXmlText(escapeXmlText(text)), text) << text;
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
