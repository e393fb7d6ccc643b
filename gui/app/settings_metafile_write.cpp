// Writing the session file: the envelope, the data-set blocks with the first
// data set's lists, and the stored state and tree.
#include <ostream>
#include <string>
#include <vector>

#include "data.h"
#include "data_window_rules.h"
#include "document_util.h"
#include "file_lookup.h"
#include "input_data.h"
#include "session_rules.h"
#include "session_window.h"
#include "settings_metafile.h"

namespace {

// Session text is stored as the UTF-8 bytes of a wxString.
std::string utf8(const wxString& text)
{
    return text.utf8_string();
}

// Switches are stored as "1" or "0", one character each.
std::string flag(bool on)
{
    return on ? "1" : "0";
}

// Rows of the loaded copy matrix, or 0 when the data set has no copy data; the per-row list
// writers below use it as their list length.
int copyRows(const InputData& d)
{
    return d.copyData ? static_cast<int>(d.copyData->copyMatrix.size()) : 0;
}

// The files a data set's block names, in the order of its keys: the matrix,
// the super-individual file, the sample and the tree. The pieces on show are
// named by the files they were read from, so that a name chosen since and
// not read does not replace them; every other box by its file.
std::vector<wxString> filesToStore(const InputData& d, const CopySource& copy)
{
    // writeValues takes this list by index, so the order here is the one it relies on: 0 matrix, 1
    // super-individual file, 2 sample, 3 tree.
    return {fileOf(copy.matrix), fileOf(copy.fixed), fileOf(d.mcmcFileToSave()), fileOf(d.treeFileToSave())};
}

} // namespace

// Checks the same files writeValues would store, for each data set that exists, against the
// session's folder, and lets unstorableNamesMessage word what ::unstorableNames refuses.
std::string SettingsMetafile::unstorableNames() const
{
    std::vector<std::string> names;
    for (const InputData* d : {primary, secondary}) {
        if (d == nullptr) {
            continue;
        }
        const std::vector<std::string> refused =
            ::unstorableNames(filesToStore(*d, d->copyFilesToSave()), sessionFolder());
        names.insert(names.end(), refused.begin(), refused.end());
    }
    return filemanager::unstorableNamesMessage(names, "a session file");
}

std::string SettingsMetafile::intToString(int n)
{
    return sessionrules::intToString(n);
}

// Writes nothing when no output stream is open; the line's form is sessionrules::tagLine's.
void SettingsMetafile::writeTag(const std::string& key, const std::string& text)
{
    if (out) {
        *out << sessionrules::tagLine(key, text);
    }
}

// Mode 1 is writing (openReader sets 2, closeReader 0), so the envelope is written only while a
// write is under way.
void SettingsMetafile::writeHeader()
{
    if (mode == 1 && out) {
        *out << "<kvgui_settings>\n";
    }
}

void SettingsMetafile::writeFooter()
{
    if (mode == 1 && out) {
        *out << "</kvgui_settings>\n";
    }
}

void SettingsMetafile::writeValues(int which)
{
    // Outside write mode, or without a stream, no part of the block is written.
    if (mode != 1 || !out) {
        return;
    }
    const InputData& d = which == 0 ? *primary : *secondary;
    // The same tags readValuesBlock looks for: 0 is the first data set, any other value the
    // second.
    const std::string tag = which == 0 ? "values" : "values2";

    // The copy switches come from the same source as the copy file names, so skip and headers stay
    // with the files they describe.
    const CopySource copy = d.copyFilesToSave();
    // Each is stored as this session's folder sees it: "./" and its path
    // below it, absolute elsewhere.
    const wxString folder = sessionFolder();
    const std::vector<wxString> files = filesToStore(d, copy);
    const FileSource matrix = storedNameOf(files[0], folder);
    const FileSource fixed = storedNameOf(files[1], folder);
    const FileSource mcmc = storedNameOf(files[2], folder);
    const FileSource tree = storedNameOf(files[3], folder);
    *out << "<" << tag << ">\n";
    // Each key here is read back by readValues under the same name; renaming it on one side leaves
    // it missing on the other.
    writeTag("copyfile", utf8(matrix.file));
    writeTag("copydir", utf8(matrix.dir));
    writeTag("copyskip", intToString(copy.skip));
    writeTag("copyxhead", flag(copy.xhead));
    writeTag("copyyhead", flag(copy.yhead));
    writeTag("usefixed", flag(copy.usefixed));
    writeTag("fixedfile", utf8(fixed.file));
    writeTag("fixeddir", utf8(fixed.dir));
    writeTag("mcmcfile", utf8(mcmc.file));
    writeTag("mcmcdir", utf8(mcmc.dir));
    writeTag("mcmcburnin", intToString(d.mcmcburnin));
    writeTag("mcmcrunlength", intToString(d.mcmcrunlength));
    writeTag("mcmcskip", intToString(d.mcmcskip));
    writeTag("treefile", utf8(tree.file));
    writeTag("treedir", utf8(tree.dir));
    writeTag("treehillclimbsteps", intToString(d.treehillclimbsteps));
    writeTag("treetestmax", intToString(d.treetestmax));
    writeTag("treetype", intToString(d.treetype));
    // The using flags tell readValues which pieces to read again, each on only when that piece is
    // loaded now.
    writeTag("usingcopymat", flag(d.copyData != nullptr));
    writeTag("usingpcm", flag(!d.pairwiseCoincidence.empty()));
    writeTag("usingtree", flag(d.tree != nullptr));
    writeTag("popsizescale", sessionrules::realToString(mainWindow->popSizeScale()));
    const ViewMenuState& views = mainWindow->viewMenuState();
    writeTag("currentview", intToString(viewCode(which == 0 ? views.mainView() : views.secondView())));
    // Written in both blocks: the data's own row names, which pairSavedRows uses on reading to put
    // each saved per-row list back on the row it came from.
    writeCopyNames(d);

    if (which == 0) {
        writeIndNames();
        // Population names, order and display labels are left out of the block when the first data
        // set has no tree.
        if (d.tree) {
            writePopNames();
            writePopOrder();
            writeDisplayLabels();
        }
        writeClassification();
        writeClassificationColours();
    } else {
        writeTag("view2enabled", flag(views.item(ViewMenuState::altDiagonal).ticked));
        writeTag("usesecondata", flag(views.usesSecondDataset()));
    }
    *out << "</" << tag << ">\n";

    // The stored state and tree follow the closing tag of the first block, only when that data set
    // has a tree.
    if (which == 0 && d.tree) {
        primary->printStateAndTree(*out);
    }
}

void SettingsMetafile::writeCopyNames(const InputData& d)
{
    std::vector<std::string> names;
    const int n = copyRows(d);
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        names.push_back(d.copyData->getName(i));
    }
    writeTag("copynames", sessionrules::joinList(names, "copynames"));
}

void SettingsMetafile::writeIndNames()
{
    // Unlike copynames, these are the names shown for the rows, as getIndName gives them.
    const int n = copyRows(*primary);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        names.push_back(utf8(primary->getIndName(i)));
    }
    writeTag("indnames", sessionrules::joinList(names, "indnames"));
}

void SettingsMetafile::writePopNames()
{
    std::vector<std::string> names;
    for (std::size_t p = 0; p < primary->popnames.size(); ++p) {
        names.push_back(utf8(primary->getPopName(static_cast<int>(p), false)));
    }
    writeTag("popnames", sessionrules::joinList(names, "popnames"));
}

void SettingsMetafile::writePopOrder()
{
    std::vector<std::string> entries;
    for (std::size_t p = 0; p < primary->popnames.size(); ++p) {
        entries.push_back(intToString(primary->getpoporder(static_cast<int>(p))));
    }
    writeTag("poporder", sessionrules::joinList(entries, "poporder"));
}

void SettingsMetafile::writeDisplayLabels()
{
    const std::vector<int>& flags = primary->displaylabels;
    const int n = copyRows(*primary);
    std::vector<std::string> entries;
    // A row past the end of displaylabels counts as shown: with 2 rows and flags {0}, the entries
    // are "0" and "1".
    for (int k = 0; k < n; ++k) {
        const bool hidden =
            static_cast<std::size_t>(k) < flags.size() && flags[static_cast<std::size_t>(k)] == 0;
        entries.push_back(flag(!hidden));
    }
    // With no rows a single "1" is written, so the list is never empty.
    if (n == 0) {
        entries.push_back("1");
    }
    writeTag("displaylabels", sessionrules::joinList(entries, "displaylabels"));
}

void SettingsMetafile::writeClassification()
{
    std::vector<std::string> labels;
    for (const wxString& label : primary->classificationlabels) {
        labels.push_back(utf8(label));
    }
    writeTag("classificationlabels", sessionrules::joinList(labels, "classificationlabels"));

    const std::vector<int>& index = primary->classificationindex;
    const int n = copyRows(*primary);
    std::vector<std::string> entries;
    // Rows past the end of classificationindex get -1: with 3 rows and index {1}, the entries are
    // "1", "-1", "-1".
    for (int k = 0; k < n; ++k) {
        entries.push_back(intToString(
            static_cast<std::size_t>(k) < index.size() ? index[static_cast<std::size_t>(k)] : -1));
    }
    // With no rows a single "-1" is written; on reading, an all -1 list classifies no row.
    if (n == 0) {
        entries.push_back("-1");
    }
    writeTag("classificationindex", sessionrules::joinList(entries, "classificationindex"));
}

void SettingsMetafile::writeClassificationColours()
{
    // The colours are taken from the main window as texts, one per row, in its own order.
    writeTag("classificationcolours",
             sessionrules::joinList(mainWindow->classificationColourTexts(), "classificationcolours"));
}
