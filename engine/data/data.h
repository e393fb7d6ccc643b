#pragma once
// Copy-count data of one data set: a square matrix whose entry (r, c) is how
// much of recipient individual r is copied from donor individual c, with the
// row names, row sums, the number of individuals behind each row, the flags
// of fixed super individuals, the matrix total and the c factor.
//
// Built once from a copy-count matrix file (or from a matrix in memory); a
// super-individual file may then merge groups of rows into single rows. The
// fields are public because the clustering state, the tree builder, the
// summaries and the data-set document read them directly. The number of rows
// is the size of `copyMatrix`; `numRows` counts individuals.
//
// Every failure is thrown as a TextError; a constructor that throws leaves no
// object, and a super-individual file that fails leaves the data unchanged.
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

class Data {
  public:
    // Reads a copy-count matrix file (a leading byte-order mark and any line
    // ends taken, see file_text_rules.h). Each name is stored decoded: valid
    // UTF-8 as it is, otherwise Latin-1. `skipLines` leading lines are not
    // read as data ("#Cfactor" lines among them still count); `hasHeaderRow` makes
    // the first line read as data the header row; `hasNameColumn` makes every
    // row, and the header row, begin with a name. Throws TextError when the
    // file is not an ordinary file (requireOrdinaryFile, before it is
    // opened), cannot be opened, holds no data row or holds invalid data
    // (after the mismatch or consistency report and the ".testdata" dump
    // where those apply).
    Data(const std::string& fileName, int skipLines, bool hasHeaderRow, bool hasNameColumn);

    // Builds the data from a matrix and column names. The matrix must be
    // square with finite, non-negative entries and the row names must be
    // writable; otherwise the consistency report is made and "Data error"
    // thrown, or another TextError names the fault. Counts are 1, flags
    // false, the c factor -1.0 and `fileName` empty.
    Data(const std::vector<std::vector<double>>& copyMatrix, const std::vector<std::string>& names);

    // A copy carries everything except `fileName`, which is empty.
    Data(const Data& other);
    Data& operator=(const Data& other);
    Data(Data&& other) = default;
    Data& operator=(Data&& other) = default;
    ~Data() = default;

    // Individuals behind row i; throws "Invalid individual count requested!"
    // for i outside the rows.
    int getCount(int i) const;

    // Name of row (or column) i: `names[i]` when there is one, otherwise i in
    // decimal ("7", "-1"). Never throws.
    std::string getName(int i) const;

    // Whether row i stands for a fixed ('*') group; false for i out of range.
    bool isSet(int i) const;

    // True when every row holds `expectedLength` values (`numRows` when
    // negative). Otherwise prints the inconsistency report for the first
    // offending row, writes the dump to `fileName` + ".testdata" (see
    // writeDiagnosticDump) and returns false.
    bool checkConsistency(int expectedLength) const;

    // Writes the data dump: a "NAME, ..." line, then one line per row with
    // its name and values, in the default number format (six significant
    // digits). Writes nothing for a matrix without rows.
    void writeMatrix(std::ostream& out) const;

    // Writes the dump into the file `name`, replacing it whole. Returns
    // false, with an earlier file as it was, when the file cannot be
    // created or written.
    bool writeMatrixFile(const std::string& name) const;

    // Sets `cFactor` from a line beginning with "#Cfactor": the decimal value
    // after the line's first ',', TAB or blank (leading blanks skipped), 0.0
    // when none follows or when it is beyond the range of double. Throws
    // TextError when the line has no separator.
    // Leaves `cFactor` alone for a line that does not begin with "#Cfactor".
    void readCfactorLine(const std::string& line);

    // Reads one line: the text up to the next LF (consumed, not kept), with a
    // CR right before it dropped. At the end of the stream `line` is left
    // unchanged and the stream reports failure.
    static std::istream& getLineNoCR(std::istream& in, std::string& line);

    // Applies a super-individual file: refuses a name that is not an
    // ordinary file before opening it (requireOrdinaryFile), and throws
    // "Invalid super individual file!" when it cannot be opened; "#Cfactor"
    // lines set the c factor.
    // Blank lines are skipped, a line whose first character other than
    // blanks is '#' is a comment, and a '#' that begins a group's name text
    // starts a comment to the end of its line ('#' inside a name is kept).
    // The rest is joined and handled as by readSuperIndividualText, and
    // refused when it holds no group. A leading byte-order mark and any line
    // ends are taken (see file_text_rules.h). All or nothing: on any failure
    // the data, c factor included, are left as they were.
    void readSuperIndividualFile(const std::string& superFileName);

    // Fills up missing names with row numbers, then merges each group of the
    // text "name(member,member,...)name(...)..." in order (blanks, TABs and
    // '"' ignored; a leading '*' marks a fixed group; unnamed groups become
    // "Group0", "Group1", ...). Group and member names are decoded as the
    // names of the matrix file are. All or nothing: throws TextError and
    // leaves the data unchanged when any group fails.
    void readSuperIndividualText(const std::string& text);

    // Merges the given rows (distinct, in range, at least one) into the row
    // of the smallest index, named `groupName` without a leading '*'; a
    // leading '*' flags the row and counts it in `numStarGroups`. Row and
    // column sums follow the members; `numRows` and `totalCopies` stay.
    // Throws TextError, changing nothing, for invalid rows or a group name
    // with characters that names may not hold.
    void mergeSuperIndividual(const std::string& groupName, std::vector<int> memberRows);

    // The first row r in 0..size of `copyMatrix` - 1 whose getName(r) equals
    // `name`, or -1. Uses an index kept by the constructors and merges; call
    // rebuildNameIndex() after changing `names` or the rows directly.
    int findRow(const std::string& name) const;
    void rebuildNameIndex();

    // The rows' names as a message lists the names an unknown name could be
    // ("Options are: ..."): the first textitems::kListedItems names, each
    // as a message shows it and followed by a blank, then "and N more" and
    // a blank when there are more rows.
    std::string optionsText() const;

    int numRows = 0;                             // individuals; the sum of indCounts
    std::vector<std::vector<double>> copyMatrix; // (recipient, donor) copies; square
    std::vector<std::string> names;              // column names from the header row(s)
    std::vector<double> rowSums;                 // per row
    std::vector<int> indCounts;                  // individuals behind each row
    std::vector<bool> starFlags;                 // row of a merged fixed ('*') group
    double totalCopies = 0.0;                    // sum of rowSums
    double cFactor = -1.0;                       // from a "#Cfactor" line; -1.0 when none
    int numStarGroups = 0;                       // fixed groups merged
    std::string fileName;                        // matrix file read; empty in a copy

  private:
    void readMatrixStream(std::istream& in, int skipLines, bool hasHeaderRow, bool hasNameColumn);
    // Writes the dump of the data read to `fileName` + ".testdata" when no
    // file, folder or link of that name exists (an existing one is never
    // replaced: AtomicFileWriter::openNew). Returns the console line that
    // says where the dump went or why it was not written.
    std::string writeDiagnosticDump() const;
    // Prints the name mismatch report for the row at `position` (the line
    // count less the skipped lines), writes the dump and throws "Data error".
    [[noreturn]] void reportNameMismatch(long long position, const std::string& rowName,
                                         const std::string& columnName) const;
    // Refuses, naming every offending row, names that would break the files
    // the program writes and names that stand on more than one row (a sample
    // of such data could never be read back).
    void checkNames() const;
    void computeRowSums();
    void computeTotals(); // counts, flags and total from the row sums
    int mergeGroups(const std::string& text);
    void mergeRows(const std::string& groupName, std::vector<int> memberRows, std::vector<bool>* mergedRows);
    int lookupMember(const std::string& member) const;
    void fillUpNames();

    // Row of each name among rows 0..indexedRows-1 (the first row of a name
    // that repeats), and the row count the index was built for.
    std::unordered_map<std::string, int> nameIndex;
    std::size_t indexedRows = 0;
};
