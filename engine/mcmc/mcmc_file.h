#pragma once
// The MCMC file: a tagged text file holding one sampler run.
//
//     <?xml version = '1.0' encoding = 'UTF-8'?>
//     <outputFile>
//     <header>
//     <runtype>MCMC</runtype>
//     <inflation>1</inflation>          (left out when negative)
//     <burnin>10000</burnin>            (left out when negative)
//     <mcmclength>10000</mcmclength>    (left out when negative)
//     <skip>100</skip>                  (left out when negative)
//     <datafilename>./data.csv</datafilename>
//     <copymodel>1</copymodel>
//     </header>
//     <comment>...</comment>            (written by the caller)
//     <Iteration> ... </Iteration>      (one record per kept sample)
//     </outputFile>
//
// The data file is named as the writer's caller gives it, as UTF-8 text
// (fileNameText): the engine's runs write the name the data were read by,
// the program's own runs the name as a session stores it, from the sample
// file's folder ("./" and its path for data in or below that folder, the
// absolute path elsewhere).
//
// Every line ends with '\n' and a flush. Floating values use the stream's
// general format: the header sets the precision to 12 and leaves it; a record
// writes its posterior with 32 significant digits and everything else with 6,
// and leaves the precision at 6.
//
// Texts (the data file name, the comment, the names on the "<Pop>" line)
// are written as XML text, each '&', '<' and '>' as "&amp;", "&lt;" and
// "&gt;" (escapeXmlText); the readers give them back unescaped.
//
// The writers throw TextError when the stream has failed after writing, so a
// full disk or a closed stream never passes for a written file. The record is
// assembled completely (McmcRecord) before its first line is written, so a
// value that cannot be computed never leaves half a record behind.
//
// Reading goes through TagFileReader: readMcmcHeaderValues (or readMcmcHeader
// on a file name) takes the header, forEachIterationRecord walks the records.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

class TagFileReader;

// The values of one iteration record, in file order.
struct McmcRecord {
    std::string popString;  // "<Pop>(a,b)(c)</Pop>", without line end
    double posterior = 0.0; // written with 32 significant digits
    int K = 0;              // number of populations
    double alpha = 0.0;
    double beta = 0.0;         // the summary value of the beta model
    std::vector<double> delta; // joined by ',' (nothing when empty)
    std::vector<double> F;
    bool writeLengthParams = false;   // the four chunk-length lines
    std::vector<double> lengthParams; // lengthalpha0, lengthbeta0, lengthdeltaalpha, lengthdeltabeta
    bool writeTotalParams = false;    // the three total-chunks lines
    std::vector<double> meanmuParams; // meanmualpha, meanmubeta, meanmugamma
    double accSAMS = 0.0;             // acceptance rates of the four move kinds
    double accMS = 0.0;
    double accIndiv = 0.0;
    double accHyper = 0.0;
    int number = 0; // the step number of the record
};

// Header lines from the XML declaration to "</header>". A negative inflation,
// burnin, mcmclength or skip leaves its line out. Sets the stream's precision
// to 12 and its floating format to general, and leaves them so.
void writeMcmcHeader(std::ostream& out, double inflation, int burnin, int mcmclength, int skip,
                     const std::string& dataFileName, int copymodel);

// The comment line "<comment>text</comment>".
void writeMcmcComment(std::ostream& out, const std::string& comment);

// One "<Iteration>" record. Throws TextError, writing nothing, when the
// optional parameter lines are asked for without 4 (length) or 3 (total
// chunks) values. Leaves the precision at 6.
void writeMcmcRecord(std::ostream& out, const McmcRecord& record);

// The closing line "</outputFile>".
void writeMcmcFooter(std::ostream& out);

// `values` joined by ',' in the stream's current number format, no blanks.
void writeValueList(std::ostream& out, const std::vector<double>& values);

// The header values of an MCMC file as its readers take them.
struct McmcHeader {
    double inflation = 0.0;
    int burnin = 0;
    int mcmclength = 0;
    int skip = 0;
    std::string dataFileName;
};

// Reads the header of an MCMC file: finds the first line that begins with
// "<header>" (from the start of the file), then reads "inflation", "burnin",
// "mcmclength", "skip" and "datafilename" each on its own, from that line on
// (TagFileReader::getTagValue, which prints "Tag <name> not found in FILE"
// on standard output for a missing one). Each value found is stored in
// `header`; a missing value, or a number that cannot be read (an integer
// outside the int range, an infinite inflation), leaves its field unchanged
// and its name is returned, in the order above. The numbers are read in the
// manner of atof and atoi (leading blanks skipped, the longest decimal prefix
// taken, 0 when there is none). The other values are taken whatever is
// missing. The reader is left good at the "<header>" line, or at the start of
// the file when there is no header (every name is then returned).
std::vector<std::string> readMcmcHeaderValues(TagFileReader& reader, McmcHeader& header);

// Reads the header values of the MCMC file fileName (readMcmcHeaderValues).
// Each value is read on its own: a value that is found is stored, a missing
// one keeps what the argument held. When any of the four numbers is missing,
// prints "Headers missing from output file." on standard error and returns
// false; a missing data file name prints "WARNING: No data file name stored in
// the output file." and does not count. A file that cannot be opened throws.
bool readMcmcHeader(const std::string& fileName, double& inflation, int& burnin, int& mcmclength, int& skip,
                    std::string& dataFileName);

// The record loop of every reader of the records: from the reader's current
// position on, calls use(recordIndex) with the reader standing on each
// record's "<Iteration>" line, in file order, then moves on to the next
// "<Iteration>" line; stops when there is none or the reader is no longer
// good. A record cut short, whose "</Iteration>" line neither comes before
// the next "<Iteration>" line nor before the end of the file, is not visited:
// a warning on standard error names it. A record that `use` refuses (throws)
// is named on standard error ("Error in record N of FILE", N counted from 1
// over every record of the file) and the error passes out. Returns the
// number of records visited; recordIndex counts these from 0.
int forEachIterationRecord(TagFileReader& reader, const std::function<void(int)>& use);
