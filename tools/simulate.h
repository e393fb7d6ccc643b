#pragma once
// A small simulator of copy-count matrices with a planted population
// structure, for tests, benchmarks and the example data set.
//
// Individuals are split into populations of balanced size (sizes differ by at
// most one), and populations into continents the same way. Each recipient
// copies a share `ownWeight` of its copies from the other members of its own
// population, `continentWeight` from the other populations of its continent
// and `otherWeight` from the other continents; within a group the share is
// spread evenly over the donors, and every donor's weight is then multiplied
// by a noise factor of mean one. A recipient never copies from itself.
//
// Every draw is made from the raw 64-bit output of std::mt19937_64 (whose
// sequence the C++ standard fixes) with plain integer and IEEE arithmetic, so
// the same parameters give the same matrix, and the same file, on every
// machine.
#include <cstdint>
#include <string>
#include <vector>

enum class SimAssignment {
    Contiguous, // rows of a population stand together, populations in order
    Shuffled    // the same balanced populations, rows in random order
};

enum class SimNameStyle {
    Plain,     // IND1, IND2, ... in row order
    Population // P3_12: the 12th member (in row order) of population 3
};

struct SimParams {
    int individuals = 60;
    int populations = 5;
    int continents = 2;
    // Copies of every recipient: each row sums to this value, rounded to
    // `decimals` decimals.
    double copiesPerIndividual = 1000.0;
    std::uint64_t seed = 1;
    // Shares of a recipient's copies taken from its own population, from the
    // other populations of its continent and from the other continents. They
    // need not sum to one; a share whose donor group is empty is dropped and
    // the others are scaled up. When every group with donors has share 0,
    // the recipient copies evenly from all other individuals.
    double ownWeight = 0.7;
    double continentWeight = 0.2;
    double otherWeight = 0.1;
    // Half-width of the noise factor: each donor weight is multiplied by
    // 1 + noise * (u1 + u2 - 1) with u1, u2 uniform on [0, 1), a triangular
    // factor of mean one within [1 - noise, 1 + noise]. Must lie in [0, 1).
    double noise = 0.5;
    // Decimals of the written counts, 0 to 6 (0 writes whole numbers).
    int decimals = 3;
    SimAssignment assignment = SimAssignment::Contiguous;
    SimNameStyle nameStyle = SimNameStyle::Plain;
    // When above 0, the matrix file begins with a "#Cfactor" line of this value.
    double cFactor = 0.0;
};

struct SimResult {
    // matrix[r][c]: copies of recipient r from donor c; the diagonal is 0 and
    // every value is a whole number of 10^-decimals units.
    std::vector<std::vector<double>> matrix;
    std::vector<std::string> names;
    std::vector<int> population;          // planted population of each individual, 0-based
    std::vector<int> continent;           // planted continent of each individual, 0-based
    std::vector<int> populationContinent; // continent of each population
    int decimals = 3;
    double cFactor = 0.0;
};

// What the super-individual file made by writeSuperIndividualFile holds.
// Each chosen continent becomes a fixed ('*') group "*Continent<c>" of its
// first `fixedSize` individuals in row order (all of them when fixedSize is 0
// or less, or above the continent's size). Each chosen population then
// becomes a plain group "Pop<p>" of its first `groupSize` individuals that are
// not already in a fixed group (fewer when fewer are left, none written when
// none are left). Indices are 0-based; groups are written one per line, fixed
// groups first, in the order given.
struct SuperParams {
    std::vector<int> fixedContinents;
    int fixedSize = 3;
    std::vector<int> groupedPopulations;
    int groupSize = 2;
};

// Simulates a matrix; throws TextError when a parameter is out of range.
SimResult simulateCopyMatrix(const SimParams& params);

// Writes the matrix as a comma-separated copy-count matrix file: an optional
// "#Cfactor" line, the header row "RECIPIENT,<names>" and one row per
// individual beginning with its name. Values are written in fixed point with
// at most `decimals` decimals (trailing zeros dropped). Each writer here
// writes through AtomicFileWriter: a file is replaced whole or left as it
// was. Throws TextError when the result is malformed (ragged, negative or
// non-finite values) or the file cannot be written.
void writeMatrixFile(const SimResult& result, const std::string& path);

// Writes a super-individual file for the simulated data as SuperParams
// describes. Throws TextError for an index out of range, an index chosen
// twice, or a file that cannot be written.
void writeSuperIndividualFile(const SimResult& result, const std::string& path, const SuperParams& params);

// Writes the matrix file and, when `superPath` is not empty, the
// super-individual file. Each is written whole beside its target before
// either replaces anything, so a file that cannot be opened or written
// leaves both targets as they were. Throws TextError as the writers above.
void writeSimulatedFiles(const SimResult& result, const std::string& matrixPath, const std::string& superPath,
                         const SuperParams& params);

// The text of the two files, as the writers above write them.
std::string matrixFileText(const SimResult& result);
std::string superIndividualText(const SimResult& result, const SuperParams& params);
