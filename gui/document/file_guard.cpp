#include "file_guard.h"

#include <algorithm>
#include <iostream>
#include <utility>

#include "atomic_file_writer.h"
#include "document_util.h"
#include "file_lookup.h"

namespace {

// Every holder alive, in the order they were made.
std::vector<const FileHolder*>& holders()
{
    static std::vector<const FileHolder*> all;
    return all;
}

std::function<void(const std::string&)>& teller()
{
    static std::function<void(const std::string&)> tell;
    return tell;
}

} // namespace

FileHolder::FileHolder()
{
    holders().push_back(this);
}

FileHolder::~FileHolder()
{
    std::vector<const FileHolder*>& all = holders();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

namespace fileguard {

std::string refusal(const wxString& path, const Write& write)
{
    const void* scope = write.by ? write.by->fileScope() : nullptr;
    for (const FileHolder* holder : holders()) {
        if (scope && holder->fileScope() && holder->fileScope() != scope) {
            continue;
        }
        for (const FileInUse& file : holder->filesInUse()) {
            if (!sameFile(path, file.path)) {
                continue;
            }
            // A data set replaces its own sample with a run and its own tree
            // with a tree; a session is saved over itself.
            if (holder == write.by && file.piece == write.piece) {
                continue;
            }
            return "The file " + path.utf8_string() + " holds the " + file.what +
                   ", and writing it would replace that. Nothing was written: choose another name.";
        }
    }
    return std::string();
}

bool mayReplace(const wxString& path, const Write& write)
{
    const std::string why = refusal(path, write);
    if (why.empty()) {
        return true;
    }
    std::cerr << why << std::endl;
    if (teller()) {
        teller()(why);
    }
    return false;
}

Opened open(AtomicFileWriter& writer, const wxString& path, const Write& write)
{
    if (!mayReplace(path, write)) {
        return Opened::refused;
    }
    if (writer.open(toFileName(path))) {
        return Opened::yes;
    }
    // A pipe or a socket the writer would not open is named with what it
    // is, before the caller's own line on the failure.
    if (!writer.whyRefused().empty()) {
        std::cerr << "The file " << path.utf8_string() << " could not be written: " << writer.whyRefused()
                  << ". Nothing was written." << std::endl;
    }
    return Opened::failed;
}

bool open(AtomicFileWriter& writer, const wxString& path, const Write& write, const std::string& failedLine)
{
    const Opened opened = open(writer, path, write);
    if (opened == Opened::failed) {
        std::cerr << failedLine << std::endl;
    }
    return opened == Opened::yes;
}

void setTeller(std::function<void(const std::string& message)> tell)
{
    teller() = std::move(tell);
}

} // namespace fileguard
