/*
 * Writes and reads the tree file and the state-and-tree block it shares with other tagged files.
 * Each writer throws TextError once the stream reports failure, and writeStateAndTree builds both
 * of its texts before writing any line. The readers take the Pop and Tree values through
 * TagFileReader and vet the population string with Partition::fromRecord. They then build a State
 * from that text and hand it, with the newick, to TreeBuilder::TreeBuilderFromNewick. Header
 * values are found by searching for each tag again from "<header>", bounded by "</header>".
 */
#include "tree_file.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>
#include <utility>

#include "file_text_rules.h"
#include "iteration_record.h"
#include "partition.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"
#include "tree_builder.h"

namespace {

void checkWritten(const std::ostream& out)
{
    // The check follows a flush by std::endl, so a buffered write that failed shows up in the
    // stream's state here.
    if (!out)
        throw TextError("Error writing the tree file!");
}

// The population line of State::printPop, with its line end.
std::string popLine(const State& state)
{
    std::ostringstream text;
    state.printPop(text);
    return text.str();
}

// The population line goes into the file as XML text.
void writeRecord(std::ostream& out, const std::string& pop)
{
    out << "<Iteration>" << std::endl;
    out << escapeXmlElement(pop);
    out << "</Iteration>" << std::endl;
}

void writeTagged(std::ostream& out, const std::string& newick, bool withTags)
{
    // Nothing is escaped here: writeStateAndTree passes escaped text, while writeTreeLine writes
    // its argument unchanged.
    if (withTags)
        out << "<Tree>" << newick << "</Tree>" << std::endl;
    else
        out << newick << std::endl;
}

TreeBuilder builderFromText(const StateAndTreeText& block, const Data* data, double alpha, double c,
                            int betaModel, const std::vector<double>& hyperprior, int dataType, int copymodel,
                            bool verbose)
{
    // The state is held to the rule of a sample's records, in the same
    // words: a state the data cannot have (a continent sharing its
    // population) is refused before a tree is built around it.
    IterationRecord record;
    record.popLine = block.popString;
    // The result is not kept; the call is made only so that a population string it refuses stops
    // the load before any state exists.
    Partition::fromRecord(*data, record);
    auto state = std::make_unique<State>(State::StateFromText(
        data, block.popString, hyperprior, alpha, betaModel, false, c, nullptr, dataType, copymodel));
    // The state's ownership passes into the builder.
    return TreeBuilder::TreeBuilderFromNewick(data, std::move(state), block.newick, verbose);
}

} // namespace

// ---- Writing ----------------------------------------------------------------------

void writeTreeFileHeader(std::ostream& out, const std::string& runtype, double inflation, int burnin,
                         const std::string& dataFileName, const std::optional<std::string>& mcmcFileName,
                         int copymodel)
{
    out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n";
    out << "<outputFile>\n";
    out << "<header>\n";
    out << "<runtype>" << escapeXmlText(runtype) << "</runtype>\n";
    // Stays set on the caller's stream. In the default floating format this means 12 significant
    // digits, so an inflation of 1.5 is written "1.5".
    out.precision(12);
    // Only a negative inflation is left out; 0 is written.
    if (inflation >= 0)
        out << "<inflation>" << inflation << "</inflation>\n";
    if (burnin >= 0)
        out << "<burnin>" << burnin << "</burnin>\n";
    out << "<datafilename>" << escapeXmlText(dataFileName) << "</datafilename>\n";
    // An engaged but empty name still writes the line.
    if (mcmcFileName)
        out << "<mcmcfilename>" << escapeXmlText(*mcmcFileName) << "</mcmcfilename>\n";
    out << "<copymodel>" << copymodel << "</copymodel>\n";
    out << "</header>" << std::endl;
    checkWritten(out);
}

void writeTreeFileFooter(std::ostream& out)
{
    out << "</outputFile>" << std::endl;
    checkWritten(out);
}

void writeTreeLine(std::ostream& out, const std::string& newick, bool withTags)
{
    writeTagged(out, newick, withTags);
    checkWritten(out);
}

void writeStateRecord(std::ostream& out, const State& state)
{
    writeRecord(out, popLine(state));
    checkWritten(out);
}

void writeStateAndTree(std::ostream& out, const State& state, const TreeBuilder& tree)
{
    const std::string pop = popLine(state);
    // The newick is escaped here and the population line inside writeRecord, both before the first
    // line is written.
    const std::string newick = escapeXmlText(tree.newick());
    writeRecord(out, pop);
    writeTagged(out, newick, true);
    checkWritten(out);
}

// ---- Reading ----------------------------------------------------------------------

StateAndTreeText readStateAndTree(TagFileReader& reader, long long from)
{
    StateAndTreeText block;
    // Both searches start at `from`, so the Tree line may come before the Pop line.
    block.popString = reader.getTagValue("Pop", from);
    block.newick = reader.getTagValue("Tree", from);
    return block;
}

TreeBuilder loadStateAndTree(TagFileReader& reader, long long from, const Data* data, double alpha, double c,
                             double betaModel, const std::vector<double>& hyperprior, int dataType,
                             int copymodel, bool verbose)
{
    if (data == nullptr)
        throw TextError("loadStateAndTree: no data");
    // An invalid beta model throws before the reader is used.
    const int model = truncatedBetaModel(betaModel);
    const StateAndTreeText block = readStateAndTree(reader, from);
    return builderFromText(block, data, alpha, c, model, hyperprior, dataType, copymodel, verbose);
}

TreeBuilder loadTreeFile(const std::string& fileName, const Data* data, double alpha, double c,
                         double betaModel, const std::vector<double>& hyperprior, int dataType, int copymodel,
                         bool verbose)
{
    if (data == nullptr)
        throw TextError("loadTreeFile: no data");
    const int model = truncatedBetaModel(betaModel);
    StateAndTreeText block;
    {
        // The inner block closes the reader before the state is built.
        TagFileReader reader(fileName);
        block = readStateAndTree(reader, 0);
    }
    return builderFromText(block, data, alpha, c, model, hyperprior, dataType, copymodel, verbose);
}

std::optional<TreeFileHeader> readTreeFileHeader(const std::string& fileName)
{
    TagFileReader reader(fileName);
    const long long header = reader.findTag("<header>");
    if (header < 0) {
        return std::nullopt;
    }
    // Negative when the header never closes; any later tag is then accepted.
    const long long end = reader.findTag("</header>");
    // The value of the first line of `name` inside the header.
    const auto valueOf = [&](const std::string& name) -> std::optional<std::string> {
        // Each lookup resets the reader and returns to "<header>", so the order of lookups does
        // not matter.
        reader.clearState();
        reader.moveTo(header);
        const long long at = reader.findTag("<" + name + ">");
        // A tag found only past "</header>" belongs to the rest of the file: with the header at
        // 10, its end at 200 and the tag at 250, nothing is returned.
        if (at < 0 || (end >= 0 && at > end)) {
            return std::nullopt;
        }
        return TagFileReader::valueOnLine(reader.readLine(), name);
    };
    // Leading blanks are passed over before a number.
    const auto numberText = [](const std::string& text) {
        // An all-blank text gives npos, which min clamps to the size, leaving an empty view.
        const std::size_t start = text.find_first_not_of(" \t");
        return std::string_view(text).substr(std::min(start, text.size()));
    };

    TreeFileHeader values;
    values.mcmcFileName = valueOf("mcmcfilename");
    if (const std::optional<std::string> text = valueOf("inflation")) {
        const double c = textitems::leadingDecimalValue(numberText(*text));
        // Zero, negative, infinite and NaN values leave inflation empty.
        if (std::isfinite(c) && c > 0.0) {
            values.inflation = c;
        }
    }
    if (const std::optional<std::string> text = valueOf("burnin")) {
        const std::string_view digits = numberText(*text);
        int steps = -1;
        const std::from_chars_result read =
            std::from_chars(digits.data(), digits.data() + digits.size(), steps);
        // from_chars stops at the first non-digit, so "10000 steps" gives 10000. A value that
        // overflows an int sets an error, and "-5" parses but fails the sign test; both leave
        // burnin empty.
        if (read.ec == std::errc() && steps >= 0) {
            values.burnin = steps;
        }
    }
    return values;
}

std::optional<double> readTreeFileCFactor(const std::string& fileName)
{
    const std::optional<TreeFileHeader> header = readTreeFileHeader(fileName);
    return header ? header->inflation : std::nullopt;
}

int truncatedBetaModel(double betaModel)
{
    // Both bounds are exclusive one past the int range, so 2147483647.9 passes and truncates to
    // INT_MAX. Truncation is toward zero: 2.7 gives 2 and -2.7 gives -2.
    if (!std::isfinite(betaModel) || betaModel <= static_cast<double>(INT_MIN) - 1.0 ||
        betaModel >= static_cast<double>(INT_MAX) + 1.0)
        throw TextError("Invalid beta model");
    return static_cast<int>(betaModel);
}
