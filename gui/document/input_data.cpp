// Construction, reading the copy data and the two display matrices.
#include "input_data.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <wx/filename.h>

#include "data.h"
#include "document_util.h"
#include "file_lookup.h"
#include "file_text.h"
#include "rng.h"
#include "state.h"
#include "text_error.h"
#include "text_items.h"
#include "tree_builder.h"

namespace {

// Starting values of the range searches: the smallest positive normal double
// for maxima, the largest double for minima.
constexpr double kRangeMaxStart = 2.2250738585072014e-308;
constexpr double kRangeMinStart = 1.7976931348623157e+308;

// A display matrix with the ranges of its rows and columns before rescaling.
struct DisplayMatrix {
    // The ranges come first: they are allocated before `cells` takes over
    // the storage it is given, so that nothing can fail once it has.
    std::vector<double> colMin;
    std::vector<double> colMax;
    std::vector<double> rowMin;
    std::vector<double> rowMax;
    std::vector<std::vector<double>> cells;

    // n x n cells, written over the storage of `reuse` where it has some:
    // a rebuild of a matrix of the same size allocates nothing, which at
    // thousands of rows saves far more than the arithmetic costs, and the
    // old and the new matrix are never held at once. Every cell must then be
    // written by the builder.
    DisplayMatrix(std::size_t n, std::vector<std::vector<double>>&& reuse)
        : colMin(n, kRangeMinStart), colMax(n, kRangeMaxStart), rowMin(n, kRangeMinStart),
          rowMax(n, kRangeMaxStart), cells(std::move(reuse))
    {
        cells.resize(n);
        for (std::vector<double>& row : cells) {
            row.resize(n);
        }
    }
};

void widen(double value, double& max, double& min)
{
    if (value > max) {
        max = value;
    }
    if (value < min) {
        min = value;
    }
}

// value moved from [min, max] onto [lo, hi]. A range that is a single value,
// or that no cell entered (max still below min), sends the value to lo.
double stretch(double value, double min, double max, double lo, double hi)
{
    if (!(max > min)) {
        return lo;
    }
    return (hi - lo) * ((value - min) / (max - min)) + lo;
}

// Stretches the rows and columns of super individuals (count not 1) onto the
// range that the ordinary individuals span, or onto lo / hi where those are
// above 0; cells between two super individuals become 0. When neither an
// ordinary individual nor a fixed end gives a target range, that direction
// is left as it is.
void rescaleContinents(DisplayMatrix& m, const std::vector<int>& counts, double lo, double hi)
{
    const std::size_t n = counts.size();
    double colHi = kRangeMaxStart;
    double colLo = kRangeMinStart;
    double rowHi = kRangeMaxStart;
    double rowLo = kRangeMinStart;
    std::vector<std::size_t> superRows;
    for (std::size_t k = 0; k < n; ++k) {
        if (counts[k] == 1) {
            if (m.colMax[k] > colHi)
                colHi = m.colMax[k];
            if (m.colMin[k] < colLo)
                colLo = m.colMin[k];
            if (m.rowMax[k] > rowHi)
                rowHi = m.rowMax[k];
            if (m.rowMin[k] < rowLo)
                rowLo = m.rowMin[k];
        } else {
            superRows.push_back(k);
        }
    }
    if (lo > 0) {
        colLo = lo;
        rowLo = lo;
    }
    if (hi > 0) {
        colHi = hi;
        rowHi = hi;
    }
    const bool stretchColumns = colHi >= colLo;
    const bool stretchRows = rowHi >= rowLo;

    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double>& row = m.cells[i];
        if (counts[i] == 1) {
            // Only the columns of super individuals change in this row.
            if (stretchColumns) {
                for (std::size_t j : superRows) {
                    row[j] = stretch(row[j], m.colMin[j], m.colMax[j], colLo, colHi);
                }
            }
            continue;
        }
        for (std::size_t j = 0; j < n; ++j) {
            if (counts[j] != 1) {
                row[j] = 0.0;
                continue;
            }
            if (stretchRows) {
                row[j] = stretch(row[j], m.rowMin[i], m.rowMax[i], rowLo, rowHi);
            }
        }
    }
}

std::vector<int> rowCounts(const Data& data)
{
    const int n = static_cast<int>(data.copyMatrix.size());
    std::vector<int> counts(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        counts[static_cast<std::size_t>(i)] = data.getCount(i);
    }
    return counts;
}

std::vector<bool> rowFlags(const Data& data)
{
    const int n = static_cast<int>(data.copyMatrix.size());
    std::vector<bool> flags(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        flags[static_cast<std::size_t>(i)] = data.isSet(i);
    }
    return flags;
}

// The individual display matrix of `data`, built over the storage of
// `reuse` (see DisplayMatrix). The data are checked before `reuse` is
// touched, so a failure leaves it as it was.
DisplayMatrix buildIndMatrix(const Data& data, double lo, double hi, std::vector<std::vector<double>>& reuse)
{
    const std::vector<std::vector<double>>& x = data.copyMatrix;
    const std::size_t n = x.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (x[i].size() != n) {
            throw TextError("Copy matrix is not square");
        }
    }
    const std::vector<int> counts = rowCounts(data);
    const std::vector<bool> flags = rowFlags(data);
    DisplayMatrix m(n, std::move(reuse));
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<double>& row = m.cells[i];
        const double ci = counts[i];
        for (std::size_t j = 0; j < n; ++j) {
            if (i == j) {
                row[i] = counts[i] > 1 ? x[i][i] / ci / (ci - 1.0) : 0.0;
                continue;
            }
            row[j] = x[i][j] / static_cast<double>(counts[j]) / ci;
            if (!(flags[i] && flags[j])) {
                widen(row[j], m.colMax[j], m.colMin[j]);
                widen(row[j], m.rowMax[i], m.rowMin[i]);
            }
        }
    }
    rescaleContinents(m, counts, lo, hi);
    return m;
}

// Whether a sample of the rows of `old` describes the rows of `fresh` too:
// the same individuals in the same order, known by their names and their
// number of individuals per row.
bool sameRows(const Data* old, const Data& fresh)
{
    if (old == nullptr || old->copyMatrix.size() != fresh.copyMatrix.size()) {
        return false;
    }
    const int n = static_cast<int>(fresh.copyMatrix.size());
    for (int i = 0; i < n; ++i) {
        if (old->getName(i) != fresh.getName(i) || old->getCount(i) != fresh.getCount(i)) {
            return false;
        }
    }
    return true;
}

// The own names of the rows of `data` (none without data), decoded as the
// names shown are.
std::vector<std::string> ownNames(const Data* data)
{
    std::vector<std::string> names;
    if (data == nullptr) {
        return names;
    }
    const int n = static_cast<int>(data->copyMatrix.size());
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        names.push_back(fromFileText(data->getName(i)).utf8_string());
    }
    return names;
}

} // namespace

InputData::InputData()
{
    initRng(false);
}

InputData::~InputData() = default;

wxString InputData::copyPath() const
{
    return joinFilePath(copydir, copyfile);
}

wxString InputData::fixedPath() const
{
    return joinFilePath(fixeddir, fixedfile);
}

wxString InputData::mcmcPath() const
{
    return joinFilePath(mcmcdir, mcmcfile);
}

wxString InputData::treePath() const
{
    return joinFilePath(treedir, treefile);
}

// ---- File boxes -------------------------------------------------------------

namespace {

constexpr InputData::Piece kBoxes[] = {InputData::Piece::data, InputData::Piece::superIndividuals,
                                       InputData::Piece::sample, InputData::Piece::tree};

std::size_t boxIndex(InputData::Piece box)
{
    switch (box) {
    case InputData::Piece::data:
        return 0;
    case InputData::Piece::superIndividuals:
        return 1;
    case InputData::Piece::sample:
        return 2;
    case InputData::Piece::tree:
        return 3;
    default:
        throw TextError("A data set has no file box for that piece");
    }
}

// What a piece is called where a write is refused over its file.
std::string pieceText(InputData::Piece piece)
{
    switch (piece) {
    case InputData::Piece::data:
        return "copy-count data";
    case InputData::Piece::superIndividuals:
        return "super-individual groups";
    case InputData::Piece::sample:
        return "MCMC sample";
    case InputData::Piece::tree:
        return "tree";
    default:
        return "data";
    }
}

} // namespace

wxString& InputData::boxDir(Piece box)
{
    return const_cast<wxString&>(static_cast<const InputData*>(this)->boxDir(box));
}

wxString& InputData::boxFile(Piece box)
{
    return const_cast<wxString&>(static_cast<const InputData*>(this)->boxFile(box));
}

const wxString& InputData::boxDir(Piece box) const
{
    const wxString* dirs[] = {&copydir, &fixeddir, &mcmcdir, &treedir};
    return *dirs[boxIndex(box)];
}

const wxString& InputData::boxFile(Piece box) const
{
    const wxString* files[] = {&copyfile, &fixedfile, &mcmcfile, &treefile};
    return *files[boxIndex(box)];
}

const SettledName* InputData::settlement(Piece box) const
{
    const std::optional<SettledName>& settled = settled_[boxIndex(box)];
    // A name chosen or typed since stands as it is.
    if (!settled || settled->settled.dir != boxDir(box) || settled->settled.file != boxFile(box)) {
        return nullptr;
    }
    return &*settled;
}

void InputData::settleNames()
{
    // From the names the boxes hold now alone: what an earlier session gave
    // a box means nothing to this one.
    std::vector<FileSource> given;
    for (Piece box : kBoxes) {
        given.push_back(FileSource{boxDir(box), boxFile(box)});
    }
    const std::vector<SettledName> names = settleStoredNames(given, lookupFolder);
    for (std::size_t i = 0; i < names.size(); ++i) {
        const Piece box = kBoxes[i];
        boxDir(box) = names[i].settled.dir;
        boxFile(box) = names[i].settled.file;
        settled_[i] = names[i];
    }
}

wxString InputData::filePath(Piece box) const
{
    return joinFilePath(boxDir(box), boxFile(box));
}

wxString InputData::pathToRead(Piece box) const
{
    const wxString path = filePath(box);
    if (const SettledName* settled = settlement(box); settled && settled->foundBeside()) {
        const wxString given = joinFilePath(settled->given.dir, settled->given.file);
        const char* where = wxFileName(given).IsAbsolute() ? "not found: "
                            : isSessionRelative(given)     ? "not found in the session's folder: "
                                                           : "not found in the working folder: ";
        std::cout << where << textitems::pathText(given.utf8_string()) << "; reading "
                  << textitems::pathText(path.utf8_string()) << " beside the session file" << std::endl;
    }
    return path;
}

wxString InputData::givenPath(Piece box) const
{
    const SettledName* settled = settlement(box);
    return settled ? joinFilePath(settled->given.dir, settled->given.file) : filePath(box);
}

FileSource InputData::boxSource(Piece box, const wxString& read) const
{
    return FileSource{boxDir(box), boxFile(box), read};
}

bool InputData::mayReplaceFile(Piece writing) const
{
    return fileguard::mayReplace(filePath(writing), fileguard::Write{this, writing});
}

wxString InputData::dataFileOnShow() const
{
    if (copySource) {
        return fileOf(copySource->matrix);
    }
    return copyData ? fromFileName(copyData->fileName) : wxString();
}

std::vector<std::string> InputData::unstorableHeaderNames(Header header) const
{
    if (!copyData || (header == Header::treeOnShow && !tree)) {
        return {};
    }
    // A sample names its data from its own folder; a tree names its data
    // and its sample as they are.
    if (header == Header::newSample) {
        return unstorableNames({dataFileOnShow()}, folderOf(filePath(Piece::sample)));
    }
    const wxString sample =
        header == Header::newTree ? mcmcfile : fromFileText(treeOrigin_.mcmcFile.value_or(""));
    std::vector<std::string> names;
    for (const wxString& name : {fromFileName(copyData->fileName), sample}) {
        if (holdsLineBreak(name)) {
            names.push_back(name.utf8_string());
        }
    }
    return names;
}

void InputData::takeNamesOf(const InputData& other)
{
    for (Piece box : kBoxes) {
        boxDir(box) = other.boxDir(box);
        boxFile(box) = other.boxFile(box);
        settled_[boxIndex(box)] = other.settled_[boxIndex(box)];
    }
    usefixed = other.usefixed;
}

CopySource InputData::chosenCopyFiles() const
{
    return CopySource{
        boxSource(Piece::data), copyskip, copyxhead, copyyhead, usefixed, boxSource(Piece::superIndividuals)};
}

FileSource InputData::boxToSave(Piece box) const
{
    return boxFile(box).empty() ? FileSource() : boxSource(box);
}

CopySource InputData::copyFilesToSave() const
{
    CopySource chosen = chosenCopyFiles();
    chosen.matrix = boxToSave(Piece::data);
    chosen.fixed = boxToSave(Piece::superIndividuals);
    if (!copyData || !copySource) {
        return chosen;
    }
    CopySource read = *copySource;
    // A super-individual file that was not applied is no part of the data.
    if (!read.usefixed) {
        read.fixed = chosen.fixed;
    }
    return read;
}

std::vector<FileInUse> InputData::filesInUse() const
{
    std::vector<FileInUse> files;
    const auto add = [&](const wxString& path, Piece piece) {
        files.push_back(
            FileInUse{path, piece, pieceText(piece) + " shown for the " + dataSetName + " data set"});
    };
    if (copyData && copySource) {
        add(copySource->matrix.read, Piece::data);
        if (copySource->usefixed) {
            add(copySource->fixed.read, Piece::superIndividuals);
        }
    }
    if (sampleOnShow()) {
        add(mcmcSource->read, Piece::sample);
    }
    if (tree && treeSource) {
        add(treeSource->read, Piece::tree);
    }
    return files;
}

FileSource InputData::mcmcFileToSave() const
{
    if (sampleOnShow()) {
        return *mcmcSource;
    }
    return boxToSave(Piece::sample);
}

FileSource InputData::treeFileToSave() const
{
    if (tree && treeSource) {
        return *treeSource;
    }
    return boxToSave(Piece::tree);
}

wxString InputData::locate(const wxString& path) const
{
    return fileOfStoredName(path, lookupFolder);
}

int InputData::numCopyRows() const
{
    return copyData ? static_cast<int>(copyData->copyMatrix.size()) : 0;
}

bool InputData::readCopyData()
{
    const wxString path = pathToRead(Piece::data);
    // The file being read, named when memory runs out.
    wxString reading = path;
    wxString superPath;
    try {
        std::cout << "reading copy data: " << textitems::pathText(path.utf8_string()) << std::endl;
        auto data = std::make_unique<Data>(toFileName(path), copyskip, copyyhead, copyxhead);
        if (usefixed) {
            superPath = pathToRead(Piece::superIndividuals);
            reading = superPath;
            std::cout << "reading fixed file: " << textitems::pathText(superPath.utf8_string()) << std::endl;
            data->readSuperIndividualFile(toFileName(superPath));
            reading = path;
        }
        std::cout << "success..." << std::endl;

        // Everything derived from the new rows is built before anything of the
        // document changes, so a failure leaves the old data in force.
        const int n = static_cast<int>(data->copyMatrix.size());
        std::vector<int> order(static_cast<std::size_t>(n));
        std::vector<wxString> names;
        names.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            order[static_cast<std::size_t>(i)] = i;
            names.push_back(fromFileText(data->getName(i)));
        }
        // The new display matrix is built over the storage of the old one
        // when they have the same size (a file read again): nothing can fail
        // after the build, so the old matrix is not needed any more, and at
        // thousands of rows a second one would be the largest thing the
        // document ever held. A session loading over the same data has let
        // go of the old matrix already; the storage kept from it serves.
        const bool sameSize =
            indMatrix.size() == static_cast<std::size_t>(n) &&
            std::all_of(indMatrix.begin(), indMatrix.end(), [n](const std::vector<double>& row) {
                return row.size() == static_cast<std::size_t>(n);
            });
        std::vector<std::vector<double>> fresh =
            sameSize ? std::vector<std::vector<double>>() : spares_.take(static_cast<std::size_t>(n));
        DisplayMatrix ind = buildIndMatrix(*data, -1.0, -1.0, sameSize ? indMatrix : fresh);

        // What is kept per row follows its individual: each new row takes
        // the entries of the row of its own name before, a new row none.
        const std::vector<int> rowBefore = pairByName(ownNames(copyData.get()), ownNames(data.get()));
        std::vector<int> carriedIndex = carriedRows(classificationindex, rowBefore, -1);

        // A sample is of the rows it was run on: it stays only while the
        // new data have the same rows, so that its cells never appear under
        // other names and a saved session never names a sample that cannot
        // be read back. Traces go with it.
        if (!sameRows(copyData.get(), *data)) {
            if (!pairwiseCoincidence.empty()) {
                std::cout << "The MCMC sample does not fit the new data and is no longer shown." << std::endl;
            }
            clearPairwiseCoincidence();
        }
        if (tree || state) {
            clearTreeAndPopulations();
        }
        if (!classificationindex.empty()) {
            classificationindex = std::move(carriedIndex);
        }
        copyData = std::move(data);
        copySource = chosenCopyFiles();
        copySource->matrix.read = absolutePath(path);
        if (usefixed) {
            copySource->fixed.read = absolutePath(superPath);
        }
        ++readCount;
        naturalOrder = std::move(order);
        indnames = std::move(names);
        indMatrix = std::move(ind.cells);
        indColMin = std::move(ind.colMin);
        indColMax = std::move(ind.colMax);
        indRowMin = std::move(ind.rowMin);
        indRowMax = std::move(ind.rowMax);
        // Built as makeIndMatrix(-1, -1) builds it.
        indStamp_ = MatrixStamp{true, indMatrixInputs(-1.0, -1.0), indMatrixCells()};
        if (rowsReplaced) {
            rowsReplaced(rowBefore);
        }
        return true;
    } catch (const std::bad_alloc&) {
        // What the read had built is released by now, so there is room
        // for the message.
        std::cerr << "not enough memory to read " << textitems::pathText(reading.utf8_string()) << std::endl;
        return false;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
}

void InputData::clearCopyData()
{
    copyData.reset();
    copySource.reset();
    indnames.clear();
    // Swapped out, not cleared, so that the storage goes too (or is kept
    // for the next matrices while a session loads).
    spares_.release(indMatrix);
    spares_.release(popMatrix);
}

void InputData::clearPairwiseCoincidence()
{
    spares_.release(pairwiseCoincidence);
    mcmcSource.reset();
    mcmcDataFileName.clear();
    clearTraces();
}

bool InputData::sampleOnShow() const
{
    return !pairwiseCoincidence.empty() && mcmcSource.has_value();
}

void InputData::keepMatrixStorage(bool on)
{
    spares_.setKeeping(on);
}

void InputData::makeIndMatrix(double lo, double hi)
{
    if (!copyData) {
        return;
    }
    const std::uint64_t inputs = indMatrixInputs(lo, hi);
    if (indStamp_.valid && indStamp_.inputs == inputs && indStamp_.cells == indMatrixCells()) {
        return; // built from these inputs, and left as built
    }
    DisplayMatrix ind = buildIndMatrix(*copyData, lo, hi, indMatrix);
    indMatrix = std::move(ind.cells);
    indColMin = std::move(ind.colMin);
    indColMax = std::move(ind.colMax);
    indRowMin = std::move(ind.rowMin);
    indRowMax = std::move(ind.rowMax);
    indStamp_ = MatrixStamp{true, inputs, indMatrixCells()};
}

void InputData::makePopMatrix(double lo, double hi)
{
    if (!copyData || !state || popAverages.empty()) {
        return;
    }
    const int n = numCopyRows();
    const int k = state->numPops();
    // The inputs must describe the same rows and populations; otherwise
    // there is nothing to build from, as without them.
    if (state->numInds() != n || popAverages.size() < static_cast<std::size_t>(k)) {
        return;
    }
    for (int p = 0; p < k; ++p) {
        if (popAverages[static_cast<std::size_t>(p)].size() < static_cast<std::size_t>(k)) {
            return;
        }
    }
    const std::uint64_t inputs = popMatrixInputs(lo, hi);
    if (popStamp_.valid && popStamp_.inputs == inputs && popStamp_.cells == popMatrixCells()) {
        return; // built from these inputs, and left as built
    }
    const std::vector<int> counts = rowCounts(*copyData);
    const std::vector<bool> flags = rowFlags(*copyData);

    // Population of each row, and whether each population is made of
    // ordinary individuals only (as many member rows as individuals).
    std::vector<char> plain(static_cast<std::size_t>(k));
    for (int p = 0; p < k; ++p) {
        plain[static_cast<std::size_t>(p)] =
            static_cast<int>(state->members(p).size()) == state->popSize()[static_cast<std::size_t>(p)];
    }
    const std::vector<int>& pop = state->indPop();

    DisplayMatrix m(static_cast<std::size_t>(n),
                    popMatrix.empty() ? spares_.take(static_cast<std::size_t>(n)) : std::move(popMatrix));
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        const std::size_t popI = static_cast<std::size_t>(pop[i]);
        const std::vector<double>& averages = popAverages[popI];
        const bool rowPlain = plain[popI] != 0;
        std::vector<double>& row = m.cells[i];
        for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j) {
            row[j] = averages[static_cast<std::size_t>(pop[j])];
            if (i == j || (flags[i] && flags[j])) {
                continue;
            }
            if (rowPlain) {
                widen(row[j], m.colMax[j], m.colMin[j]);
            }
            if (plain[static_cast<std::size_t>(pop[j])] != 0) {
                widen(row[j], m.rowMax[i], m.rowMin[i]);
            }
        }
    }
    rescaleContinents(m, counts, lo, hi);
    popMatrix = std::move(m.cells);
    popColMin = std::move(m.colMin);
    popColMax = std::move(m.colMax);
    popRowMin = std::move(m.rowMin);
    popRowMax = std::move(m.rowMax);
    popStamp_ = MatrixStamp{true, inputs, popMatrixCells()};
}

void InputData::clearTreeAndPopulations()
{
    tree.reset();
    treeSource.reset();
    state.reset();
    treeIndOrder.clear();
    popDisplayOrder.clear();
    poporder.clear();
    popNodes.clear();
    popMembers.clear();
    popnames.clear();
    displaylabels.clear();
    continentPops.clear();
    popAverages.clear();
    spares_.release(popMatrix);
    popColMin.clear();
    popColMax.clear();
    popRowMin.clear();
    popRowMax.clear();
}
