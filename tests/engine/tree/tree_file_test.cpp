// The tree file: header, footer, the state-and-tree block written and read
// back (also from inside another tagged file), loadTreeFile and the write
// failures.
#include "tree_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "engine_drivers.h"
#include "error_of.h"
#include "file_text_rules.h"
#include "iteration_record.h"
#include "mcmc_file.h"
#include "mcmc_test_files.h"
#include "mean_coincidence.h"
#include "partition.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_test_support.h"
#include "tree_builder.h"
#include "zero_seeded_test.h"

using enginetest::blockData;
using enginetest::printedPop;
using enginetest::stateFromText;
using enginetest::writeText;
using testsupport::ConsoleCapture;
using testsupport::errorOf;

namespace {

// Passed as the prior to every state built here and to every load call, so states written and
// states read back are built alike and their printed text can be compared.
const std::vector<double> kPrior = {2.0, 2.0, 0.01, 0.01};

// Three rows a, b, c and the tree ((a,b),c) with exact lengths: a and b hang
// 1 below their parent, which hangs 1 below the root, and c 2.
const char* const kNewick = "((a:1,b:1):1,c:2);";
// How the builder writes kNewick back: every length in scientific notation with six digits after
// the point, and the root gets a length of zero that the input did not give.
const char* const kWrittenNewick =
    "((a:1.000000e+00,b:1.000000e+00):1.000000e+00,c:2.000000e+00):0.000000e+00;";

// Fixture for the tests that need a built tree; it adds only treeOf to what ZeroSeededTest sets
// up.
class TreeFileTest : public testsupport::ZeroSeededTest {
  protected:
    // Builds the state from the population text and kPrior, then builds the tree from the newick
    // around it. Only the address of data goes to the builder, so each test keeps its Data alive
    // for as long as it uses the tree.
    TreeBuilder treeOf(const Data& data, const std::string& pops, const std::string& newick) const
    {
        auto state = std::make_unique<State>(stateFromText(data, pops, kPrior));
        // The state's ownership moves into the builder; the returned builder is the only holder of
        // it.
        return TreeBuilder::TreeBuilderFromNewick(&data, std::move(state), newick, false);
    }
};

// ---- Writing ----------------------------------------------------------------------------

TEST(TreeFile, HeaderLinesFollowTheirConditions)
{
    // Each case gives the writer's inputs and the two parts of the expected text that change with
    // them; the rest of the header is fixed.
    struct Case {
        const char* name;
        std::string runtype;
        double inflation;
        int burnin;
        std::string dataFileName;
        std::optional<std::string> mcmcFileName;
        int copymodel;
        std::string settingLines; // between the run type and the data file name
        std::string mcmcLine;     // between the data file name and the copy model
    };
    // Negative values leave their line out, while zero is still written. A c of -1 drops the
    // inflation line, and steps of -1 drop the burnin line, yet an inflation of 0 and a burnin of
    // 0 both appear. A missing sample name drops the mcmcfilename line, while an empty one writes
    // an empty element. The value 1/3 comes out as 0.333333333333, which is twelve significant
    // digits.
    const std::vector<Case> cases = {
        {"every line", "MergeTree", 1.0, 10000, "dir/data.csv", "run.mcmc.xml", 1,
         "<inflation>1</inflation>\n<burnin>10000</burnin>\n", "<mcmcfilename>run.mcmc.xml</mcmcfilename>\n"},
        {"twelve digits", "MergeTree", 1.0 / 3.0, 0, "d.csv", "m", 2,
         "<inflation>0.333333333333</inflation>\n<burnin>0</burnin>\n", "<mcmcfilename>m</mcmcfilename>\n"},
        {"no c factor", "Other", -1.0, 5, "", "", 3, "<burnin>5</burnin>\n",
         "<mcmcfilename></mcmcfilename>\n"},
        {"no steps", "MergeTree", 0.0, -1, "d.csv", "m", 1, "<inflation>0</inflation>\n",
         "<mcmcfilename>m</mcmcfilename>\n"},
        {"no sample", "MergeTree", 0.5, 3, "d.csv", std::nullopt, 1,
         "<inflation>0.5</inflation>\n<burnin>3</burnin>\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream out;
        writeTreeFileHeader(out, c.runtype, c.inflation, c.burnin, c.dataFileName, c.mcmcFileName,
                            c.copymodel);
        // The XML declaration, the outputFile opening and the header tags never change; only the
        // case's values and its optional lines are spliced in between them.
        EXPECT_EQ(out.str(), "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n<runtype>" +
                                 c.runtype + "</runtype>\n" + c.settingLines + "<datafilename>" +
                                 c.dataFileName + "</datafilename>\n" + c.mcmcLine + "<copymodel>" +
                                 std::to_string(c.copymodel) + "</copymodel>\n</header>\n");
        // The header leaves the stream at precision 12, so any number written later to the same
        // stream also gets twelve significant digits.
        EXPECT_EQ(out.precision(), 12);
    }
    std::ostringstream footer;
    // The footer only closes the outputFile element that the header opened.
    writeTreeFileFooter(footer);
    EXPECT_EQ(footer.str(), "</outputFile>\n");
}

TEST(TreeFile, TreeLineWithAndWithoutTags)
{
    std::ostringstream tagged;
    // With true the newick is wrapped in Tree tags; with false it is written bare. Both forms end
    // with a newline.
    writeTreeLine(tagged, "(a:1,b:1):0;", true);
    EXPECT_EQ(tagged.str(), "<Tree>(a:1,b:1):0;</Tree>\n");
    std::ostringstream plain;
    writeTreeLine(plain, "(a:1,b:1):0;", false);
    EXPECT_EQ(plain.str(), "(a:1,b:1):0;\n");
}

TEST_F(TreeFileTest, BlockIsTheStateRecordAndTheTaggedTreeLine)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    // Built from the state "(a,b)(c)", with the tree from kNewick.
    const TreeBuilder tree = treeOf(data, "(a,b)(c)", kNewick);
    // The shown state need not be the tree's own.
    const State shown = stateFromText(data, "(c)(a)(b)", kPrior);

    std::ostringstream record;
    // The record is an Iteration element that holds one Pop line, which is the state's populations
    // in the order the state lists them.
    writeStateRecord(record, shown);
    EXPECT_EQ(record.str(), "<Iteration>\n<Pop>(c)(a)(b)</Pop>\n</Iteration>\n");

    std::ostringstream block;
    // The block is the record of the state it is given, followed by the Tree line of the builder.
    // The two need not match, so the tree here is written next to the state "(c)(a)(b)".
    writeStateAndTree(block, shown, tree);
    EXPECT_EQ(block.str(), record.str() + "<Tree>" + kWrittenNewick + "</Tree>\n");
}

// A whole file as the document writes it (header from the builder, the
// block, the footer), byte for byte.
TEST_F(TreeFileTest, AWholeFileIsWrittenByteForByte)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    const TreeBuilder tree = treeOf(data, "(a,b)(c)", kNewick);
    std::ostringstream out;
    // The builder fills the header from its own data and settings. The data file name is empty
    // because this data was built in memory, and the copy model comes out as 1.
    tree.writeHeader(out, "run.mcmc.xml", "MergeTree", 1.0, 10000);
    writeStateAndTree(out, *tree.getState(), tree);
    tree.writeFooter(out);
    // The Pop line is the builder's own state, (a,b)(c), and the tree text is kWrittenNewick, not
    // the newick that was passed in.
    EXPECT_EQ(out.str(), std::string("<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                                     "<runtype>MergeTree</runtype>\n<inflation>1</inflation>\n"
                                     "<burnin>10000</burnin>\n<datafilename></datafilename>\n"
                                     "<mcmcfilename>run.mcmc.xml</mcmcfilename>\n<copymodel>1</copymodel>\n"
                                     "</header>\n<Iteration>\n<Pop>(a,b)(c)</Pop>\n</Iteration>\n<Tree>") +
                             kWrittenNewick + "</Tree>\n</outputFile>\n");
}

TEST_F(TreeFileTest, FailedWritesAreReported)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    const TreeBuilder tree = treeOf(data, "(a,b)(c)", kNewick);
    // Runs one writer against a stream that was never opened, which fails on its first write. The
    // writer must then throw with exactly this message; a silent failure or a different message
    // fails that case, and the case is named in the trace.
    const auto expectWriteError = [](const char* name, auto&& write) {
        SCOPED_TRACE(name);
        std::ofstream closed; // never opened: every write fails
        EXPECT_EQ(errorOf([&] { write(closed); }), "Error writing the tree file!");
    };
    // Both the free functions and the builder's member writers are covered, so every path that
    // writes a tree file has to check its stream.
    expectWriteError("header",
                     [](std::ostream& out) { writeTreeFileHeader(out, "MergeTree", 1, 1, "", "", 1); });
    expectWriteError("footer", [](std::ostream& out) { writeTreeFileFooter(out); });
    expectWriteError("tree line", [](std::ostream& out) { writeTreeLine(out, "a;", true); });
    expectWriteError("record", [&](std::ostream& out) { writeStateRecord(out, *tree.getState()); });
    expectWriteError("block", [&](std::ostream& out) { writeStateAndTree(out, *tree.getState(), tree); });
    expectWriteError("builder header",
                     [&](std::ostream& out) { tree.writeHeader(out, "m", "MergeTree", 1, 1); });
    expectWriteError("builder tree", [&](std::ostream& out) { tree.writeTree(out, true); });
    expectWriteError("builder footer", [&](std::ostream& out) { tree.writeFooter(out); });
}

// ---- Reading ----------------------------------------------------------------------------

// Two blocks inside a settings-like file, each after a values block: the
// reader counterpart reads whichever block it is pointed at and returns
// the reader there.
TEST_F(TreeFileTest, BlocksReadBackFromInsideAnotherFile)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    const TreeBuilder first = treeOf(data, "(a,b)(c)", kNewick);
    const TreeBuilder second = treeOf(data, "(a)(b)(c)", "((a:1,c:1):0.5,b:1.5);");
    // The file is written to the working directory and read back through TagFileReader.
    const std::string path = "embedded.xml";
    {
        // The braces close the stream, which flushes it, before the reader below opens the same
        // path. Each block comes after a values element, the way blocks sit inside a settings
        // file.
        std::ofstream out(path);
        out << "<kvgui_settings>\n<values>\n<copyfile>x.csv</copyfile>\n</values>\n";
        writeStateAndTree(out, *first.getState(), first);
        out << "<values2>\n<copyfile></copyfile>\n</values2>\n";
        writeStateAndTree(out, *second.getState(), second);
        out << "</kvgui_settings>\n";
        // Asserting here stops the test before it reads a file that was only partly written.
        ASSERT_TRUE(out.good());
    }

    struct Case {
        const char* after; // the block tag the block follows
        const TreeBuilder* written;
        std::string pops;
    };
    // Each case finds its block by the closing tag that comes before it. Because values2 is a
    // different tag from values, the search for "</values>" cannot land on the second block.
    for (const Case& c : {Case{"</values>", &first, "(a,b)(c)"}, Case{"</values2>", &second, "(a)(b)(c)"}}) {
        SCOPED_TRACE(c.after);
        // Each case opens a new reader, so findTag starts from the beginning of the file.
        TagFileReader reader(path);
        // findTag gives a position that is not negative only when the tag is found; that position
        // is where the block is read from.
        const long long at = reader.findTag(c.after);
        ASSERT_GE(at, 0);

        // This gives the raw Pop and Tree texts without building anything. Afterwards the reader
        // is back where the block read started, so a caller can keep searching from there.
        const StateAndTreeText text = readStateAndTree(reader, at);
        EXPECT_EQ(text.popString, c.pops);
        EXPECT_EQ(text.newick, c.written->newick());
        EXPECT_EQ(reader.position(), at);

        // From the current position (a negative position) as well.
        const TreeBuilder read = loadStateAndTree(reader, -1, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
        EXPECT_EQ(reader.position(), at);
        EXPECT_EQ(printedPop(*read.getState()), "<Pop>" + c.pops + "</Pop>\n");
        EXPECT_EQ(read.newick(), c.written->newick());
        // Comparing leaf ids checks that the names mapped to the same data rows, not only that the
        // text matches.
        EXPECT_EQ(read.getRoot()->leafIds(), c.written->getRoot()->leafIds());

        // Written again, the block is the same text.
        std::ostringstream again;
        // Writing the loaded tree again must give the same block text as writing the original
        // builder, which ties reading and writing together.
        writeStateAndTree(again, *read.getState(), read);
        std::ostringstream original;
        writeStateAndTree(original, *c.written->getState(), *c.written);
        EXPECT_EQ(again.str(), original.str());
    }
}

TEST_F(TreeFileTest, AMissingValueIsReportedAndTheReaderStaysWhereItWas)
{
    // The file has an Iteration record but no Tree line after it.
    const std::string path = writeText("half.xml", "<values>\n</values>\n<Iteration>\n<Pop>(a,b)(c)</Pop>\n"
                                                   "</Iteration>\n</kvgui_settings>\n");
    TagFileReader reader(path);
    const long long at = reader.findTag("</values>");
    ConsoleCapture console;
    // A missing Tree throws TextError and prints the missing tag with the file path to standard
    // output. The reader stays good and at the start position, so a caller can go on reading the
    // same file.
    EXPECT_THROW(readStateAndTree(reader, at), TextError);
    EXPECT_EQ(console.outText(), "Tag <Tree> not found in " + path + "\n");
    EXPECT_TRUE(reader.good());
    EXPECT_EQ(reader.position(), at);
}

TEST_F(TreeFileTest, LoadTreeFileReadsTheFirstPopAndTreeLines)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    const std::string path = writeText(
        "settings-like.xml", "<kvgui_settings>\n<values>\n<Iteration>\n<Pop>(a,b)(c)</Pop>\n</Iteration>\n"
                             "<Tree>((a:1,b:1):1,c:2);</Tree>\n</values>\n<values2>\n<Pop>(a)(b)(c)</Pop>\n"
                             "<Tree>((a:1,c:1):1,b:2);</Tree>\n</values2>\n");
    // Only the first Pop line and the first Tree line in the file are used, whatever elements
    // enclose them. The pair inside values2 is never reached.
    TreeBuilder tree = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    EXPECT_EQ(printedPop(*tree.getState()), "<Pop>(a,b)(c)</Pop>\n");
    EXPECT_EQ(tree.getRoot()->leafIds(), (std::vector<int>{0, 1, 2}));
    // There are five nodes: the three leaves a, b and c, the parent of a and b, and the root.
    EXPECT_EQ(tree.getNodes().size(), 5u);
}

// A name read with a '"' inside keeps it, and the files written with it
// read back: the tree file's state and tree, and a sample record.
TEST_F(TreeFileTest, ANameWithAQuoteInsideIsWrittenAndReadBack)
{
    // The quote sits both in the header row and in the first row's name, so the data must keep it
    // as part of the name.
    writeText("quoted.csv", "RECIPIENT,P3\"1,b,c\nP3\"1,0,3,1\nb,4,0,2\nc,1,2,0\n");
    const Data data("quoted.csv", 0, false, false);
    ASSERT_EQ(data.getName(0), "P3\"1");
    const TreeBuilder tree = treeOf(data, "(P3\"1,b)(c)", "((P3\"1:1,b:1):1,c:2);");
    std::ostringstream out;
    writeStateAndTree(out, *tree.getState(), tree);
    // The quote is written into the Pop text as it is, not escaped.
    EXPECT_NE(out.str().find("<Pop>(P3\"1,b)(c)</Pop>"), std::string::npos) << out.str();
    const std::string path = writeText("quoted.tree", out.str());
    const TreeBuilder back = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    EXPECT_EQ(printedPop(*back.getState()), "<Pop>(P3\"1,b)(c)</Pop>\n");
    EXPECT_EQ(back.newick(), tree.newick());

    // A sample with a single record that puts P3"1 and b together. With one record the mean is 1
    // for rows 0 and 1, which share a population there, and 0 for rows 0 and 2, which do not.
    TagFileReader reader(enginetest::writeMcmcFile("quoted.mcmc.xml", {{"(P3\"1,b)(c)"}}));
    const MeanCoincidence mean(&data, &reader, false);
    EXPECT_EQ(mean.getMeanX()[0][1], 1.0);
    EXPECT_EQ(mean.getMeanX()[0][2], 0.0);
}

// The "<Pop>" line is read first: standing last without a line end, it
// must not hide the "<Tree>" line before it.
TEST_F(TreeFileTest, ABlockWhoseLastLineHasNoLineEndIsRead)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    // There are three layouts. In the first, Pop comes after Tree with no line end. In the second,
    // CR LF ends the lines and Tree comes last with no line end. In the third, blank CR LF lines
    // come before a Pop that has no closing tag. All three must give the same two texts.
    for (const char* text : {"<Tree>((a:1,b:1):1,c:2);</Tree>\n<Pop>(a,b)(c)</Pop>",
                             "<Pop>(a,b)(c)</Pop>\r\n<Tree>((a:1,b:1):1,c:2);</Tree>",
                             "<Tree>((a:1,b:1):1,c:2);</Tree>\r\n\r\n<Pop>(a,b)(c)"}) {
        SCOPED_TRACE(text);
        const std::string path = writeText("noeol.tree.xml", text);
        TagFileReader reader(path);
        // Reading starts at position 0, and the reader is left there and still good.
        const StateAndTreeText block = readStateAndTree(reader, 0);
        EXPECT_EQ(block.popString, "(a,b)(c)");
        EXPECT_EQ(block.newick, "((a:1,b:1):1,c:2);");
        EXPECT_TRUE(reader.good());
        EXPECT_EQ(reader.position(), 0);

        const TreeBuilder tree = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
        EXPECT_EQ(printedPop(*tree.getState()), "<Pop>(a,b)(c)</Pop>\n");
        EXPECT_EQ(tree.getRoot()->leafIds(), (std::vector<int>{0, 1, 2}));
    }
}

// The example tree as other tools write it (a byte-order mark; CR, CR LF or
// LF line ends) reads exactly as the file itself.
TEST_F(TreeFileTest, ExampleTreeReadsAlikeInEveryForm)
{
    // KARV_SOURCE_DIR must expand to a string literal, because it is joined to the path by literal
    // concatenation.
    const std::string examples = KARV_SOURCE_DIR "/examples/";
    // The data reads the example matrix and the super-individual file, so the names in the example
    // tree resolve the same way in every form.
    Data data(examples + "example_matrix.csv", 0, true, true);
    data.readSuperIndividualFile(examples + "example_super.txt");
    const TreeBuilder plain =
        loadTreeFile(examples + "example_tree.xml", &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    // Each form is the same example file as other tools would save it. Each one is written out,
    // loaded, and compared with the tree loaded from the file itself.
    for (const testsupport::TextForm& form :
         testsupport::otherToolForms(testsupport::readText(examples + "example_tree.xml"))) {
        SCOPED_TRACE(form.what);
        const std::string path = writeText("example_form.tree.xml", form.text);
        ConsoleCapture console;
        const TreeBuilder tree = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
        EXPECT_EQ(printedPop(*tree.getState()), printedPop(*plain.getState()));
        EXPECT_EQ(tree.newick(), plain.newick());
        TagFileReader reader(path);
        McmcHeader header;
        // The header reader gives back the two names mcmclength and skip in every form, and reads
        // the same data file name and burnin, so a byte-order mark or other line ends do not
        // change what the header states.
        EXPECT_EQ(readMcmcHeaderValues(reader, header), (std::vector<std::string>{"mcmclength", "skip"}));
        EXPECT_EQ(header.dataFileName, "examples/example_matrix.csv");
        EXPECT_EQ(header.burnin, 1000);
    }
}

// The example tree file with its tree replaced by a caterpillar of leaves
// named "x", which the data do not know, as deep as a session's stored tree
// can be: refused in a message that names 20 leaves and counts the rest.
TEST_F(TreeFileTest, ADeepTreeOfUnknownNamesIsRefusedInAShortMessage)
{
    const std::string examples = KARV_SOURCE_DIR "/examples/";
    Data data(examples + "example_matrix.csv", 0, true, true);
    data.readSuperIndividualFile(examples + "example_super.txt");
    const std::string example = testsupport::readText(examples + "example_tree.xml");
    // Adding 6, the length of "<Tree>", gives the first character of the tree text. The assertion
    // makes sure the opening tag comes before the closing one.
    const std::size_t open = example.find("<Tree>") + 6;
    const std::size_t close = example.find("</Tree>");
    ASSERT_LT(open, close);
    // The tree has as many leaves as levels plus one. For example, 2 levels builds "((x,x),x)"
    // with 3 leaves, so these cases have 50001 and 100001 leaves, all named x.
    for (const int levels : {50000, 100000}) {
        SCOPED_TRACE(levels);
        // All the opening brackets come first, so the nesting depth equals levels.
        std::string tree(static_cast<std::size_t>(levels), '(');
        tree += "x";
        for (int i = 0; i < levels; ++i)
            tree += ",x)";
        std::string text = example;
        text.replace(open, close - open, tree + ";");
        const std::string path = writeText("deep.tree.xml", text);
        ConsoleCapture console;
        const std::string message =
            errorOf([&] { loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false); });
        // Only 20 unknown names are listed, however many leaves the tree has.
        EXPECT_EQ(testsupport::countOf(message, "unknown individual"), 20) << message.substr(0, 300);
        // The message must end by counting the leaves it did not list. For 50000 levels that is
        // 50001 - 20 = 49981 more.
        const std::string more = "; and " + std::to_string(levels + 1 - 20) + " more";
        // Taking the smaller of the two sizes keeps substr within range when the message is
        // shorter than the expected ending.
        EXPECT_EQ(message.substr(message.size() - std::min(message.size(), more.size())), more);
    }
}

// A tree of data whose file names its rows in Latin-1 is written in UTF-8;
// a tree file written earlier with the raw Latin-1 bytes still fits the data.
TEST_F(TreeFileTest, LatinNamesGiveAUtf8TreeFileAndOldTreesStillFit)
{
    const Data block = blockData({0, 0, 1}, 40, 2);
    std::ostringstream matrix;
    // \xfc is the single Latin-1 byte for ü; every row except the first keeps its name and values
    // from the block data.
    matrix << "RECIPIENT,M\xfcller,b,c\n";
    for (std::size_t r = 0; r < 3; ++r) {
        matrix << (r == 0 ? "M\xfcller" : block.getName(static_cast<int>(r)));
        for (const double v : block.copyMatrix[r])
            matrix << ',' << v;
        matrix << '\n';
    }
    const Data data(writeText("latin1.csv", matrix.str()), 0, false, false);
    // Reading the file turns the name into UTF-8, so the single byte becomes the two bytes C3 BC.
    ASSERT_EQ(data.getName(0), "M\xc3\xbcller");

    // The old tree file still holds the raw Latin-1 byte, yet its names must resolve to the
    // converted rows 0, 1 and 2.
    const std::string path =
        writeText("old.tree.xml", "<Pop>(M\xfcller,b)(c)</Pop>\n<Tree>((M\xfcller:1,b:1):1,c:2);</Tree>\n");
    ConsoleCapture console;
    const TreeBuilder tree = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    EXPECT_EQ(tree.getRoot()->leafIds(), (std::vector<int>{0, 1, 2}));

    {
        // The braces close the file before it is read back. It is written from the loaded tree,
        // whose names are now UTF-8.
        std::ofstream out("latin1.tree.xml");
        tree.writeHeader(out, "run.mcmc.xml", "MergeTree", 1.0, 10000);
        writeStateAndTree(out, *tree.getState(), tree);
        tree.writeFooter(out);
    }
    const std::string written = testsupport::readText("latin1.tree.xml");
    // Both the Pop line and the tree text must carry the UTF-8 bytes, and the whole file must be
    // valid UTF-8.
    EXPECT_TRUE(isUtf8Text(written));
    EXPECT_NE(written.find("<Pop>(M\xc3\xbcller,b)(c)</Pop>"), std::string::npos) << written;
    EXPECT_NE(written.find("<Tree>((M\xc3\xbcller:"), std::string::npos) << written;
}

// Names and file names may hold '&', and file names '<' and '>' too: the
// tree file is XML that other tools read, and its readers give every text
// back; a tree file written before, with each '&' raw, still fits the data.
TEST_F(TreeFileTest, AmpersandsAndTagBoundsAreWrittenAsXmlAndReadBack)
{
    const Data block = blockData({0, 0, 1}, 40, 2);
    // "c&amp" looks like an entity already. It must still be written with its & escaped, as
    // c&amp;amp, and must read back as the five characters it is.
    const std::vector<std::string> names = {"A&B", "&b", "c&amp"};
    std::ostringstream matrix;
    matrix << "RECIPIENT,A&B,&b,c&amp\n";
    for (std::size_t r = 0; r < 3; ++r) {
        matrix << names[r];
        for (const double v : block.copyMatrix[r])
            matrix << ',' << v;
        matrix << '\n';
    }
    // The data file's own name holds &, < and >, and it goes into the header's datafilename
    // element.
    const Data data(writeText("r&d<1>.csv", matrix.str()), 0, false, false);
    ASSERT_EQ(data.getName(0), "A&B");
    const TreeBuilder tree = treeOf(data, "(A&B,&b)(c&amp)", "((A&B:1,&b:1):1,c&amp:2);");
    // A sample's name holding the closing tag of its own key.
    const std::string sample = "run&1</mcmcfilename>.mcmc.xml";
    {
        std::ofstream out("amp.tree.xml");
        tree.writeHeader(out, sample, "MergeTree", 1.0, 10000);
        writeStateAndTree(out, *tree.getState(), tree);
        tree.writeFooter(out);
    }
    const std::string written = testsupport::readText("amp.tree.xml");
    // The written file must parse as XML, even with names and file names holding characters that
    // XML reserves.
    EXPECT_TRUE(testsupport::xmlParserReads({"amp.tree.xml"}));
    // Every & in a name is written as &amp;, including the one in c&amp.
    EXPECT_NE(written.find("<Pop>(A&amp;B,&amp;b)(c&amp;amp)</Pop>"), std::string::npos) << written;
    // The < and > of the closing tag inside the sample name are written as &lt; and &gt;, so the
    // name cannot end its own element early.
    EXPECT_NE(written.find("<mcmcfilename>run&amp;1&lt;/mcmcfilename&gt;.mcmc.xml</mcmcfilename>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("<datafilename>r&amp;d&lt;1&gt;.csv</datafilename>"), std::string::npos)
        << written;

    // This undoes every &amp; in one pass. The next search starts one past each replacement, so
    // "c&amp;amp" becomes "c&amp" and is not collapsed again. The &lt; and &gt; escapes are left
    // in place.
    std::string old = written;
    for (std::size_t at = old.find("&amp;"); at != std::string::npos; at = old.find("&amp;", at + 1))
        old.replace(at, 5, "&");
    writeText("old.tree.xml", old);
    for (const char* path : {"amp.tree.xml", "old.tree.xml"}) {
        SCOPED_TRACE(path);
        ConsoleCapture console;
        // A thrown error is turned into a failure that shows its message along with the captured
        // error output, and the header checks below still run for both files.
        try {
            const TreeBuilder read = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
            EXPECT_EQ(printedPop(*read.getState()), printedPop(*tree.getState()));
            EXPECT_EQ(read.newick(), tree.newick());
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << console.errText();
        }
        TagFileReader reader(path);
        McmcHeader header;
        // The header values are decoded: the data file name comes back with its raw &, < and >.
        readMcmcHeaderValues(reader, header);
        EXPECT_EQ(header.dataFileName, "r&d<1>.csv");
        // The sample name comes back whole, with its & and its embedded closing tag, from the
        // escaped file and from the old file alike.
        EXPECT_EQ(reader.getTagValue("mcmcfilename"), sample);
    }
}

TEST_F(TreeFileTest, LoadTreeFileFailures)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    struct Case {
        const char* name;
        const char* text;
    };
    // The cases cover an unknown name in the state, a missing Tree, a missing Pop, an unknown leaf
    // in the tree, and a leaf that appears twice. The last also leaves c out of the tree. Every
    // case must throw TextError.
    const std::vector<Case> cases = {
        {"unknown individual", "<Pop>(a,b)(x)</Pop>\n<Tree>((a:1,b:1):1,c:2);</Tree>\n"},
        {"no tree", "<Pop>(a,b)(c)</Pop>\n"},
        {"no pop", "<Tree>((a:1,b:1):1,c:2);</Tree>\n"},
        {"unknown leaf", "<Pop>(a,b)(c)</Pop>\n<Tree>((a:1,b:1):1,x:2);</Tree>\n"},
        {"duplicate leaf", "<Pop>(a,b)(c)</Pop>\n<Tree>((a:1,b:1):1,a:2);</Tree>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case rewrites the same path, so nothing left over from an earlier case is read.
        const std::string path = writeText("bad.tree.xml", c.text);
        ConsoleCapture console;
        EXPECT_THROW(loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false), TextError);
    }
}

// A tree file's state is held to the rule of a sample's records: a
// continent that shares its population is refused in the words the sample
// reader uses, and no tree is built around it.
TEST_F(TreeFileTest, AStateTheSampleRuleRefusesIsRefusedInTheSameWords)
{
    Data data = blockData({0, 0, 1, 1}, 40, 2);
    data.readSuperIndividualText("*K(a)"); // rows K, b, c, d; K a continent
    // The sample reader and both tree loaders must refuse with exactly this text.
    const std::string message = "Error: the record puts the continent K in one population with other rows!";
    // K shares a population with other rows in each of these states: first in the list, later in
    // the list, and in one population with every row.
    for (const std::string pops : {"(K,b)(c)(d)", "(b)(c,K)(d)", "(K,b,c,d)"}) {
        SCOPED_TRACE(pops);
        ConsoleCapture console;
        // This is the sample-side check: a one-record sample is read, and the record is turned
        // into a partition.
        const std::string sample =
            writeText("shared.mcmc", enginetest::headerText() + enginetest::recordText({pops}));
        TagFileReader sampleReader(sample);
        // This places the reader at the first record, where IterationRecord::read expects to
        // start.
        sampleReader.findTag("<Iteration>");
        EXPECT_EQ(errorOf([&] { Partition::fromRecord(data, IterationRecord::read(&sampleReader, false)); }),
                  message);

        // The tree leaves K out; it is the state that breaks the rule, so the refusal comes from
        // reading the state.
        const std::string path =
            writeText("shared.tree.xml", "<Iteration>\n<Pop>" + pops +
                                             "</Pop>\n</Iteration>\n<Tree>((b:1,c:1):1,d:2);</Tree>\n");
        // loadTreeFile and loadStateAndTree read from position 0 and must both refuse in the
        // sample reader's words.
        EXPECT_EQ(errorOf([&] { loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false); }), message);
        TagFileReader reader(path);
        EXPECT_EQ(errorOf([&] { loadStateAndTree(reader, 0, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false); }),
                  message);
    }

    // The continent alone is a state the data can have.
    const std::string path =
        writeText("alone.tree.xml", "<Pop>(K)(b,c)(d)</Pop>\n<Tree>((b:1,c:1):1,d:2);</Tree>\n");
    // With K on its own, the same tree of b, c and d loads, and the state prints as written.
    const TreeBuilder tree = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    EXPECT_EQ(printedPop(*tree.getState()), "<Pop>(K)(b,c)(d)</Pop>\n");
}

// Missing data and an unusable beta model are refused before the file is
// opened: a file that does not exist is never reported.
TEST_F(TreeFileTest, ArgumentsAreCheckedBeforeTheFileIsOpened)
{
    const Data data = blockData({0, 0, 1}, 40, 2);
    struct Case {
        const char* name;
        const Data* data;
        double betaModel;
        const char* message;
    };
    // NaN and 1e12 both fail as a beta model: one is not a number, and the other does not fit in
    // an int.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"no data", nullptr, 4.0, "loadTreeFile: no data"},
        {"not a number", &data, nan, "Invalid beta model"},
        {"beyond int", &data, 1e12, "Invalid beta model"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] {
                      // The path does not exist. The arguments must be refused first, so the error
                      // is about them and never about the file.
                      loadTreeFile("no-such.tree.xml", c.data, 1.0, 1.0, c.betaModel, kPrior, -1, 1, false);
                  }),
                  c.message);
        // Empty error output shows that nothing about the missing file was reported.
        EXPECT_EQ(console.errText(), "");
    }
}

// What a header states of a tree's making is read as it stands, each value
// only when the header states it and nothing without a header.
TEST(TreeFile, TheHeaderGivesTheValuesItStates)
{
    // Every case has the same opening, up to and including the run type.
    const std::string head = "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                             "<runtype>MergeTree</runtype>\n";
    // Every case ends with the same state and tree block, so only the header's text differs.
    const std::string block =
        "<Iteration>\n<Pop>(a,b)(c)</Pop>\n</Iteration>\n<Tree>((a:1,b:1):1,c:2);</Tree>\n"
        "</outputFile>\n";
    struct Case {
        const char* name;
        std::string text;
        std::optional<TreeFileHeader> expected;
    };
    // Any & in the sample name is decoded. An empty sample name gives an empty string, not no
    // value. " 2.5x" reads as 2.5, and " 7" reads as 7. "none", a burnin of -3, a c of 0 and a
    // burnin of 2147483648, which is beyond an int, all give no value. Values that come after
    // </header> are ignored, yet a header that never closes still gives what it states. A file
    // with no header, such as a session's settings, gives no header at all, even when it states an
    // inflation.
    const std::vector<Case> cases = {
        {"every value",
         head +
             "<inflation>0.3</inflation>\n<burnin>50</burnin>\n<datafilename>d.csv</datafilename>\n"
             "<mcmcfilename>dir/r&amp;d.mcmc.xml</mcmcfilename>\n<copymodel>1</copymodel>\n</header>\n" +
             block,
         TreeFileHeader{"dir/r&d.mcmc.xml", 0.3, 50}},
        {"none of them",
         head + "<datafilename>d.csv</datafilename>\n<copymodel>1</copymodel>\n</header>\n" + block,
         TreeFileHeader{}},
        {"an empty sample name and no steps",
         head + "<inflation> 2.5x</inflation>\n<mcmcfilename></mcmcfilename>\n</header>\n" + block,
         TreeFileHeader{"", 2.5, std::nullopt}},
        {"values that are none",
         head + "<inflation>none</inflation>\n<burnin>-3</burnin>\n</header>\n" + block, TreeFileHeader{}},
        {"a c of 0 and steps beyond int",
         head + "<inflation>0</inflation>\n<burnin>2147483648</burnin>\n</header>\n" + block,
         TreeFileHeader{}},
        {"blanks before the steps, nothing after the header",
         head +
             "<burnin> 7</burnin>\n</header>\n<inflation>2</inflation>\n<burnin>9</burnin>\n"
             "<mcmcfilename>late</mcmcfilename>\n" +
             block,
         TreeFileHeader{std::nullopt, std::nullopt, 7}},
        {"a header that does not close", head + "<inflation>4</inflation>\n" + block,
         TreeFileHeader{std::nullopt, 4.0, std::nullopt}},
        {"no header (a session's tree)",
         "<kvgui_settings>\n<values>\n<mcmcfile>s.mcmc.xml</mcmcfile>\n<inflation>2</inflation>\n</"
         "values>\n" +
             block,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = writeText("header.tree.xml", c.text);
        ConsoleCapture console;
        // The header is read from the path alone; no data and no reader are needed.
        const std::optional<TreeFileHeader> read = readTreeFileHeader(path);
        ASSERT_EQ(read.has_value(), c.expected.has_value());
        if (read) {
            EXPECT_EQ(read->mcmcFileName, c.expected->mcmcFileName);
            EXPECT_EQ(read->inflation, c.expected->inflation);
            EXPECT_EQ(read->burnin, c.expected->burnin);
        }
        // The c-factor reader must agree with the header's inflation, and gives nothing when there
        // is no header.
        EXPECT_EQ(readTreeFileCFactor(path), read ? read->inflation : std::nullopt);
        // No case prints anything, not even the case with no header or the cases with values that
        // are refused.
        EXPECT_EQ(console.outText(), "");
        EXPECT_EQ(console.errText(), "");
    }
}

// A header written with any of the sample name, c and steps left out reads
// back as written, and written again from what was read gives the same bytes.
TEST(TreeFile, AHeaderWrittenReadsBackAsItWasWritten)
{
    // stated is a bit mask: 1 adds the sample name, 2 adds c, and 4 adds the steps. For example, 5
    // states the sample name and the steps but no c.
    for (int stated = 0; stated < 8; ++stated) {
        TreeFileHeader values;
        if (stated & 1)
            values.mcmcFileName = "run&1.mcmc.xml";
        if (stated & 2)
            values.inflation = 1.0 / 3.0;
        if (stated & 4)
            values.burnin = 10000;
        SCOPED_TRACE(stated);
        // An absent c or step count is passed as -1, which the writer leaves out of the header, as
        // the first test shows.
        const auto write = [](const TreeFileHeader& h) {
            std::ostringstream out;
            writeTreeFileHeader(out, "MergeTree", h.inflation.value_or(-1.0), h.burnin.value_or(-1), "d.csv",
                                h.mcmcFileName, 1);
            writeTreeFileFooter(out);
            return out.str();
        };
        const std::string text = write(values);
        const std::optional<TreeFileHeader> read = readTreeFileHeader(writeText("round.tree.xml", text));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->mcmcFileName, values.mcmcFileName);
        ASSERT_EQ(read->inflation.has_value(), values.inflation.has_value());
        if (read->inflation) {
            // c is written with twelve digits, so 1/3 reads back as 0.333333333333 and only agrees
            // within 1e-12.
            EXPECT_NEAR(*read->inflation, *values.inflation, 1e-12);
        }
        EXPECT_EQ(read->burnin, values.burnin);
        // Writing again from the values that were read must reproduce the same bytes, footer
        // included.
        EXPECT_EQ(write(*read), text);
    }
}

TEST(TreeFile, BetaModelsAreTruncatedTowardZero)
{
    // Truncation goes toward zero: 4.9 becomes 4, -1.5 becomes -1, and 2147483647.5 becomes the
    // largest int.
    const struct {
        double value;
        int expected;
    } taken[] = {{4.0, 4}, {4.9, 4}, {-1.5, -1}, {0.0, 0}, {2147483647.5, 2147483647}};
    for (const auto& c : taken)
        EXPECT_EQ(truncatedBetaModel(c.value), c.expected) << c.value;
    // Infinities and NaN are refused, and so are INT_MAX + 1 and INT_MIN - 1, the first whole
    // values just outside the int range. Each must throw TextError.
    for (const double refused :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN(), 2147483648.0, -2147483649.0})
        EXPECT_THROW(truncatedBetaModel(refused), TextError) << refused;
}

} // namespace
