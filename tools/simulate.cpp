/*
 * Simulates a copy-count matrix with planted populations and continents, and turns it into the
 * text of a matrix file and of a matching super-individual file. simulateCopyMatrix validates its
 * parameters with checkParams, assigns rows to balanced populations and populations to continents,
 * may shuffle the rows with SimRandom, names them, and fills each row from noisy group weights
 * rounded so that the row sums to a whole number of units. Every text producer and writer first
 * passes the result through checkResult, which refuses ragged matrices, counts outside the
 * reader's range and names that would not read back. All files are then written by writeTextFiles,
 * which opens every AtomicFileWriter, writes and finishes each, and only then commits them.
 */
#include "simulate.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <random>
#include <sstream>

#include "atomic_file_writer.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// Draws built directly on the engine's raw output, so that their results do
// not depend on a standard library's distribution classes.
class SimRandom {
  public:
    // The whole 64-bit seed initialises the engine, so one seed always yields one sequence of
    // draws, and the order of calls decides which draw each caller gets.
    explicit SimRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform on [0, 1) with 53 random bits: exact in IEEE double.
    double uniform() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

    // Uniform on 0 .. n-1 without bias: raw values below 2^64 mod n are
    // rejected, so the accepted range is a whole multiple of n.
    std::uint64_t below(std::uint64_t n)
    {
        // In unsigned arithmetic 0 - n is 2^64 - n, so this is 2^64 mod n; for n = 3 it is 1, so
        // only the raw value 0 is redrawn and the 2^64 - 1 values left split evenly into three
        // residues; for n = 1 it is 0 and the loop never runs.
        const std::uint64_t threshold = (0 - n) % n;
        std::uint64_t x = engine_();
        while (x < threshold) {
            x = engine_();
        }
        return x % n;
    }

  private:
    // Shared by the shuffle and the noise draws, so any change to the number or order of draws
    // changes every later value.
    std::mt19937_64 engine_;
};

// Every parameter failure surfaces as a TextError carrying this common prefix.
void requireParam(bool ok, const std::string& message)
{
    if (!ok) {
        throw TextError("Invalid simulation parameter: " + message);
    }
}

// 10^d by repeated multiplication: exact for the small d used here, without
// relying on the accuracy of a library's pow.
double powerOfTen(int d)
{
    // The decimals are checked to be at most 6 before the value is trusted, so the largest result
    // is 1e6; a d of 0 or less gives 1.0.
    double x = 1.0;
    for (int i = 0; i < d; ++i) {
        x *= 10.0;
    }
    return x;
}

bool finiteAtLeastZero(double x)
{
    return std::isfinite(x) && x >= 0.0;
}

// Individuals are checked first, so the later range checks compare against a count already known
// to be at least 1; for example 10 individuals with 12 populations are refused.
void checkParams(const SimParams& p)
{
    requireParam(p.individuals >= 1, "the number of individuals must be at least 1");
    requireParam(p.populations >= 1 && p.populations <= p.individuals,
                 "the number of populations must lie between 1 and the number of individuals");
    requireParam(p.continents >= 1 && p.continents <= p.populations,
                 "the number of continents must lie between 1 and the number of populations");
    requireParam(std::isfinite(p.copiesPerIndividual) && p.copiesPerIndividual > 0.0,
                 "the copies per individual must be a finite number above 0");
    requireParam(finiteAtLeastZero(p.ownWeight) && finiteAtLeastZero(p.continentWeight) &&
                     finiteAtLeastZero(p.otherWeight),
                 "the copy weights must be finite and not negative");
    requireParam(p.ownWeight + p.continentWeight + p.otherWeight > 0.0,
                 "at least one copy weight must be above 0");
    // Since u1 + u2 - 1 lies in [-1, 1), keeping noise below 1 keeps every noise factor above 0,
    // so a donor's weight never turns negative or zero.
    requireParam(std::isfinite(p.noise) && p.noise >= 0.0 && p.noise < 1.0, "the noise must lie in [0, 1)");
    requireParam(p.decimals >= 0 && p.decimals <= 6, "the decimals must lie between 0 and 6");
    // Row totals are handled as whole numbers of units; keep them well within
    // the exactly representable integers of a double.
    requireParam(p.copiesPerIndividual * powerOfTen(p.decimals) <= 1e15,
                 "the copies per individual are too large for the decimals asked");
    requireParam(std::isfinite(p.cFactor), "the c factor must be finite");
}

// Balanced assignment of `items` items to `groups` groups in order:
// item i goes to group floor(i * groups / items).
int balancedGroup(int i, int groups, int items)
{
    // The product is formed in long long so that i * groups cannot overflow int; for 7 items in 3
    // groups, items 0 to 6 go to groups 0,0,0,1,1,2,2, sizes 3, 2 and 2.
    return static_cast<int>(static_cast<long long>(i) * groups / items);
}

std::int64_t unitsOf(double value, double scale)
{
    // Rounds half up to the nearest whole unit: 2.5 with scale 1 gives floor(3.0) = 3.
    return static_cast<std::int64_t>(std::floor(value * scale + 0.5));
}

// Writes units / 10^decimals in fixed point, trailing zeros dropped.
void appendFixed(std::string& out, std::int64_t units, int decimals)
{
    // The integer 10^decimals, which splits units into whole and fractional parts; with 0 decimals
    // it is 1, the remainder is always 0 and only the whole part is written.
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i) {
        scale *= 10;
    }
    // checkResult admits no negative counts, so division and remainder here give the floor and the
    // plain remainder.
    out += std::to_string(units / scale);
    std::int64_t frac = units % scale;
    if (frac == 0) {
        return;
    }
    std::string digits = std::to_string(frac);
    // Pads the fraction to the full number of decimals before trimming: units 1050 with 3 decimals
    // gives whole part 1, remainder 50, padded "050", trimmed "05", written as "1.05".
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') {
        digits.pop_back();
    }
    out += '.';
    out += digits;
}

// Run before any text is built, so a malformed result throws before anything is written.
void checkResult(const SimResult& r)
{
    const std::size_t n = r.matrix.size();
    if (r.names.size() != n) {
        throw TextError("Simulated data: the number of names differs from the number of rows");
    }
    if (r.decimals < 0 || r.decimals > 6) {
        throw TextError("Simulated data: the decimals must lie between 0 and 6");
    }
    // Counts are written as whole numbers of units; keep them exact.
    const double scale = powerOfTen(r.decimals);
    // The same 1e15-unit ceiling that checkParams puts on row totals, here per count, so every
    // count converts to units exactly.
    const double maxCount = 1e15 / scale;
    const auto unit = static_cast<std::int64_t>(scale);
    for (std::size_t i = 0; i < n; ++i) {
        if (r.matrix[i].size() != n) {
            throw TextError("Simulated data: row " + r.names[i] + " is not of the matrix's size");
        }
        for (double v : r.matrix[i]) {
            if (!std::isfinite(v) || v < 0.0 || v > maxCount) {
                throw TextError("Simulated data: row " + r.names[i] +
                                " holds a count that is negative, too large or not a number");
            }
            // Only counts the program's reader takes are written.
            const std::int64_t units = unitsOf(v, scale);
            // The whole part is compared with the reader's limit kLargestWholePart; the message
            // shows the offending count in the form it would be written.
            if (static_cast<std::uint64_t>(units / unit) > textitems::kLargestWholePart) {
                std::string count;
                appendFixed(count, units, r.decimals);
                throw TextError("Simulated data: row " + r.names[i] + " holds the count " + count +
                                ", whose whole part is above " +
                                std::to_string(textitems::kLargestWholePart) +
                                ", the largest the program reads: ask for fewer copies per individual");
            }
        }
        for (char ch : r.names[i]) {
            const unsigned char u = static_cast<unsigned char>(ch);
            // Control characters, DEL, the separators and brackets of the data files, spaces, tabs
            // and quotes are all refused in names.
            if (u < 0x20 || u == 0x7f || ch == '(' || ch == ')' || ch == ',' || ch == ';' || ch == '<' ||
                ch == '>' || ch == ' ' || ch == '\t' || ch == '"') {
                throw TextError("Simulated data: the name of row " + std::to_string(i) +
                                " holds a character that the data files do not allow");
            }
        }
        // An empty name, a leading '#' (a comment line) or a leading
        // "RECIPIENT" (a header row) would not read back as a row name.
        std::string head = r.names[i].substr(0, 9);
        // Upper-casing the first nine characters makes the header test case-insensitive: any name
        // starting with "recipient" in any case is refused, and shorter names simply fail to
        // match.
        for (char& ch : head) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        if (r.names[i].empty() || r.names[i][0] == '#' || head == "RECIPIENT") {
            throw TextError("Simulated data: the name of row " + std::to_string(i) +
                            " cannot be read back as a row name");
        }
    }
}

// Writes an optional "#Cfactor" line, then the header row, then one row per individual, each built
// whole in a string before being streamed.
void writeMatrix(const SimResult& r, std::ostream& out)
{
    const double scale = powerOfTen(r.decimals);
    if (r.cFactor > 0.0) {
        std::ostringstream c;
        // The classic locale makes the decimal point '.' whatever the global locale is; 12
        // significant digits are kept.
        c.imbue(std::locale::classic());
        c.precision(12);
        c << r.cFactor;
        out << "#Cfactor " << c.str() << '\n';
    }
    std::string line = "RECIPIENT";
    for (const std::string& name : r.names) {
        line += ',';
        line += name;
    }
    line += '\n';
    out << line;
    for (std::size_t i = 0; i < r.matrix.size(); ++i) {
        line = r.names[i];
        for (double v : r.matrix[i]) {
            line += ',';
            // Each count is rounded to units exactly as checkResult rounded it when checking its
            // size.
            appendFixed(line, unitsOf(v, scale), r.decimals);
        }
        line += '\n';
        out << line;
    }
}

// A file to write: its path, what it is (for messages) and what writes
// its text.
struct TextFile {
    // Refers to the caller's string, which must outlive the TextFile and the write.
    const std::string& path;
    const char* what;
    std::function<void(std::ostream&)> body;
};

// Writes every file through the checked writer: each is opened and written
// whole beside its target before the first is put in place, so a file that
// cannot be opened or written leaves every target as it was.
void writeTextFiles(const std::vector<TextFile>& files)
{
    // One writer per file, opened in a first pass so that any file that cannot be opened is
    // reported before a single body is written.
    std::vector<AtomicFileWriter> writers(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!writers[i].open(files[i].path)) {
            // The writer's reason, when it gives one, is appended to the message.
            const std::string& why = writers[i].whyRefused();
            throw TextError(std::string("Cannot open ") + files[i].what + " for writing: " + files[i].path +
                            (why.empty() ? "" : ": " + why));
        }
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The body writes into the writer's stream; finish reports whether the text was fully
        // written.
        files[i].body(writers[i].stream());
        if (!writers[i].finish()) {
            throw TextError(std::string("Failed to write ") + files[i].what + ": " + files[i].path);
        }
    }
    // Commits run in order only after every file has been written and finished; a failing commit
    // throws and stops the loop at that file.
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (!writers[i].commit()) {
            throw TextError(std::string("Failed to write ") + files[i].what + ": " + files[i].path);
        }
    }
}

} // namespace

// Draws are made in a fixed order, the shuffle first and then two per donor, row by row, so any
// parameter that changes the number of draws changes all later values.
SimResult simulateCopyMatrix(const SimParams& p)
{
    checkParams(p);
    const int n = p.individuals;
    SimRandom random(p.seed);

    SimResult r;
    r.decimals = p.decimals;
    r.cFactor = p.cFactor;
    r.populationContinent.resize(static_cast<std::size_t>(p.populations));
    for (int k = 0; k < p.populations; ++k) {
        // Continents are balanced over populations exactly as populations are over individuals.
        r.populationContinent[k] = balancedGroup(k, p.continents, p.populations);
    }
    r.population.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        r.population[i] = balancedGroup(i, p.populations, n);
    }
    if (p.assignment == SimAssignment::Shuffled) {
        // Fisher–Yates shuffle: only positions change, so every population keeps its balanced
        // size.
        for (int i = n - 1; i > 0; --i) {
            // below(i + 1) yields a position from 0 to i without bias.
            const auto j = static_cast<int>(random.below(static_cast<std::uint64_t>(i) + 1));
            std::swap(r.population[i], r.population[j]);
        }
    }
    r.continent.resize(static_cast<std::size_t>(n));
    std::vector<int> popSize(static_cast<std::size_t>(p.populations), 0);
    std::vector<int> contSize(static_cast<std::size_t>(p.continents), 0);
    r.names.resize(static_cast<std::size_t>(n));
    // popSize counts members met so far, which makes the Population name style number members in
    // row order (the third member of population 3 is "P3_3"); after the loop popSize and contSize
    // hold the full sizes.
    for (int i = 0; i < n; ++i) {
        const int k = r.population[i];
        r.continent[i] = r.populationContinent[k];
        ++popSize[k];
        ++contSize[r.continent[i]];
        r.names[i] = p.nameStyle == SimNameStyle::Plain
                         ? "IND" + std::to_string(i + 1)
                         : "P" + std::to_string(k + 1) + "_" + std::to_string(popSize[k]);
    }

    const double scale = powerOfTen(p.decimals);
    // The row total in whole units: 1000 copies with 3 decimals gives 1,000,000 units.
    const double rowUnits = std::floor(p.copiesPerIndividual * scale + 0.5);
    r.matrix.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    std::vector<double> weight(static_cast<std::size_t>(n));
    for (int row = 0; row < n; ++row) {
        const int k = r.population[row];
        const int c = r.continent[row];
        // Donors in each group exclude the recipient itself. With 60 individuals, 5 populations of
        // 12 and continents holding 3 and 2 populations, a row of population 1 has 11 own, 24
        // continent and 24 other donors, so base weights are 0.7/11, 0.2/24 and 0.1/24.
        const int nOwn = popSize[k] - 1;
        const int nCont = contSize[c] - popSize[k];
        const int nOther = n - contSize[c];
        // A share whose donor group is empty is dropped; the division by total later scales up the
        // others.
        const double gOwn = nOwn > 0 ? p.ownWeight : 0.0;
        const double gCont = nCont > 0 ? p.continentWeight : 0.0;
        const double gOther = nOther > 0 ? p.otherWeight : 0.0;
        const double gSum = gOwn + gCont + gOther;
        double baseOwn = 1.0;
        double baseCont = 1.0;
        double baseOther = 1.0;
        // When every non-empty group has share 0, all bases stay 1.0 and the row spreads evenly
        // over every other individual.
        if (gSum > 0.0) {
            baseOwn = nOwn > 0 ? gOwn / nOwn : 0.0;
            baseCont = nCont > 0 ? gCont / nCont : 0.0;
            baseOther = nOther > 0 ? gOther / nOther : 0.0;
        }
        // A noise factor is drawn for every donor, whatever its weight, so
        // the sequence of draws depends on the matrix size only.
        double total = 0.0;
        for (int col = 0; col < n; ++col) {
            if (col == row) {
                weight[col] = 0.0;
                continue;
            }
            const double u1 = random.uniform();
            const double u2 = random.uniform();
            const double factor = 1.0 + p.noise * (u1 + u2 - 1.0);
            double base = baseOther;
            // Population is tested before continent, so a member of the own population always gets
            // the own weight.
            if (r.population[col] == k) {
                base = baseOwn;
            } else if (r.continent[col] == c) {
                base = baseCont;
            }
            weight[col] = base * factor;
            total += weight[col];
        }
        if (total <= 0.0) {
            continue; // a lone individual has no donor
        }
        // Round the running sum rather than each value, so that the row
        // adds up to exactly its number of units.
        double cumulative = 0.0;
        double previousUnits = 0.0;
        std::vector<double>& out = r.matrix[row];
        for (int col = 0; col < n; ++col) {
            if (col == row) {
                continue;
            }
            cumulative += weight[col];
            // With 10 units and weights 1, 1, 1 the rounded running sums are 3, 7 and 10, giving
            // counts 3, 4 and 3 that add up to exactly 10.
            const double units = std::floor(rowUnits * (cumulative / total) + 0.5);
            out[col] = (units - previousUnits) / scale;
            previousUnits = units;
        }
    }
    return r;
}

// Builds in memory the same text that writeMatrixFile writes.
std::string matrixFileText(const SimResult& result)
{
    checkResult(result);
    std::ostringstream out;
    writeMatrix(result, out);
    return out.str();
}

void writeMatrixFile(const SimResult& result, const std::string& path)
{
    checkResult(result);
    writeTextFiles({{path, "matrix file", [&](std::ostream& out) { writeMatrix(result, out); }}});
}

// Checks the result, derives the continent count from the highest continent any population has,
// then writes fixed continent groups before plain population groups.
std::string superIndividualText(const SimResult& result, const SuperParams& params)
{
    checkResult(result);
    const std::size_t n = result.names.size();
    int numContinents = 0;
    for (int c : result.populationContinent) {
        numContinents = std::max(numContinents, c + 1);
    }
    const auto numPopulations = static_cast<int>(result.populationContinent.size());
    // The planted labels are indexed by row below, so they must match the number of rows.
    if (result.population.size() != n || result.continent.size() != n) {
        throw TextError("Simulated data: the planted populations do not match the rows");
    }

    // Indices out of range or chosen twice are refused; messages show them 1-based, as the command
    // line takes them.
    auto checkIndices = [](const std::vector<int>& list, int limit, const std::string& what) {
        std::vector<bool> seen(static_cast<std::size_t>(limit), false);
        for (int x : list) {
            if (x < 0 || x >= limit) {
                throw TextError("Super-individual file: no " + what + " " + std::to_string(x + 1));
            }
            if (seen[x]) {
                throw TextError("Super-individual file: " + what + " " + std::to_string(x + 1) +
                                " is chosen twice");
            }
            seen[x] = true;
        }
    };
    checkIndices(params.fixedContinents, numContinents, "continent");
    checkIndices(params.groupedPopulations, numPopulations, "population");

    std::vector<bool> used(n, false);
    std::string text = "# Super individuals of simulated data: '*' groups are fixed.\n";
    auto writeGroup = [&](const std::string& name, const std::vector<std::size_t>& members) {
        text += name;
        text += '(';
        for (std::size_t m = 0; m < members.size(); ++m) {
            if (m > 0) {
                text += ',';
            }
            text += result.names[members[m]];
        }
        text += ")\n";
    };
    for (int c : params.fixedContinents) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < n; ++i) {
            // A fixedSize of 0 or less takes every member of the continent.
            if (result.continent[i] == c &&
                (params.fixedSize <= 0 || members.size() < static_cast<std::size_t>(params.fixedSize))) {
                members.push_back(i);
                used[i] = true;
            }
        }
        // A continent with no rows writes no group line.
        if (!members.empty()) {
            writeGroup("*Continent" + std::to_string(c + 1), members);
        }
    }
    for (int k : params.groupedPopulations) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < n; ++i) {
            // Rows already placed in a fixed group are skipped; a groupSize of 0 or less admits no
            // member, so no group line is written.
            if (result.population[i] == k && !used[i] &&
                members.size() < static_cast<std::size_t>(std::max(params.groupSize, 0))) {
                members.push_back(i);
                used[i] = true;
            }
        }
        if (!members.empty()) {
            writeGroup("Pop" + std::to_string(k + 1), members);
        }
    }
    return text;
}

void writeSuperIndividualFile(const SimResult& result, const std::string& path, const SuperParams& params)
{
    const std::string text = superIndividualText(result, params);
    // The text is built, and checked, before any file is opened, so an invalid index leaves the
    // target untouched.
    writeTextFiles({{path, "super-individual file", [&](std::ostream& out) { out << text; }}});
}

void writeSimulatedFiles(const SimResult& result, const std::string& matrixPath, const std::string& superPath,
                         const SuperParams& params)
{
    // The result and, when asked, the super-individual text are checked and built before
    // writeTextFiles opens anything.
    checkResult(result);
    std::vector<TextFile> files = {
        {matrixPath, "matrix file", [&](std::ostream& out) { writeMatrix(result, out); }}};
    std::string superText;
    if (!superPath.empty()) {
        superText = superIndividualText(result, params);
        // The lambda captures superText by reference; it lives until writeTextFiles has returned.
        files.push_back({superPath, "super-individual file", [&](std::ostream& out) { out << superText; }});
    }
    writeTextFiles(files);
}
