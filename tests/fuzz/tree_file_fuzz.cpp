// Tree file reader fuzz target: the input is the file. The state-and-tree
// reader must give exactly the "<Pop>" and "<Tree>" values a plain
// line-by-line reading finds (a value on the last line, with or without a
// line end, counts like any other) and leave the reader good where it
// started, or refuse a file lacking one with a TextError. A block that reads
// is built into a state and tree over six rows; every refusal must be a
// TextError, and a built tree written as a block must read back to the same
// populations and leaves.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "data.h"
#include "fuzz_support.h"
#include "pop_tree_node.h"
#include "state.h"
#include "tag_file_reader.h"
#include "tagged_oracle.h"
#include "text_error.h"
#include "tree_builder.h"
#include "tree_file.h"

using namespace fuzzsupport;

namespace {

constexpr std::size_t kRows = 6;
const std::vector<double> kPrior = {2.0, 2.0, 0.01, 0.01};

const Data& fuzzData()
{
    static const Data data(std::vector<std::vector<double>>(kRows, std::vector<double>(kRows, 1.0)),
                           {"a", "b", "c", "d", "e", "f"});
    return data;
}

std::string printed(const State& state)
{
    std::ostringstream out;
    state.printPop(out);
    return out.str();
}

// The block written by the tree file's writer must read back as it was.
void checkWrittenAgain(const TreeBuilder& tree)
{
    std::ostringstream block;
    writeStateAndTree(block, *tree.getState(), tree);
    writeTempFile(block.str().data(), block.str().size());
    TagFileReader reader(tempPath());
    const TreeBuilder again = loadStateAndTree(reader, 0, &fuzzData(), 1.0, 1.0, 4.0, kPrior, -1, 1, false);
    check(printed(*again.getState()) == printed(*tree.getState()), "the populations read back");
    check(again.getRoot()->leafIds() == tree.getRoot()->leafIds(), "the leaves read back");
    check(again.getNodes().size() == tree.getNodes().size(), "the node count reads back");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    makeTempFile("karv_tree_file_fuzz_");
    fuzzData();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    writeTempFile(text.data(), text.size());
    const std::vector<std::string> lines = taggedLines(text);
    const std::optional<std::string> pop = taggedValue(lines, 0, "Pop");
    const std::optional<std::string> newick = taggedValue(lines, 0, "Tree");

    TagFileReader reader(tempPath());
    StateAndTreeText block;
    try {
        block = readStateAndTree(reader, 0);
    } catch (const TextError&) {
        check(!pop || !newick, "a block with both values is read");
        check(reader.good() && reader.position() == 0, "a refused block leaves the reader where it was");
        return 0;
    }
    check(pop && newick, "a block is read only with both values");
    check(block.popString == *pop && block.newick == *newick, "the block's values are the lines' values");
    check(reader.good() && reader.position() == 0, "the reader goes back where it started");

    std::optional<TreeBuilder> tree;
    try {
        tree.emplace(loadStateAndTree(reader, 0, &fuzzData(), 1.0, 1.0, 4.0, kPrior, -1, 1, false));
    } catch (const TextError&) {
        return 0;
    }
    checkWrittenAgain(*tree);
    return 0;
}
