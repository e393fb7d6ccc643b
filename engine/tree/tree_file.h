#pragma once
// The tree file: one population tree together with the clustering state it
// belongs to, in the tagged-line envelope of the MCMC file.
//
//     <?xml version = '1.0' encoding = 'UTF-8'?>
//     <outputFile>
//     <header>
//     <runtype>MergeTree</runtype>
//     <inflation>1</inflation>                (left out when negative)
//     <burnin>10000</burnin>                  (hill-climbing steps; left out when negative)
//     <datafilename>data.csv</datafilename>
//     <mcmcfilename>run.mcmc.xml</mcmcfilename> (left out when there is none)
//     <copymodel>1</copymodel>
//     </header>
//     <Iteration>                             the state-and-tree block:
//     <Pop>(a,b)(c)</Pop>                     the state's population string
//     </Iteration>                            and the whole tree on one line
//     <Tree>((a:...,b:...)...,c:...):0.000000e+00;</Tree>
//     </outputFile>
//
// Every line ends with '\n'. The header sets the stream's precision to 12 for
// the c factor (in the stream's floating format) and leaves it so. The
// state-and-tree block is a shortened MCMC record holding only the population
// string, followed by the whole tree on one line. The session file embeds the
// same block after its first data set's values, so the block's writer works
// on any stream and its reader on a reader standing anywhere in a tagged
// file.
//
// Texts (the run type, the file names, the names on the "<Pop>" and
// "<Tree>" lines) are written as XML text, each '&', '<' and '>' as
// "&amp;", "&lt;" and "&gt;" (escapeXmlText); the readers give them back
// unescaped.
//
// The writers throw TextError "Error writing the tree file!" when the stream
// has failed after writing, so a full disk never passes for a written file.
// The block is assembled whole (population line and newick text) before its
// first line is written.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

class Data;
class State;
class TagFileReader;
class TreeBuilder;

// ---- Writing ------------------------------------------------------------------

// Header lines from the XML declaration to "</header>". A negative inflation
// or burnin, or no MCMC file name, leaves its line out. Sets the stream's
// precision to 12 and leaves it so.
void writeTreeFileHeader(std::ostream& out, const std::string& runtype, double inflation, int burnin,
                         const std::string& dataFileName, const std::optional<std::string>& mcmcFileName,
                         int copymodel);

// The closing line "</outputFile>".
void writeTreeFileFooter(std::ostream& out);

// The tree line: "<Tree>" newick "</Tree>" (withTags) or the newick text
// alone, as it is: the line the console shows (a file's tree line is
// written by writeStateAndTree). `newick` carries its final ";".
void writeTreeLine(std::ostream& out, const std::string& newick, bool withTags);

// The state's record: "<Iteration>", the population line of
// State::printPop, "</Iteration>".
void writeStateRecord(std::ostream& out, const State& state);

// The state-and-tree block: the state's record, then the tagged tree line of
// `tree` (TreeBuilder::newick). Writes nothing when either cannot be made.
void writeStateAndTree(std::ostream& out, const State& state, const TreeBuilder& tree);

// ---- Reading ------------------------------------------------------------------

// The two values of a state-and-tree block.
struct StateAndTreeText {
    std::string popString; // the text between "<Pop>" and "</Pop>"
    std::string newick;    // the text between "<Tree>" and "</Tree>", with its ";"
};

// Reads a state-and-tree block: the value of the first line holding "<Pop>"
// and of the first line holding "<Tree>" at or after `from` (the reader's
// current position when negative), through TagFileReader::getTagValue, which
// prints "Tag <name> not found in FILE" on standard output and throws
// TextError for a missing one. The reader is left at `from`.
StateAndTreeText readStateAndTree(TagFileReader& reader, long long from);

// A builder over the state-and-tree block read at `from` (readStateAndTree):
// the population string is first held to the rule of an MCMC record
// (Partition::fromRecord: every row once, no continent sharing its
// population), then the state is State::StateFromText of it (not a file),
// with the given hyperprior, alpha, beta model (truncated, see
// truncatedBetaModel), c, no length data, dataType and copymodel; the tree is
// TreeBuilder::TreeBuilderFromNewick over it. Throws for missing data, an
// invalid beta model, a missing value and the state's and the newick
// reader's errors.
TreeBuilder loadStateAndTree(TagFileReader& reader, long long from, const Data* data, double alpha, double c,
                             double betaModel, const std::vector<double>& hyperprior, int dataType,
                             int copymodel, bool verbose);

// What the header of a tree file states of how its tree was made, each value
// only when the header states it, so that a file written again states the
// same.
struct TreeFileHeader {
    // "<mcmcfilename>", as written (unescaped); it may be empty.
    std::optional<std::string> mcmcFileName;
    // "<inflation>", its leading decimal number when that is finite and
    // above 0.
    std::optional<double> inflation;
    // "<burnin>" (the hill-climbing steps), its leading whole number when
    // that is 0 or more and fits an int.
    std::optional<int> burnin;
};

// The header of the tree file `fileName`: the first line of each tag between
// "<header>" and "</header>" (to the end of the file when the header does not
// close). Nothing when the file has no header (a session file holding a tree,
// a state-and-tree block alone); nothing is printed for a missing header or
// value. Throws when the file cannot be opened.
std::optional<TreeFileHeader> readTreeFileHeader(const std::string& fileName);

// The c factor the header of the tree file `fileName` states
// (readTreeFileHeader's inflation); nothing when the file has no header or
// its header states no such c.
std::optional<double> readTreeFileCFactor(const std::string& fileName);

// A builder holding the state of the first "<Pop>" line and the tree of the
// first "<Tree>" line of a tree file (or any tagged file holding both, such
// as a settings file), built as loadStateAndTree does. No header line is
// read. The file is closed before the state is built. Throws "loadTreeFile:
// no data" without data and "Invalid beta model" before the file is opened.
TreeBuilder loadTreeFile(const std::string& fileName, const Data* data, double alpha, double c,
                         double betaModel, const std::vector<double>& hyperprior, int dataType, int copymodel,
                         bool verbose);

// The beta model of a double argument, truncated toward zero as the state's
// integer model. Throws TextError "Invalid beta model" when it is not finite
// or does not fit an int.
int truncatedBetaModel(double betaModel);
