// Reading the data-set blocks of the session file: opening the reader, the
// values keys with the reloads they ask for, the views and menus, and the
// first data set's lists.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data.h"
#include "document_util.h"
#include "file_identity.h"
#include "file_text.h"
#include "input_data.h"
#include "main_window_ids.h"
#include "name_rules.h"
#include "progress.h"
#include "session_rules.h"
#include "session_window.h"
#include "settings_metafile.h"
#include "side_panel_options.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// One progress step of a block: a `parts`-th of the way that is left.
void step(Progress* progress, int& at, int to, double parts)
{
    if (!progress) {
        return;
    }
    at = static_cast<int>(at + (to - at) / parts);
    progress->update(at);
}

// "1 row", "2 rows".
std::string counted(std::size_t n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// Whether a list of names read with splitNameList names `count` things; a
// single empty name is written as an empty text.
bool namesFit(const std::vector<std::string>& items, std::size_t count)
{
    return items.size() == count || (items.empty() && count == 1);
}

// Why a list of names read with splitNameList does not fit because of a
// name no editor would take and the data reader would not read as a row's
// name (isStorableName: one holding '<' or a control character, which a
// hand-edited file may give as a reference); empty when every name may
// stand. `what` is how the load's line speaks of a name of the list ("an
// individual"), `kept` what is shown instead.
std::string unstorableNameMisfit(const std::vector<std::string>& items, const std::string& what,
                                 const std::string& kept)
{
    for (const std::string& item : items) {
        const wxString name = fromFileText(item);
        if (!isStorableName(name)) {
            return "The session names " + what + " " + textitems::quoted(name.utf8_string()) +
                   ", and a name cannot hold '<' or a control character: " + kept;
        }
    }
    return std::string();
}

// How the load's lines speak of a per-row list that does not fit.
struct RowList {
    const char* verb; // "The session names 6 individuals"
    const char* kept; // what is shown instead
};
const RowList kNamesList{"names", "its own names are shown."};
const RowList kClassesList{"classifies", "the session's classification is not applied."};
const RowList kColoursList{"colours", "the session's classification colours are not applied."};

// Why a per-row list of `count` entries cannot be put on the rows of the
// data of `d` as `pairing` places them; empty when it can.
std::string rowListMisfit(const InputData& d, const RowList& list, std::size_t count,
                          const sessionrules::RowPairing& pairing)
{
    using Fit = sessionrules::RowPairing::Fit;
    const std::size_t rows = d.copyData->copyMatrix.size();
    const std::string data = "the data file " + d.filePath(InputData::Piece::data).utf8_string();
    const std::string kept = std::string(": ") + list.kept;
    if (count != rows || pairing.fit == Fit::countDiffers) {
        std::string rowsText = counted(rows, "row");
        // Super-individual groups make one row of several of the file's.
        const auto fileRows = static_cast<std::size_t>(d.copyData->numRows);
        if (fileRows != rows) {
            rowsText += " after super-individual grouping (" + std::to_string(fileRows) + " in the file)";
        }
        // The list's own count when it is off; otherwise the own names the
        // session keeps of its rows are.
        const std::string saved =
            count != rows ? std::string("The session ") + list.verb + " " + counted(count, "individual")
                          : "The session holds the own names of " + counted(pairing.savedRows, "individual");
        return saved + "; " + data + " has " + rowsText + kept;
    }
    switch (pairing.fit) {
    case Fit::nameMissing:
        return "The session's individual " + textitems::quoted(pairing.name) + " is not in " + data + kept;
    case Fit::nameRepeated:
        return "The session's individual " + textitems::quoted(pairing.name) + " is given " +
               (pairing.given == 2 ? std::string("twice") : std::to_string(pairing.given) + " times") + "; " +
               data + " has it on " + counted(pairing.held, "row") + kept;
    case Fit::rowsMoved:
        return "Row " + std::to_string(pairing.row + 1) + " of the session is named " +
               textitems::quoted(pairing.name) + ", the own name of another row of " + data +
               " (its rows have moved)" + kept;
    case Fit::paired:
    case Fit::countDiffers:
        break;
    }
    return std::string();
}

// The entries of saved row j put on data row rowOf[j]; rows no saved row
// names keep `none`.
template <class T>
std::vector<T> onDataRows(const std::vector<T>& saved, const std::vector<int>& rowOf, T none)
{
    std::vector<T> placed(rowOf.size(), none);
    for (std::size_t j = 0; j < saved.size() && j < rowOf.size(); ++j) {
        placed[static_cast<std::size_t>(rowOf[j])] = saved[j];
    }
    return placed;
}

// Why the ordinary file `name`, which the session reader could not open or
// read, cannot be read: what the system says of it; nothing when it does not
// exist.
std::optional<std::string> whyUnreadable(const std::string& name)
{
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    int failure = errno;
    if (file != nullptr) {
        char first = 0;
        errno = 0;
        const bool read = std::fread(&first, 1, 1, file) == 1 || std::feof(file) != 0;
        failure = read ? 0 : errno;
        std::fclose(file);
    } else if (failure == ENOENT || failure == ENOTDIR) {
        return std::nullopt;
    }
    // A file that reads at its start failed further on, for no reason the
    // system names here.
    return failure != 0 ? systemReason(failure) : std::string("it cannot be read");
}

} // namespace

int SettingsMetafile::toInt(const std::string& text)
{
    return sessionrules::toInt(text);
}

bool SettingsMetafile::openForReading()
{
    return openReader() == Opening::opened;
}

SettingsMetafile::Opening SettingsMetafile::openReader()
{
    reader.reset();
    unreadableWhy_.clear();
    const std::string name = toFileName(fullPath());
    // A folder, a named pipe, a device or a socket is told what it is before
    // anything opens it: a pipe would wait for a writer, and a device such
    // as /dev/zero never ends.
    if (std::optional<std::string> kind = whyNotOrdinaryFile(name)) {
        unreadableWhy_ = std::move(*kind);
        return Opening::unreadable;
    }
    long long root = -1;
    bool failed = false;
    // A file may open and still fail to read: both are guarded alike.
    try {
        reader = std::make_unique<TagFileReader>(name);
        root = reader->findTag("<kvgui_settings>");
    } catch (const std::exception&) {
        if (!reader) {
            std::cerr << "Error opening file!" << std::endl << std::endl;
        }
        failed = true;
    }
    if (root >= 0) {
        mode = 2;
        return Opening::opened;
    }
    reader.reset();
    if (failed) {
        const std::optional<std::string> why = whyUnreadable(name);
        if (!why) {
            return Opening::noFile;
        }
        unreadableWhy_ = *why;
        return Opening::unreadable;
    }
    return wxFileName::FileExists(fullPath()) ? Opening::noSession : Opening::noFile;
}

void SettingsMetafile::closeReader()
{
    reader.reset();
    mode = 0;
}

void SettingsMetafile::readValuesBlock(const std::function<void(int)>& valuesLoaded, int which,
                                       Progress* progress, int from, int to)
{
    if (mode != 2 || !reader) {
        return;
    }
    InputData* doc = secondary;
    std::string tag = "<values2>";
    if (which == 0) {
        mainWindow->newSession();
        doc = primary;
        tag = "<values>";
    }
    // Without the block's line every key of the block is missing: a
    // session without its second block (or cut short after the first)
    // leaves the second data set as it is rather than loading the first
    // data set's files into it again.
    const long long here = reader->position();
    const long long block = reader->findTag(tag);
    if (block < 0) {
        reader->clearState();
        reader->moveTo(here);
    } else {
        // The block's names are looked up from this session's folder.
        doc->lookupFolder = sessionFolder();
    }
    step(progress, from, to, 20);
    readValues(block, doc, progress, from, to);
    if (valuesLoaded) {
        valuesLoaded(which == 0 ? 0 : 1);
    }

    if (which == 0) {
        readFirstBlockViews(block);
        step(progress, from, to, 20);
        readIndNames(block);
        step(progress, from, to, 20);
        readPopNames(block);
        step(progress, from, to, 20);
        readPopOrder(block);
        step(progress, from, to, 20);
        readDisplayLabels(block);
        step(progress, from, to, 20);
        readClassification(block);
        step(progress, from, to, 20);
        readClassificationColours(block);
        step(progress, from, to, 20);
    } else {
        if (block >= 0 && !doc->copyfile.empty()) {
            mainWindow->keepSecondDataSetNames();
        }
        readSecondBlockViews(block, progress, from, to);
    }
}

long long SettingsMetafile::readValues(long long block, InputData* doc, Progress* progress, int from, int to)
{
    InputData& d = *doc;
    SessionWindow& w = *mainWindow;
    // Keys stored into the document as they are read.
    const std::pair<const char*, std::function<void(const std::string&)>> stored[] = {
        {"copyfile", [&](const std::string& v) { d.copyfile = pathOfHeaderName(v); }},
        {"copydir", [&](const std::string& v) { d.copydir = pathOfHeaderName(v); }},
        {"copyskip", [&](const std::string& v) { d.copyskip = toInt(v); }},
        {"copyxhead", [&](const std::string& v) { d.copyxhead = sessionrules::flagOf("copyxhead", v); }},
        {"copyyhead", [&](const std::string& v) { d.copyyhead = sessionrules::flagOf("copyyhead", v); }},
        {"usefixed", [&](const std::string& v) { d.usefixed = sessionrules::flagOf("usefixed", v); }},
        {"fixedfile", [&](const std::string& v) { d.fixedfile = pathOfHeaderName(v); }},
        {"fixeddir", [&](const std::string& v) { d.fixeddir = pathOfHeaderName(v); }},
        {"mcmcfile", [&](const std::string& v) { d.mcmcfile = pathOfHeaderName(v); }},
        {"mcmcdir", [&](const std::string& v) { d.mcmcdir = pathOfHeaderName(v); }},
        {"mcmcburnin", [&](const std::string& v) { d.mcmcburnin = toInt(v); }},
        {"mcmcrunlength", [&](const std::string& v) { d.mcmcrunlength = toInt(v); }},
        {"mcmcskip", [&](const std::string& v) { d.mcmcskip = toInt(v); }},
        {"treefile", [&](const std::string& v) { d.treefile = pathOfHeaderName(v); }},
        {"treedir", [&](const std::string& v) { d.treedir = pathOfHeaderName(v); }},
        {"treehillclimbsteps", [&](const std::string& v) { d.treehillclimbsteps = toInt(v); }},
        {"treetestmax", [&](const std::string& v) { d.treetestmax = toInt(v); }},
        {"treetype", [&](const std::string& v) { d.treetype = toInt(v); }},
    };
    for (const auto& [key, apply] : stored) {
        const std::string name = key;
        guardedKey([&] { apply(value(name, block)); });
        step(progress, from, to, 21);
    }
    // Each box given a name now stands for the file its reads and writes
    // take, whether its piece is read or not; a data set without a block
    // keeps its boxes as they were.
    if (block >= 0) {
        d.settleNames();
    }

    const std::pair<const char*, std::function<void(const std::string&)>> reads[] = {
        // The copy data are read with the names and switches just loaded.
        {"usingcopymat",
         [&](const std::string& v) {
             if (!sessionrules::flagOf("usingcopymat", v)) {
                 return;
             }
             if (!d.readCopyData()) {
                 unreadFiles_.push_back(d.givenPath(InputData::Piece::data).utf8_string());
                 if (d.usefixed) {
                     unreadFiles_.push_back(d.givenPath(InputData::Piece::superIndividuals).utf8_string());
                 }
             }
             // Enabled whether or not the read succeeded.
             w.enableViewsFor(ViewMode::Raw);
         }},
        {"usingpcm",
         [&](const std::string& v) {
             if (!sessionrules::flagOf("usingpcm", v)) {
                 return;
             }
             if (d.readMcmcFile()) {
                 w.enableViewsFor(ViewMode::Coincidence);
             } else {
                 unreadFiles_.push_back(d.givenPath(InputData::Piece::sample).utf8_string());
             }
         }},
    };
    for (const auto& [key, apply] : reads) {
        const std::string name = key;
        guardedKey([&] { apply(value(name, block)); });
        step(progress, from, to, 21);
    }

    guardedKey([&] {
        const std::string v = value("popsizescale", block);
        // Read by the box's own rule: a value it takes becomes the scale and
        // lays the display out again.
        sessionrules::checkOptionValue(*sidepanel::optionById(mainids::kPopSizeScale), v);
        w.applySidePanelText(mainids::kPopSizeScale, v);
    });
    if (progress) {
        progress->update(static_cast<int>(from + (to - from) / 21.0));
    }

    guardedKey([&] {
        if (!sessionrules::flagOf("usingtree", value("usingtree", block))) {
            return;
        }
        hasTree = true;
        if (doc == primary) {
            storedTreeWanted_ = true;
        }
        if (d.readTreeFile()) {
            w.enableViewsFor(ViewMode::Aggregated);
        } else {
            unreadFiles_.push_back(d.givenPath(InputData::Piece::tree).utf8_string());
        }
    });
    return block;
}

// ---- Views and menus -----------------------------------------------------------

namespace {

// The view a "currentview" text names, by `fromCode`; a code that names no
// view is an unreadable key, the view in force kept.
template <class FromCode> ViewMode viewNamed(const std::string& text, FromCode fromCode)
{
    const std::optional<ViewMode> view = fromCode(SettingsMetafile::toInt(text));
    if (!view) {
        std::cout << "currentview=" << textitems::printable(text) << ": no such view" << std::endl;
        throw TextError("Invalid currentview read");
    }
    return *view;
}

} // namespace

void SettingsMetafile::readFirstBlockViews(long long block)
{
    guardedKey([&] { mainWindow->selectMainView(viewNamed(value("currentview", block), mainViewFromCode)); });
}

void SettingsMetafile::readSecondBlockViews(long long block, Progress* progress, int& from, int to)
{
    SessionWindow& w = *mainWindow;
    guardedKey([&] { w.setAltDiagonal(sessionrules::flagOf("view2enabled", value("view2enabled", block))); });
    step(progress, from, to, 20);
    guardedKey(
        [&] { w.setUseSecondDataset(sessionrules::flagOf("usesecondata", value("usesecondata", block))); });
    step(progress, from, to, 20);
    guardedKey([&] { w.selectSecondView(viewNamed(value("currentview", block), secondViewFromCode)); });
    step(progress, from, to, 20);
}

// ---- The first data set's lists --------------------------------------------------

sessionrules::RowPairing SettingsMetafile::pairSavedRows(long long block)
{
    const Data& data = *primary->copyData;
    std::vector<std::string> own;
    own.reserve(data.copyMatrix.size());
    for (std::size_t i = 0; i < data.copyMatrix.size(); ++i) {
        own.push_back(data.getName(static_cast<int>(i)));
    }
    // Names compare as decoded text, as the data's own names are held.
    const auto decoded = [](const std::string& text) {
        std::vector<std::string> names;
        for (const std::string& item : sessionrules::splitNameList(text)) {
            names.push_back(fromFileText(item).utf8_string());
        }
        return names;
    };
    std::optional<std::vector<std::string>> savedOwn;
    if (const std::optional<std::string> text = valueInFirstBlock("copynames", block)) {
        savedOwn = decoded(*text);
    }
    const std::vector<std::string> savedNames = decoded(valueInFirstBlock("indnames", block).value_or(""));
    return sessionrules::pairRows(savedOwn, savedNames, own);
}

bool SettingsMetafile::readIndNames(long long block)
{
    try {
        InputData& d = *primary;
        const std::vector<std::string> items = sessionrules::splitNameList(value("indnames", block));
        // No names at all is what a session without data holds: nothing to put.
        if (items.empty()) {
            return true;
        }
        if (!d.copyData) {
            throw TextError("Invalid name index read");
        }
        // Names of other rows would be put on the wrong individuals.
        const sessionrules::RowPairing pairing = pairSavedRows(block);
        std::string misfit = unstorableNameMisfit(items, "an individual", kNamesList.kept);
        if (misfit.empty()) {
            misfit = rowListMisfit(d, kNamesList, items.size(), pairing);
        }
        if (!misfit.empty()) {
            unfitLists_[kIndNamesList] = misfit;
            return false;
        }
        for (std::size_t j = 0; j < items.size(); ++j) {
            const auto row = static_cast<std::size_t>(pairing.rowOf[j]);
            if (row < d.indnames.size()) {
                d.indnames[row] = fromFileText(items[j]);
            }
        }
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

bool SettingsMetafile::readPopNames(long long block)
{
    try {
        InputData& d = *primary;
        const std::vector<std::string> items = sessionrules::splitNameList(value("popnames", block));
        const std::string unstorable = unstorableNameMisfit(items, "a population", kNamesList.kept);
        if (!unstorable.empty()) {
            unfitLists_[kPopNamesList] = unstorable;
            return false;
        }
        // Checked against the tree installed last: the tree file's, then the
        // tree saved in the session.
        if (d.tree) {
            if (!namesFit(items, d.popnames.size())) {
                const std::string tree =
                    readingStoredTree_ ? std::string("the tree saved in the session")
                                       : "the tree file " + d.filePath(InputData::Piece::tree).utf8_string();
                unfitLists_[kPopNamesList] =
                    "The session names " + counted(items.size(), "population") + "; " + tree + " has " +
                    counted(d.popnames.size(), "population") + ": its own names are shown.";
                return false;
            }
            unfitLists_[kPopNamesList].clear();
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i >= d.popnames.size()) {
                std::cout << "name=" << textitems::printable(items[i]) << std::endl;
                throw TextError("Invalid population names read");
            }
            d.popnames[i] = fromFileText(items[i]);
        }
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

bool SettingsMetafile::readPopOrder(long long block)
{
    try {
        InputData& d = *primary;
        const std::vector<std::string> items = sessionrules::splitList(value("poporder", block));
        std::vector<int> order;
        for (std::size_t i = 0; i < items.size(); ++i) {
            // With the session's own tree to come, the order is checked
            // against that tree once it is shown (it may have other
            // populations than the tree file's, or be the only tree read).
            if (i >= d.popnames.size() && !storedTreeWanted_) {
                std::cout << "Value=" << textitems::printable(items[i]) << std::endl;
                throw TextError("Invalid population index read");
            }
            long entry = 0;
            if (!fromFileText(items[i]).ToLong(&entry, 10) || entry < INT_MIN || entry > INT_MAX) {
                // An order holding it does not fit: the tree's own order
                // is kept, and the load says so when it restores the order.
                orderRead_ = std::vector<int>();
                sessionrules::refuse("poporder", items[i], "not a population index");
            }
            order.push_back(static_cast<int>(entry));
        }
        if (order.size() <= d.popnames.size()) {
            d.poporder = order;
        }
        orderRead_ = std::move(order);
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

bool SettingsMetafile::readDisplayLabels(long long block)
{
    try {
        InputData& d = *primary;
        const std::vector<std::string> items = sessionrules::splitList(value("displaylabels", block));
        std::vector<int> flags;
        for (const std::string& item : items) {
            flags.push_back(sessionrules::flagOf("displaylabels", item) ? 1 : 0);
        }
        for (std::size_t i = 0; i < flags.size() && i < d.displaylabels.size(); ++i) {
            d.displaylabels[i] = flags[i];
        }
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

bool SettingsMetafile::readClassification(long long block)
{
    try {
        std::vector<std::string> labelItems =
            sessionrules::splitNameList(value("classificationlabels", block));
        const std::vector<std::string> indexItems =
            sessionrules::splitList(value("classificationindex", block));
        const std::string unstorable = unstorableNameMisfit(labelItems, "a class", kClassesList.kept);
        if (!unstorable.empty()) {
            unfitLists_[kClassificationList] = unstorable;
            return false;
        }
        // A single empty label is written as an empty text.
        const std::size_t labels = std::max<std::size_t>(labelItems.size(), 1);
        std::vector<int> indexes;
        for (const std::string& item : indexItems) {
            const std::optional<int> index = sessionrules::readLabelIndex(item, labels);
            if (!index) {
                const std::string labelsText = counted(labels, "label");
                unfitLists_[kClassificationList] =
                    "The session classifies an individual by " + textitems::quoted(item) +
                    ", which is not -1 or the index of one of its " + labelsText +
                    ": the session's classification is not applied.";
                sessionrules::refuse("classificationindex", item,
                                     "not -1 or the index of one of " + labelsText);
            }
            indexes.push_back(*index);
        }
        if (labelItems.empty() && std::find(indexes.begin(), indexes.end(), 0) != indexes.end()) {
            labelItems.emplace_back();
        }
        // A classification of no row (every index -1) has no row to put a
        // label on.
        const InputData& d = *primary;
        const bool classifies = std::any_of(indexes.begin(), indexes.end(), [](int i) { return i >= 0; });
        if (d.copyData && classifies) {
            const sessionrules::RowPairing pairing = pairSavedRows(block);
            const std::string misfit = rowListMisfit(d, kClassesList, indexes.size(), pairing);
            if (!misfit.empty()) {
                unfitLists_[kClassificationList] = misfit;
                return false;
            }
            indexes = onDataRows(indexes, pairing.rowOf, -1);
        }
        std::vector<wxString> labelTexts;
        for (const std::string& item : labelItems) {
            labelTexts.push_back(fromFileText(item));
        }
        primary->classificationlabels = std::move(labelTexts);
        primary->classificationindex = std::move(indexes);
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

void SettingsMetafile::readClassificationColours(long long block)
{
    guardedKey([&] {
        std::vector<std::string> colours = sessionrules::splitList(value("classificationcolours", block));
        // One colour per row, put on its row as the classification is.
        const InputData& d = *primary;
        if (d.copyData && !colours.empty()) {
            const sessionrules::RowPairing pairing = pairSavedRows(block);
            const std::string misfit = rowListMisfit(d, kColoursList, colours.size(), pairing);
            if (!misfit.empty()) {
                unfitLists_[kClassificationColoursList] = misfit;
                return;
            }
            colours = onDataRows(colours, pairing.rowOf, std::string());
        }
        mainWindow->setClassificationColours(colours);
    });
}
