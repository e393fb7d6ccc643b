// karv_simulate: writes a simulated copy-count matrix file, and optionally a
// matching super-individual file. See simulate.h for the model.
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "file_identity.h"
#include "simulate.h"
#include "text_error.h"

namespace {

// Printed to standard output for --help and to standard error after any usage error.
const char* const kUsage =
    "Usage: karv_simulate --out MATRIX.csv [options]\n"
    "  --individuals N        number of individuals (default 60)\n"
    "  --populations K        number of populations (default 5)\n"
    "  --continents C         number of continents (default 2)\n"
    "  --copies T             copies per individual, each row's sum (default 1000)\n"
    "  --seed S               seed of the random engine (default 1)\n"
    "  --out FILE             the copy-count matrix file to write (required)\n"
    "  --integers             write whole counts (same as --decimals 0)\n"
    "  --decimals D           decimals of the counts, 0 to 6 (default 3)\n"
    "  --shuffle              place the populations' rows in random order\n"
    "  --population-names     name individuals P<population>_<member> instead of IND<row>\n"
    "  --own W                share copied from the own population (default 0.7)\n"
    "  --continent W          share copied from the rest of the continent (default 0.2)\n"
    "  --other W              share copied from other continents (default 0.1)\n"
    "  --noise X              half-width of the noise factor, in [0, 1) (default 0.5)\n"
    "  --cfactor C            write a \"#Cfactor C\" line first (default: none)\n"
    "  --super FILE           also write a super-individual file\n"
    "  --fixed-continents L   continents (1-based, comma list) written as '*' groups\n"
    "                         (default with --super: all)\n"
    "  --fixed-size M         members of each '*' group, 0 for all (default 3)\n"
    "  --group-populations L  populations (1-based, comma list) written as plain groups\n"
    "  --group-size M         members of each plain group (default 2)\n"
    "  --help                 print this text\n";

// Kept apart from TextError so that main can answer a bad command line with the usage text and
// exit code 2, and other failures with exit code 1.
struct UsageError {
    std::string message;
};

// Whole text as [sign] digits [. digits] [e|E [sign] digits].
bool isDecimal(const std::string& s)
{
    // Accepts only plain decimal forms such as "-1.5e+3"; text strtod would also take, such as
    // "inf", "nan", hexadecimal, leading spaces, ".5" or "5.", is refused.
    std::size_t i = 0;
    auto digits = [&]() {
        const std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            ++i;
        }
        return i > start;
    };
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        ++i;
    }
    if (!digits()) {
        return false;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == s.size();
}

double parseDouble(const std::string& option, const std::string& text)
{
    if (!isDecimal(text)) {
        throw UsageError{option + " expects a decimal number, not '" + text + "'"};
    }
    // errno is cleared first so that ERANGE can only come from this call, for example from
    // "1e400"; negative values pass here and are refused later by checkParams where they are not
    // allowed.
    errno = 0;
    const double v = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE) {
        throw UsageError{option + " is out of range: '" + text + "'"};
    }
    return v;
}

unsigned long long parseUnsigned(const std::string& option, const std::string& text, unsigned long long max)
{
    // Twenty digits hold the largest 64-bit value; leading zeros count toward the limit too.
    if (text.empty() || text.size() > 20) {
        throw UsageError{option + " expects a whole number, not '" + text + "'"};
    }
    unsigned long long v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') {
            throw UsageError{option + " expects a whole number, not '" + text + "'"};
        }
        const auto d = static_cast<unsigned long long>(ch - '0');
        // Refuses any digit that would push v past max: for the int limit 2147483647 with v =
        // 214748364, digit 7 passes and digit 8 is refused.
        if (v > (max - d) / 10) {
            throw UsageError{option + " is out of range: '" + text + "'"};
        }
        v = v * 10 + d;
    }
    return v;
}

// No sign is accepted, so negative values such as "-1" are refused as not a whole number.
int parseInt(const std::string& option, const std::string& text)
{
    return static_cast<int>(
        parseUnsigned(option, text, static_cast<unsigned long long>(std::numeric_limits<int>::max())));
}

// A comma list of 1-based indices, returned 0-based.
std::vector<int> parseList(const std::string& option, const std::string& text)
{
    // Each item must be a plain whole number of at least 1, so an empty item, as in "1,,2" or a
    // trailing comma, is refused; range and duplicate checks come later in superIndividualText.
    std::vector<int> list;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        // When no comma is left, substr with npos takes the rest of the text.
        const std::string item = text.substr(start, comma == std::string::npos ? comma : comma - start);
        const int v = parseInt(option, item);
        if (v < 1) {
            throw UsageError{option + " expects indices from 1, not '" + item + "'"};
        }
        list.push_back(v - 1);
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    return list;
}

} // namespace

int main(int argc, char** argv)
{
    // Makes strtod read '.' as the decimal point whatever the user's locale is.
    std::setlocale(LC_NUMERIC, "C");
    // A file grown past the size limit fails its write, which is reported
    // and leaves the old file, instead of ending the tool midway and
    // leaving its temporary file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    SimParams params;
    SuperParams superParams;
    std::string outPath;
    std::string superPath;
    // Tells an explicit --fixed-continents list apart from the default of every continent.
    bool fixedGiven = false;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            // Printing help ends the run at once; options after it are not read.
            if (arg == "--help" || arg == "-h") {
                std::cout << kUsage;
                return 0;
            }
            if (arg == "--integers") {
                params.decimals = 0;
                continue;
            }
            if (arg == "--shuffle") {
                params.assignment = SimAssignment::Shuffled;
                continue;
            }
            if (arg == "--population-names") {
                params.nameStyle = SimNameStyle::Population;
                continue;
            }
            // Every option that takes a value; an unknown argument is refused before any value is
            // consumed.
            static const char* const valueOptions[] = {"--individuals", "--populations",
                                                       "--continents",  "--copies",
                                                       "--seed",        "--out",
                                                       "--decimals",    "--own",
                                                       "--continent",   "--other",
                                                       "--noise",       "--cfactor",
                                                       "--super",       "--fixed-continents",
                                                       "--fixed-size",  "--group-populations",
                                                       "--group-size"};
            bool known = false;
            for (const char* option : valueOptions) {
                known = known || arg == option;
            }
            if (!known) {
                throw UsageError{"unknown option '" + arg + "'"};
            }
            if (i + 1 >= argc) {
                throw UsageError{arg + " needs a value"};
            }
            // The next argument is taken as the value whatever it looks like, even when it begins
            // with "--".
            const std::string value = argv[++i];
            if (arg == "--individuals") {
                params.individuals = parseInt(arg, value);
            } else if (arg == "--populations") {
                params.populations = parseInt(arg, value);
            } else if (arg == "--continents") {
                params.continents = parseInt(arg, value);
            } else if (arg == "--copies") {
                params.copiesPerIndividual = parseDouble(arg, value);
            } else if (arg == "--seed") {
                // The seed may use the full 64-bit range.
                params.seed = parseUnsigned(arg, value, std::numeric_limits<std::uint64_t>::max());
            } else if (arg == "--out") {
                outPath = value;
            } else if (arg == "--decimals") {
                params.decimals = parseInt(arg, value);
            } else if (arg == "--own") {
                params.ownWeight = parseDouble(arg, value);
            } else if (arg == "--continent") {
                params.continentWeight = parseDouble(arg, value);
            } else if (arg == "--other") {
                params.otherWeight = parseDouble(arg, value);
            } else if (arg == "--noise") {
                params.noise = parseDouble(arg, value);
            } else if (arg == "--cfactor") {
                params.cFactor = parseDouble(arg, value);
                // Zero and negative values are refused, since the line is written only for a value
                // above 0.
                if (!(params.cFactor > 0.0)) {
                    throw UsageError{"--cfactor expects a number above 0"};
                }
            } else if (arg == "--super") {
                superPath = value;
            } else if (arg == "--fixed-continents") {
                superParams.fixedContinents = parseList(arg, value);
                fixedGiven = true;
            } else if (arg == "--fixed-size") {
                superParams.fixedSize = parseInt(arg, value);
            } else if (arg == "--group-populations") {
                superParams.groupedPopulations = parseList(arg, value);
            } else if (arg == "--group-size") {
                superParams.groupSize = parseInt(arg, value);
            }
        }
        if (outPath.empty()) {
            throw UsageError{"--out is required"};
        }
        // Each output its own file, asked of the file system (links, other
        // spellings and files not written yet alike), before anything is
        // written: the second write would replace the first.
        const std::pair<const char*, const std::string*> outputs[] = {{"--out", &outPath},
                                                                      {"--super", &superPath}};
        // Every pair of outputs is compared once.
        for (std::size_t a = 0; a < std::size(outputs); ++a) {
            for (std::size_t b = a + 1; b < std::size(outputs); ++b) {
                if (sameWriteTarget(*outputs[a].second, *outputs[b].second)) {
                    throw UsageError{std::string(outputs[a].first) + " and " + outputs[b].first +
                                     " name one file, " + *outputs[b].second + ": give each its own"};
                }
            }
        }
    } catch (const UsageError& e) {
        // Usage errors exit with code 2 after printing the usage text.
        std::cerr << "karv_simulate: " << e.message << '\n' << kUsage;
        return 2;
    }

    try {
        const SimResult result = simulateCopyMatrix(params);
        // Without --fixed-continents, every continent from 0 to continents - 1 becomes a fixed
        // group.
        if (!fixedGiven) {
            for (int c = 0; c < params.continents; ++c) {
                superParams.fixedContinents.push_back(c);
            }
        }
        // The groups are checked before the first write, with --super or
        // without: a continent or a population the data do not have is
        // refused and leaves both files as they were.
        superIndividualText(result, superParams);
        // Both files are written only after the simulation and the group checks have succeeded.
        writeSimulatedFiles(result, outPath, superPath, superParams);
        std::cout << "Wrote " << outPath << ": " << params.individuals << " individuals, "
                  << params.populations << " populations, " << params.continents << " continents\n";
        if (!superPath.empty()) {
            std::cout << "Wrote " << superPath << '\n';
        }
    } catch (const std::exception& e) {
        // Simulation and write failures exit with code 1, without the usage text.
        std::cerr << "karv_simulate: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
