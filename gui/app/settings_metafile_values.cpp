// Reading the data-set blocks of the session file: opening the reader, the
// values keys with the reloads they ask for, the views and menus, and the
// first data set's lists.
#include <algorithm>
#include <climits>
#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data.h"
#include "document_util.h"
#include "file_text.h"
#include "input_data.h"
#include "main_window_ids.h"
#include "progress.h"
#include "session_rules.h"
#include "session_window.h"
#include "settings_metafile.h"
#include "tag_file_reader.h"
#include "text_error.h"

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

} // namespace

int SettingsMetafile::toInt(const std::string& text)
{
    return sessionrules::toInt(text);
}

bool SettingsMetafile::openForReading()
{
    reader.reset();
    try {
        reader = std::make_unique<TagFileReader>(toFileName(fullPath()));
    } catch (const std::exception&) {
        std::cerr << "Error opening file!" << std::endl << std::endl;
        reader.reset();
        return false;
    }
    if (reader->findTag("<kvgui_settings>") < 0) {
        reader.reset();
        return false;
    }
    mode = 2;
    return true;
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
    // Relative names are looked for beside the session file too.
    doc->lookupFolder = sessionFolder();
    // Without the block's line every key is looked up from where the reader
    // stands (and may be found in a later block).
    const long long here = reader->position();
    const long long block = reader->findTag(tag);
    if (block < 0) {
        reader->clearState();
        reader->moveTo(here);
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
        {"copyfile", [&](const std::string& v) { d.copyfile = fromFileText(v); }},
        {"copydir", [&](const std::string& v) { d.copydir = fromFileText(v); }},
        {"copyskip", [&](const std::string& v) { d.copyskip = toInt(v); }},
        {"copyxhead", [&](const std::string& v) { d.copyxhead = toInt(v) != 0; }},
        {"copyyhead", [&](const std::string& v) { d.copyyhead = toInt(v) != 0; }},
        {"usefixed", [&](const std::string& v) { d.usefixed = toInt(v) != 0; }},
        {"fixedfile", [&](const std::string& v) { d.fixedfile = fromFileText(v); }},
        {"fixeddir", [&](const std::string& v) { d.fixeddir = fromFileText(v); }},
        {"mcmcfile", [&](const std::string& v) { d.mcmcfile = fromFileText(v); }},
        {"mcmcdir", [&](const std::string& v) { d.mcmcdir = fromFileText(v); }},
        {"mcmcburnin", [&](const std::string& v) { d.mcmcburnin = toInt(v); }},
        {"mcmcrunlength", [&](const std::string& v) { d.mcmcrunlength = toInt(v); }},
        {"mcmcskip", [&](const std::string& v) { d.mcmcskip = toInt(v); }},
        {"treefile", [&](const std::string& v) { d.treefile = fromFileText(v); }},
        {"treedir", [&](const std::string& v) { d.treedir = fromFileText(v); }},
        {"treehillclimbsteps", [&](const std::string& v) { d.treehillclimbsteps = toInt(v); }},
        {"treetestmax", [&](const std::string& v) { d.treetestmax = toInt(v); }},
        {"treetype", [&](const std::string& v) { d.treetype = toInt(v); }},
        // The copy data are read with the names and switches just loaded.
        {"usingcopymat",
         [&](const std::string& v) {
             if (toInt(v) == 0) {
                 return;
             }
             if (!d.readCopyData()) {
                 unreadFiles_.push_back(d.copyPath().utf8_string());
                 if (d.usefixed) {
                     unreadFiles_.push_back(d.fixedPath().utf8_string());
                 }
             }
             // Enabled whether or not the read succeeded.
             w.enableViewsFor(ViewMode::Raw);
         }},
        {"usingpcm",
         [&](const std::string& v) {
             if (toInt(v) == 0) {
                 return;
             }
             if (d.readMcmcFile()) {
                 w.enableViewsFor(ViewMode::Coincidence);
             } else {
                 unreadFiles_.push_back(d.mcmcPath().utf8_string());
             }
         }},
    };
    for (const auto& [key, apply] : stored) {
        const std::string name = key;
        guardedKey([&] { apply(value(name, block)); });
        step(progress, from, to, 21);
    }

    guardedKey([&] {
        const std::string v = value("popsizescale", block);
        // The box's own rule: a negative value rewrites it with the scale
        // in force, any other becomes the scale and relays the display out.
        w.applySidePanelText(mainids::kPopSizeScale, v);
    });
    if (progress) {
        progress->update(static_cast<int>(from + (to - from) / 21.0));
    }

    guardedKey([&] {
        if (toInt(value("usingtree", block)) == 0) {
            return;
        }
        hasTree = true;
        if (doc == primary) {
            storedTreeWanted_ = true;
        }
        if (d.readTreeFile()) {
            w.enableViewsFor(ViewMode::Aggregated);
        } else {
            unreadFiles_.push_back(d.treePath().utf8_string());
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
        std::cout << "currentview=" << text << ": no such view" << std::endl;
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
    guardedKey([&] { w.setAltDiagonal(toInt(value("view2enabled", block)) != 0); });
    step(progress, from, to, 20);
    guardedKey([&] { w.setUseSecondDataset(toInt(value("usesecondata", block)) != 0); });
    step(progress, from, to, 20);
    guardedKey([&] { w.selectSecondView(viewNamed(value("currentview", block), secondViewFromCode)); });
    step(progress, from, to, 20);
}

// ---- The first data set's lists --------------------------------------------------

bool SettingsMetafile::readIndNames(long long block)
{
    try {
        InputData& d = *primary;
        const int n = d.copyData ? static_cast<int>(d.copyData->copyMatrix.size()) : 0;
        const std::vector<std::string> items = sessionrules::splitNameList(value("indnames", block));
        // Names of other rows would be put on the wrong individuals. No
        // names at all is what a session without data holds: nothing to put.
        if (d.copyData && !items.empty() && !namesFit(items, static_cast<std::size_t>(n))) {
            unfitLists_[kIndNamesList] = "The session names " + counted(items.size(), "individual") +
                                         "; the data file " + d.locate(d.copyPath()).utf8_string() + " has " +
                                         counted(static_cast<std::size_t>(n), "row") +
                                         ": its own names are shown.";
            return false;
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (static_cast<int>(i) >= n) {
                throw TextError("Invalid name index read");
            }
            if (i < d.indnames.size()) {
                d.indnames[i] = fromFileText(items[i]);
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
        // Checked against the tree installed last: the tree file's, then the
        // tree saved in the session.
        if (d.tree) {
            if (!namesFit(items, d.popnames.size())) {
                const std::string tree = readingStoredTree_
                                             ? std::string("the tree saved in the session")
                                             : "the tree file " + d.locate(d.treePath()).utf8_string();
                unfitLists_[kPopNamesList] =
                    "The session names " + counted(items.size(), "population") + "; " + tree + " has " +
                    counted(d.popnames.size(), "population") + ": its own names are shown.";
                return false;
            }
            unfitLists_[kPopNamesList].clear();
        }
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i >= d.popnames.size()) {
                std::cout << "name=" << items[i] << std::endl;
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
            if (i >= d.popnames.size()) {
                std::cout << "Value=" << items[i] << std::endl;
                throw TextError("Invalid population index read");
            }
            long entry = 0;
            if (!fromFileText(items[i]).ToLong(&entry, 10) || entry < INT_MIN || entry > INT_MAX) {
                return false;
            }
            order.push_back(static_cast<int>(entry));
        }
        d.poporder = order;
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
        for (std::size_t i = 0; i < items.size() && i < d.displaylabels.size(); ++i) {
            d.displaylabels[i] = toInt(items[i]);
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
        const std::vector<std::string> labelItems =
            sessionrules::splitNameList(value("classificationlabels", block));
        const std::vector<std::string> indexItems =
            sessionrules::splitList(value("classificationindex", block));
        std::vector<int> indexes;
        for (const std::string& item : indexItems) {
            indexes.push_back(toInt(item));
        }
        // A classification of no row (every index -1) has no row to put a
        // label on.
        const InputData& d = *primary;
        const bool classifies = std::any_of(indexes.begin(), indexes.end(), [](int i) { return i >= 0; });
        if (d.copyData && classifies && indexes.size() != d.copyData->copyMatrix.size()) {
            unfitLists_[kClassificationList] = "The session classifies " +
                                               counted(indexItems.size(), "individual") + "; the data file " +
                                               d.locate(d.copyPath()).utf8_string() + " has " +
                                               counted(d.copyData->copyMatrix.size(), "row") +
                                               ": the session's classification is not applied.";
            return false;
        }
        std::vector<wxString> labels;
        for (const std::string& item : labelItems) {
            labels.push_back(fromFileText(item));
        }
        primary->classificationlabels = std::move(labels);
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
        mainWindow->setClassificationColours(sessionrules::splitList(value("classificationcolours", block)));
    });
}
