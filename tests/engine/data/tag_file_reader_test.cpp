#include "tag_file_reader.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "error_of.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::writeText;

using State = TagFileReader::ReaderState;

} // namespace

TEST(TagFileReader, MissingFileReportsAndThrows)
{
    ConsoleCapture console;
    EXPECT_EQ(errorOf([] { TagFileReader reader("no_such_file.xml"); }), "Unable to open file");
    EXPECT_EQ(console.errText(), "Can't open input file no_such_file.xml\n");
}

TEST(TagFileReader, ReadLineSkipsBlankLinesAndTreatsCrAsLineEnd)
{
    // Offsets:   a=0 \n=1 \n=2 \r=3 \n=4 b=5 \r=6 \n=7 \n=8 c=9
    TagFileReader reader(writeText("lines.txt", "a\n\n\r\nb\r\n\nc"));
    EXPECT_EQ(reader.position(), 0);
    EXPECT_EQ(reader.readLine(), "a");
    EXPECT_EQ(reader.position(), 2);
    EXPECT_EQ(reader.readLine(), "b");
    EXPECT_EQ(reader.position(), 7); // just after the CR that ended the line
    EXPECT_TRUE(reader.good());
    // The last line has no line end: it is returned and the reader is exhausted.
    EXPECT_EQ(reader.readLine(), "c");
    EXPECT_EQ(reader.state(), State::exhausted);
    EXPECT_EQ(reader.position(), -1);
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.position(), -1);
}

TEST(TagFileReader, ReadLineAtEndOfTerminatedFileReturnsEmptyAndExhausts)
{
    TagFileReader reader(writeText("terminated.txt", "one\ntwo\n\n"));
    EXPECT_EQ(reader.readLine(), "one");
    EXPECT_EQ(reader.readLine(), "two");
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.position(), 8);
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.state(), State::exhausted);
}

TEST(TagFileReader, EmptyFileIsExhaustedByTheFirstRead)
{
    TagFileReader reader(writeText("empty.txt", ""));
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.state(), State::exhausted);
}

TEST(TagFileReader, LongLinesAreReadWhole)
{
    const std::string longValue(200000, 'x');
    TagFileReader reader(writeText("long.txt", "<Pop>" + longValue + "</Pop>\n<K>3</K>\n"));
    EXPECT_EQ(reader.getTagValue("Pop"), longValue);
    EXPECT_EQ(reader.getTagValue("K"), "3");
}

struct ValueCase {
    std::string text;
    std::string name;
    std::string value;
};

TEST(TagFileReader, GetTagValueExtractsTheValue)
{
    const std::vector<ValueCase> cases = {
        {"<burnin>1000</burnin>\n", "burnin", "1000"},
        {"  <burnin>1000</burnin>\n", "burnin", "1000"},
        {"<burnin>1000\n", "burnin", "1000"},
        {"<a>1</a><b>2</b>\n", "a", "1"},
        {"<Pop>(a,b)(c)</Pop>\n", "Pop", "(a,b)(c)"},
        {"<Tree>((a:1,b:2)0.5:1,c<x>:3);</Tree>\n", "Tree", "((a:1,b:2)0.5:1,c<x>:3);"},
        {"<empty></empty>\n", "empty", ""},
        {"<x>1</x>trailing</x>\n", "x", "1"},
        {"\n\n<alpha>0.5</alpha>\r\n<beta>2</beta>\r\n", "beta", "2"},
        {"<alpha>0.5</alpha>\r\n\r\n<beta>2</beta>\r\n", "alpha", "0.5"},
        {"<K>3</K>\n<K>4</K>\n", "K", "3"},
        // Names are compared exactly: neither a prefix nor another case matches.
        {"<burninx>5</burninx>\n<Burnin>6</Burnin>\n<burnin>7</burnin>\n", "burnin", "7"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        TagFileReader reader(writeText("value.txt", c.text));
        EXPECT_EQ(reader.getTagValue(c.name), c.value);
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.position(), 0);
    }
}

// Values are XML text: entities and character references are read back,
// a '&' that starts none (a file written before '&' was escaped) is kept.
TEST(TagFileReader, ValuesAreReadAsXmlText)
{
    const std::string text = "<datafilename>r&amp;d&#x2F;x&#46;csv</datafilename>\n"
                             "<Pop>(A&amp;B,&C)(&#38;d)</Pop>\n"
                             "<Tree>((A&amp;B:1,&C:1):1,&#x26;d:2);</Tree>\n";
    TagFileReader reader(writeText("xml_text.txt", text));
    EXPECT_EQ(reader.getTagValue("datafilename"), "r&d/x.csv");
    EXPECT_EQ(reader.getTagValue("Pop"), "(A&B,&C)(&d)");
    EXPECT_EQ(reader.getTagValue("Tree"), "((A&B:1,&C:1):1,&d:2);");
    EXPECT_EQ(reader.readtree(reader.findTag("<Tree>")), "((A&B:1,&C:1):1,&d:2);");
    EXPECT_EQ(TagFileReader::valueOnLine("<a>x &lt; y &amp z</a>", "a"), "x < y &amp z");
    // Copies keep the lines as they stand.
    std::ostringstream copy;
    reader.moveTo(0);
    reader.copyThinned(1, copy);
    EXPECT_EQ(copy.str(), text);
}

// Every value stands on one line: a character reference to a line feed or a
// carriage return, in whatever form a hand-edited file writes it, is kept
// as written (as one to no character is), while the entities and the
// references to other characters are read as their characters. The same
// for a value looked up, a value on a line and a tree.
TEST(TagFileReader, CharacterReferencesToLineBreaksAreKeptAsWritten)
{
    struct Case {
        const char* what;
        std::string written;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"line feed, decimal", "&#10;", "&#10;"},
        {"line feed, zero-padded", "&#0000010;", "&#0000010;"},
        {"line feed, hex", "&#xA;", "&#xA;"},
        {"line feed, hex in small letters, zero-padded", "&#x0a;&#x000a;", "&#x0a;&#x000a;"},
        {"carriage return, decimal", "&#13;", "&#13;"},
        {"carriage return, zero-padded", "&#013;&#0000013;", "&#013;&#0000013;"},
        {"carriage return, hex", "&#xD;&#x0d;", "&#xD;&#x0d;"},
        {"both, with text around", "a&#13;&#10;b", "a&#13;&#10;b"},
        {"a reference to no character", "&#0;", "&#0;"},
        {"the ampersand by reference", "&#38;", "&"},
        {"the named entities", "&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"a letter, decimal and hex", "&#65;&#x41;&#0065;", "AAA"},
        {"the neighbours of the line breaks", "&#9;&#11;&#12;&#14;", "\t\x0b\x0c\x0e"},
        {"a line break kept beside a reference read", "&#10;&#38;&#xD;&#x26;", "&#10;&&#xD;&"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = "<Pop>x" + c.written + "y</Pop>\n<Tree>(a" + c.written + ":1,b:2);</Tree>\n";
        TagFileReader reader(writeText("references.txt", text));
        const std::string value = reader.getTagValue("Pop");
        EXPECT_EQ(value, "x" + c.read + "y");
        EXPECT_EQ(value.find_first_of("\r\n"), std::string::npos);
        EXPECT_EQ(reader.readtree(-1), "(a" + c.read + ":1,b:2);");
        EXPECT_EQ(TagFileReader::valueOnLine("<Pop>" + c.written + "</Pop>", "Pop"), c.read);
    }
}

TEST(TagFileReader, GetTagValueLeavesThePositionWhereItWas)
{
    TagFileReader reader(writeText("keep.txt", "<header>\n<burnin>10</burnin>\n<skip>2</skip>\n</header>\n"));
    EXPECT_EQ(reader.readLine(), "<header>");
    const long long start = reader.position();
    EXPECT_EQ(reader.getTagValue("skip"), "2");
    EXPECT_EQ(reader.position(), start);
    EXPECT_EQ(reader.readLine(), "<burnin>10</burnin>");
}

TEST(TagFileReader, GetTagValueFromAGivenPosition)
{
    const std::string text = "<K>1</K>\n<settings>\n<K>2</K>\n";
    TagFileReader reader(writeText("from.txt", text));
    const long long settings = reader.findTag("<settings>");
    EXPECT_EQ(settings, 9);
    reader.moveTo(0);
    EXPECT_EQ(reader.getTagValue("K", settings), "2");
    // The reader returns to the given position, not to where it stood before.
    EXPECT_EQ(reader.position(), settings);
    EXPECT_EQ(reader.getTagValue("K", 0), "1");
    EXPECT_EQ(reader.position(), 0);
}

TEST(TagFileReader, GetTagValueOfAnAbsentNameReportsAndStaysGood)
{
    const std::string name = writeText("absent.txt", "<a>1</a>\n<b>2</b>\n<c>3</c>\n");
    TagFileReader reader(name);
    EXPECT_EQ(reader.readLine(), "<a>1</a>");
    const long long start = reader.position();

    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { reader.getTagValue("zz"); }), "Tag not found in file!");
    EXPECT_EQ(console.outText(), "Tag <zz> not found in " + name + "\n");
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.position(), start);
    EXPECT_EQ(reader.readLine(), "<b>2</b>");

    // A tag that stands only before the starting position is not found either.
    console.clear();
    EXPECT_THROW(reader.getTagValue("a"), TextError);
    EXPECT_EQ(console.outText(), "Tag <a> not found in " + name + "\n");
}

TEST(TagFileReader, TagOnTheLastLineWithoutLineEnd)
{
    // The value is found and the reader goes back, good, so that a value
    // before it can still be looked up.
    TagFileReader reader(writeText("noeol.txt", "<a>1</a>\n<b>2</b>"));
    EXPECT_EQ(reader.getTagValue("b", 0), "2");
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.position(), 0);
    EXPECT_EQ(reader.getTagValue("a", 0), "1");
    EXPECT_EQ(reader.getTagValue("b"), "2");
    EXPECT_TRUE(reader.good());

    TagFileReader tree(writeText("noeol_tree.txt", "<Pop>(a)</Pop>\n<Tree>(a,b);</Tree>"));
    EXPECT_EQ(tree.readtree(0), "(a)</Pop>");
    EXPECT_EQ(tree.readtree(15), "(a,b);");
    EXPECT_TRUE(tree.good());
    EXPECT_EQ(tree.position(), 15);
    EXPECT_EQ(tree.getTagValue("Pop", 0), "(a)");

    TagFileReader again(writeText("noeol2.txt", "<a>1</a>\n<b>2</b>"));
    EXPECT_EQ(again.findTag("<b>"), 9);
    EXPECT_TRUE(again.good());
    EXPECT_EQ(again.readLine(), "<b>2</b>");
    EXPECT_EQ(again.state(), State::exhausted);
}

TEST(TagFileReader, FindTagMatchesAtTheFirstAngleBracketOnly)
{
    TagFileReader reader(writeText("two.txt", "<a>1</a><b>2</b>\n"));
    EXPECT_EQ(reader.findTag("<b>"), -1);
    EXPECT_EQ(reader.state(), State::failed);

    TagFileReader other(writeText("two.txt", "<a>1</a><b>2</b>\n"));
    EXPECT_EQ(other.findTag("<a>"), 0);
    EXPECT_EQ(other.getTagValue("a"), "1");
    // The tag text must fit entirely in what follows the first '<'.
    EXPECT_EQ(other.findTag("<a>1</a><b>2</b>!"), -1);
}

TEST(TagFileReader, FindTagPositionPrecedesBlankLines)
{
    TagFileReader reader(writeText("blank.txt", "x\n\n\r\n<Iteration>\n"));
    EXPECT_EQ(reader.readLine(), "x");
    EXPECT_EQ(reader.findTag("<Iteration>"), 2);
    EXPECT_EQ(reader.position(), 2);
    EXPECT_EQ(reader.readLine(), "<Iteration>");
}

class TagFileReaderBlocks : public testing::Test {
  protected:
    // Three records; offsets of their "<Iteration>" lines are kept.
    void SetUp() override
    {
        std::string text = "<outputFile>\n<header>\n</header>\n";
        for (int i = 0; i < 3; ++i) {
            starts.push_back(static_cast<long long>(text.size()));
            text += "<Iteration>\n<Number>" + std::to_string(i) + "</Number>\n</Iteration>\n";
        }
        text += "</outputFile>\n";
        fileName = writeText("blocks.txt", text);
    }
    std::vector<long long> starts;
    std::string fileName;
};

TEST_F(TagFileReaderBlocks, FindTagTwiceWithoutReadFindsTheSameLine)
{
    TagFileReader reader(fileName);
    EXPECT_EQ(reader.findTag("<Iteration>"), starts[0]);
    EXPECT_EQ(reader.findTag("<Iteration>"), starts[0]);
    EXPECT_EQ(reader.getTagValue("Number"), "0");
}

TEST_F(TagFileReaderBlocks, ReadLineBetweenSearchesWalksTheBlocks)
{
    TagFileReader reader(fileName);
    std::vector<long long> found;
    std::vector<std::string> numbers;
    for (long long p = reader.findTag("<Iteration>"); p != -1; p = reader.findTag("<Iteration>")) {
        found.push_back(p);
        numbers.push_back(reader.getTagValue("Number"));
        EXPECT_EQ(reader.readLine(), "<Iteration>");
    }
    EXPECT_EQ(found, starts);
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2"}));
    // The failed search leaves the reader failed: empty reads, no position.
    EXPECT_EQ(reader.state(), State::failed);
    EXPECT_EQ(reader.readLine(), "");
    EXPECT_EQ(reader.position(), -1);
    reader.moveTo(0);
    EXPECT_EQ(reader.position(), -1);
    EXPECT_EQ(reader.readLine(), "");
}

TEST_F(TagFileReaderBlocks, FindTagLastReturnsTheLastMatch)
{
    TagFileReader reader(fileName);
    EXPECT_EQ(reader.findTag("<Iteration>", true), starts[2]);
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.position(), starts[2]);
    EXPECT_EQ(reader.readLine(), "<Iteration>");
    EXPECT_EQ(reader.readLine(), "<Number>2</Number>");
}

TEST_F(TagFileReaderBlocks, FindTagKeepPositionReturnsToTheEntry)
{
    TagFileReader reader(fileName);
    EXPECT_EQ(reader.readLine(), "<outputFile>");
    const long long entry = reader.position();
    EXPECT_EQ(reader.findTagKeepPosition("<Iteration>", true), starts[2]);
    EXPECT_EQ(reader.position(), entry);
    EXPECT_EQ(reader.readLine(), "<header>");

    EXPECT_EQ(reader.findTagKeepPosition("<nothing>", false), -1);
    EXPECT_EQ(reader.state(), State::failed);
}

TEST_F(TagFileReaderBlocks, StatesAndClearing)
{
    TagFileReader reader(fileName);
    // A move to a negative position fails; clearing keeps the place.
    EXPECT_EQ(reader.readLine(), "<outputFile>");
    const long long here = reader.position();
    reader.moveTo(-1);
    EXPECT_EQ(reader.state(), State::failed);
    reader.clearState();
    EXPECT_EQ(reader.position(), here);
    EXPECT_EQ(reader.readLine(), "<header>");

    // Exhausted: moves are ignored until the state is cleared.
    while (reader.good())
        reader.readLine();
    EXPECT_EQ(reader.state(), State::exhausted);
    reader.moveTo(starts[1]);
    EXPECT_EQ(reader.position(), -1);
    reader.clearState();
    reader.moveTo(starts[1]);
    EXPECT_EQ(reader.position(), starts[1]);
    EXPECT_EQ(reader.getTagValue("Number"), "1");
}

TEST(TagFileReader, ReadtreeExtractsTheNewickText)
{
    const std::string text = "<header>\n<Tree>(a:0.1,b:0.2)0.9:0;</Tree>\n<Pop>x</Pop>\n"
                             "<Tree>((c:1,d:1):1,e:2);\n";
    TagFileReader reader(writeText("tree.txt", text));
    EXPECT_EQ(reader.readtree(-1), "(a:0.1,b:0.2)0.9:0;");
    EXPECT_EQ(reader.position(), 0);
    const long long second = reader.findTag("<Tree>", true);
    reader.moveTo(0);
    EXPECT_EQ(reader.readtree(second), "((c:1,d:1):1,e:2);");
    EXPECT_EQ(reader.position(), second);
}

TEST(TagFileReader, ReadtreeWithoutParenthesisThrows)
{
    TagFileReader reader(writeText("notree.txt", "<Tree>a;</Tree>\n<b>2</b>\n"));
    EXPECT_EQ(errorOf([&] { reader.readtree(-1); }),
              "Error in readtree: <Tree> does not appear to contain a newick tree!");
}

namespace {

// An MCMC-like file with a header and five blocks, built from its sections so
// that the expected copies can be assembled from the same sections.
struct McmcLayout {
    std::string header = "<outputFile>\n<header>\n<burnin>10</burnin>\n</header>\n";
    std::vector<std::string> blocks;
    std::string footer = "</outputFile>\n";

    McmcLayout()
    {
        for (int i = 0; i < 5; ++i)
            blocks.push_back("<Iteration>\n<Number>" + std::to_string(i) +
                             "</Number>\n<Pop>(1,2)(3)</Pop>\n</Iteration>\n");
    }
    std::string whole() const
    {
        std::string text = header;
        for (const std::string& b : blocks)
            text += b;
        return text + footer;
    }
    std::string with(const std::vector<int>& kept) const
    {
        std::string text = header;
        for (int i : kept)
            text += blocks[static_cast<std::size_t>(i)];
        return text + footer;
    }
};

std::string toCrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

TEST(TagFileReader, CopyThinnedKeepsEveryThinningThBlock)
{
    const McmcLayout mcmc;
    struct Case {
        int thinning;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {{2, {0, 2, 4}},
                                     {1, {0, 1, 2, 3, 4}},
                                     {0, {0, 1, 2, 3, 4}},
                                     {-3, {0, 1, 2, 3, 4}},
                                     {3, {0, 3}},
                                     {5, {0}},
                                     {9, {0}}};
    for (bool crlf : {false, true}) {
        const std::string text = crlf ? toCrLf(mcmc.whole()) : mcmc.whole();
        for (const Case& c : cases) {
            SCOPED_TRACE("thinning " + std::to_string(c.thinning) + (crlf ? " CRLF" : " LF"));
            TagFileReader reader(writeText("thin.txt", text));
            std::ostringstream out;
            reader.copyThinned(c.thinning, out);
            EXPECT_EQ(out.str(), mcmc.with(c.kept));
            EXPECT_TRUE(reader.good());
        }
    }
}

TEST(TagFileReader, CopyIterationsKeepsTheChosenBlocks)
{
    const McmcLayout mcmc;
    struct Case {
        int first;
        int last;
        std::vector<int> kept;
    };
    const std::vector<Case> cases = {
        {1, 2, {1, 2}}, {0, 4, {0, 1, 2, 3, 4}}, {-5, 0, {0}}, {3, 10, {3, 4}}, {2, 1, {}}, {7, 9, {}},
        {-2, -1, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        TagFileReader reader(writeText("iters.txt", mcmc.whole()));
        std::ostringstream out;
        reader.copyIterations(c.first, c.last, out);
        EXPECT_EQ(out.str(), mcmc.with(c.kept));
        EXPECT_TRUE(reader.good());
    }
}

TEST(TagFileReader, CopyStartsAtTheCurrentPositionAndClearsTheState)
{
    const McmcLayout mcmc;
    TagFileReader reader(writeText("rest.txt", mcmc.whole()));
    // After a failed search the reader stands at the end: nothing is left.
    EXPECT_EQ(reader.findTag("<missing>"), -1);
    std::ostringstream nothing;
    reader.copyThinned(1, nothing);
    EXPECT_EQ(nothing.str(), "");
    EXPECT_TRUE(reader.good());

    // From the second block on, the header is not copied and that block
    // counts as block 0.
    reader.moveTo(0);
    reader.findTag("<Iteration>");
    reader.readLine();
    reader.moveTo(reader.findTag("<Iteration>"));
    std::ostringstream out;
    reader.copyThinned(2, out);
    EXPECT_EQ(out.str(), mcmc.blocks[1] + mcmc.blocks[3] + mcmc.footer);
}

TEST(TagFileReader, LargeFileWalkAndMovesFarBack)
{
    // Several hundred kilobytes with CR LF line ends, so that lines, line
    // ends and positions fall on every kind of boundary of the reader's
    // internal blocks.
    std::string text = "<outputFile>\r\n";
    std::vector<long long> starts;
    const int records = 4000;
    for (int i = 0; i < records; ++i) {
        starts.push_back(static_cast<long long>(text.size()));
        text += "<Iteration>\r\n<Number>" + std::to_string(i) + "</Number>\r\n<Pop>(" +
                std::string(static_cast<std::size_t>(i % 97), 'x') + ")</Pop>\r\n</Iteration>\r\n";
    }
    text += "</outputFile>\r\n";
    TagFileReader reader(writeText("large.txt", text));

    int seen = 0;
    for (long long p = reader.findTag("<Iteration>"); p != -1; p = reader.findTag("<Iteration>")) {
        ASSERT_LT(seen, records);
        // The position is taken where the previous read stopped: just after
        // the CR of the line before, whose LF is skipped by the next read.
        ASSERT_EQ(p, starts[static_cast<std::size_t>(seen)] - 1);
        ASSERT_EQ(reader.getTagValue("Number"), std::to_string(seen));
        ASSERT_EQ(reader.getTagValue("Pop").size(), static_cast<std::size_t>(seen % 97) + 2);
        ASSERT_EQ(reader.position(), p);
        ASSERT_EQ(reader.readLine(), "<Iteration>");
        ++seen;
    }
    EXPECT_EQ(seen, records);

    // Moves back to early records (far outside what was read last) and
    // forwards again.
    reader.clearState();
    for (int i : {5, 3999, 0, 2500, 17, 3998}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reader.getTagValue("Number", starts[static_cast<std::size_t>(i)]), std::to_string(i));
        EXPECT_EQ(reader.position(), starts[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(reader.findTag("<Iteration>", true), starts.back() - 1);

    std::ostringstream out;
    reader.moveTo(0);
    reader.copyIterations(3990, 5000, out);
    EXPECT_EQ(out.str().find("<Number>3989</Number>"), std::string::npos);
    EXPECT_NE(out.str().find("<Number>3990</Number>\n"), std::string::npos);
    EXPECT_EQ(out.str().substr(out.str().size() - 14), "</outputFile>\n");
}
