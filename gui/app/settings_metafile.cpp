// The session file object and its two whole sequences: saving and loading.
#include "settings_metafile.h"

#include <exception>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>

#include "atomic_file_writer.h"
#include "document_util.h"
#include "file_lookup.h"
#include "input_data.h"
#include "progress.h"
#include "session_rules.h"
#include "session_window.h"
#include "tag_file_reader.h"
#include "text_error.h"

namespace {

// Why the tree saved in the session is not on show, and what is shown
// instead.
std::string storedTreeUnshownLine(const InputData& d)
{
    const std::string line = "The tree saved in the session could not be shown";
    if (!d.tree) {
        return line + ": no tree is shown.";
    }
    return line + ": the tree file " + d.filePath(InputData::Piece::tree).utf8_string() +
           " is shown in its place.";
}

// Announces a step of a load on standard output when asked to.
void announce(const SessionLoadOptions& how, const char* line)
{
    if (how.announce) {
        std::cout << line << std::endl;
    }
}

} // namespace

SettingsMetafile::SettingsMetafile(SessionWindow* main)
    : fileName(".", "kvgui_settings.xml"), primary(main->firstDataSet()), secondary(main->secondDataSet()),
      mainWindow(main)
{
    // The session belongs to the main window of the data sets it saves.
    setFileScope(primary->fileScope());
}

SettingsMetafile::~SettingsMetafile() = default;

wxString SettingsMetafile::fullPath() const
{
    return fileName.GetFullPath();
}

bool SettingsMetafile::mayBeSaved() const
{
    return fileguard::mayReplace(fullPath(), fileguard::Write{this, FilePiece::session});
}

std::vector<FileInUse> SettingsMetafile::filesInUse() const
{
    if (inUse_.empty()) {
        return {};
    }
    return {FileInUse{inUse_, FilePiece::session, "session in use"}};
}

wxString SettingsMetafile::sessionFolder() const
{
    return resolvedFolder(fileName.GetPath(wxPATH_GET_VOLUME));
}

bool SettingsMetafile::saveReplacesUnrestored() const
{
    if (notSessionPath_ && sameFile(fullPath(), *notSessionPath_)) {
        return true;
    }
    return unrestored_ && sameFile(fullPath(), unrestored_->path) &&
           primary->readCount == unrestored_->primaryReads &&
           secondary->readCount == unrestored_->secondaryReads;
}

namespace {

// The value of `key` on its line. A value that is not closed where its line
// ends (a hand-edited file, or one whose value held its own closing tag) is
// read as far as it goes, and, when `tell`, the console says so.
std::string valueOnLine(const std::string& key, const std::string& line, bool tell)
{
    const std::string warning = sessionrules::tagLineWarning(key, sessionrules::tagLineForm(line, key));
    if (tell && !warning.empty()) {
        std::cout << warning << std::endl;
    }
    return TagFileReader::valueOnLine(line, key);
}

} // namespace

std::string SettingsMetafile::value(const std::string& key, long long block)
{
    const std::optional<std::string> line = sessionrules::lineInBlock(*reader, key, block);
    if (!line) {
        std::cout << "Tag <" << key << "> not found in " << reader->getFileName() << std::endl;
        throw TextError("Tag not found in file!");
    }
    return valueOnLine(key, *line, true);
}

std::string SettingsMetafile::settingValue(const std::string& key, long long block)
{
    return valueOnLine(key, reader->getTagLine(key, block), true);
}

std::optional<std::string> SettingsMetafile::valueInFirstBlock(const std::string& key, long long block)
{
    const std::optional<std::string> line = sessionrules::lineInBlock(*reader, key, block);
    // Quietly: the per-row lists read through it again are told about by
    // their own readers.
    return line ? std::optional<std::string>(valueOnLine(key, *line, false)) : std::nullopt;
}

void SettingsMetafile::guardedKey(const std::function<void()>& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
    }
}

// ---- Saving ---------------------------------------------------------------------

bool SettingsMetafile::save()
{
    if (mode != 0) {
        return false;
    }
    if (const std::string refused = unstorableNames(); !refused.empty()) {
        std::cerr << refused << std::endl;
        return false;
    }
    auto file = std::make_unique<AtomicFileWriter>();
    const wxString path = fullPath();
    if (!fileguard::open(*file, path, fileguard::Write{this, FilePiece::session}, "Error opening file!\n")) {
        return false;
    }
    outFile = std::move(file);
    out = &outFile->stream();
    mode = 1;
    bool ok = false;
    try {
        writeHeader();
        writeValues(0);
        writeValues(1);
        writeSettings();
        writeFooter();
        ok = outFile->commit();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
    }
    if (!ok) {
        // Nothing of a failed save reaches the file: the old one stays.
        outFile->abandon();
        std::cerr << "Error writing file " << path.utf8_string() << std::endl;
    }
    out = nullptr;
    outFile.reset();
    mode = 0;
    if (ok && notSessionPath_ && sameFile(fullPath(), *notSessionPath_)) {
        notSessionPath_.reset();
    }
    if (ok && unrestored_ && sameFile(fullPath(), unrestored_->path)) {
        // The file holds what is on show now.
        unrestored_.reset();
    }
    if (ok) {
        inUse_ = absolutePath(path);
    }
    return ok;
}

// ---- Loading --------------------------------------------------------------------

SessionLoadOutcome SettingsMetafile::load(const SessionLoadOptions& how)
{
    SessionLoadOutcome outcome;
    const Opening opening = mode == 1 ? Opening::noFile : openReader();
    const std::string path = fullPath().utf8_string();
    std::string refused;
    if (opening == Opening::noSession) {
        refused = sessionrules::notSessionFileLine(path);
    } else if (opening == Opening::unreadable) {
        refused = sessionrules::unreadableFileLine(path, unreadableWhy_);
    } else if (opening == Opening::opened) {
        // Checked before the session on show is reset, so a damaged file
        // loses nothing of it.
        try {
            const sessionrules::FirstBlock first = sessionrules::firstBlockOf(*reader);
            if (first != sessionrules::FirstBlock::whole) {
                refused = sessionrules::cutShortSessionLine(path, first);
            }
        } catch (const std::exception&) {
            refused = sessionrules::unreadableFileLine(path, "it cannot be read");
        }
        if (!refused.empty()) {
            closeReader();
        }
    }
    if (!refused.empty()) {
        // Nothing on show changes, and what the last load left unrestored
        // stays so; but the file is not replaced unasked, whatever is read
        // before the next save to it.
        outcome.result = SessionLoadResult::notSession;
        outcome.error = refused;
        std::cerr << outcome.error << std::endl;
        notSessionPath_ = fullPath();
        return outcome;
    }
    if (opening == Opening::noFile) {
        outcome.result = SessionLoadResult::notOpened;
        return outcome;
    }
    // The session read is in use from here on, however its load ends.
    inUse_ = absolutePath(fullPath());
    storedTreeWanted_ = false;
    orderRead_.reset();
    unreadFiles_.clear();
    unfitLists_ = {};
    storedTreeUnshown_.clear();
    // The new session's matrices are built over the storage of the old
    // one's where they are of the same size; what is not taken is freed
    // when the load ends, however it ends.
    struct KeepStorage {
        std::vector<InputData*> docs;
        explicit KeepStorage(std::vector<InputData*> d) : docs(std::move(d))
        {
            for (InputData* doc : docs) {
                if (doc != nullptr) {
                    doc->keepMatrixStorage(true);
                }
            }
        }
        ~KeepStorage()
        {
            for (InputData* doc : docs) {
                if (doc != nullptr) {
                    doc->keepMatrixStorage(false);
                }
            }
        }
        KeepStorage(const KeepStorage&) = delete;
        KeepStorage& operator=(const KeepStorage&) = delete;
    } keepStorage({primary, secondary});
    try {
        if (how.displayOffDuringLoad) {
            mainWindow->switchDisplay(false);
        }
        if (how.progress) {
            how.progress->update(0);
            how.progress->pulse();
        }
        announce(how, "READING VALUES");
        readValuesBlock(how.valuesLoaded, 0, how.progress, 0, 40);
        readValuesBlock(how.valuesLoaded, 1, how.progress, 40, 50);
        // The order to restore at the end: the one read from the file, taken
        // when it was read, since anything that lays the tree out again
        // (the population view sizing its populations) puts the tree's own
        // order in its place; without one, the order in force now.
        const std::vector<int> savedOrder = orderRead_ ? *orderRead_ : primary->poporder;
        closeReader();

        if (hasTree) {
            announce(how, "READING TREE");
        }
        // The tree on show when the session was saved, which may differ from
        // the tree file's (subtrees swapped since). Installing it renames
        // the populations and shows every label, so the first block's names
        // and label flags are applied again.
        const bool storedTree = storedTreeWanted_ && primary->readTree(fullPath());
        if (storedTreeWanted_ && !storedTree && primary->copyData) {
            // The session's subtree swaps and order are then lost: not a
            // session restored, even when the tree file's tree is shown.
            storedTreeUnshown_ = storedTreeUnshownLine(*primary);
        }

        openForReading();
        if (storedTree && mode == 2) {
            reapplyFirstBlockNames();
        }
        announce(how, "READING SETTINGS");
        readSettings(how.progress, 50, 100);
        if (how.progress) {
            how.progress->update(100);
        }
        closeReader();

        restoreOrder(savedOrder);
        if (how.displayOnAfter) {
            mainWindow->switchDisplay(true);
        }
        outcome.unreadFiles = unreadFiles_;
        std::vector<std::string> notRestored{storedTreeUnshown_};
        notRestored.insert(notRestored.end(), unfitLists_.begin(), unfitLists_.end());
        for (const std::string& line : notRestored) {
            if (!line.empty()) {
                std::cout << line << std::endl;
                outcome.unfitLists.push_back(line);
            }
        }
        outcome.result = unreadFiles_.empty() && outcome.unfitLists.empty() ? SessionLoadResult::loaded
                                                                            : SessionLoadResult::incomplete;
    } catch (const std::exception& e) {
        closeReader();
        outcome.result = SessionLoadResult::failed;
        outcome.error = e.what();
        if (how.displayOnAfter) {
            try {
                mainWindow->switchDisplay(true);
            } catch (const std::exception& again) {
                std::cerr << again.what() << std::endl;
            }
        }
    }
    if (outcome.result == SessionLoadResult::loaded) {
        unrestored_.reset();
        if (notSessionPath_ && sameFile(fullPath(), *notSessionPath_)) {
            // It holds a session now.
            notSessionPath_.reset();
        }
    } else {
        unrestored_ = Unrestored{fullPath(), primary->readCount, secondary->readCount};
    }
    return outcome;
}

void SettingsMetafile::reapplyFirstBlockNames()
{
    // The display options are searched from where the reader stands now.
    const long long start = reader->position();
    const long long block = reader->findTag("<values>");
    readingStoredTree_ = true;
    readPopNames(block);
    readingStoredTree_ = false;
    readDisplayLabels(block);
    reader->clearState();
    reader->moveTo(start);
}

void SettingsMetafile::restoreOrder(const std::vector<int>& order)
{
    InputData& d = *primary;
    if (!hasTree || !d.tree) {
        return;
    }
    if (!sessionrules::orderFitsTree(order, static_cast<int>(d.popnames.size()), d.continentPops)) {
        std::cout << "WARNING: the saved population order does not fit the tree; the tree's own order is kept"
                  << std::endl;
        return;
    }
    d.applyNewOrder(order);
    d.setPopOrderFromTree();
}
