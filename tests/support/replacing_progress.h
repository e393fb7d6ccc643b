#pragma once
// A progress for tests that, at one of a run's reports, puts something else
// where the run is writing its file (the temporary file beside the target
// in the working folder): the run goes on into the file it opened, and what
// lies under the name when it ends is not what it wrote.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "fake_progress.h"

namespace testsupport {

class ReplacesTheFileBeingWritten : public FakeProgress {
  public:
    // `target`: the file the run names, in the working folder; `at`: the
    // report (counted from 0) at which the file is replaced.
    ReplacesTheFileBeingWritten(std::string target, std::size_t at) : target_(std::move(target)), at_(at) {}
    ~ReplacesTheFileBeingWritten() override
    {
        if (!movedTo_.empty()) {
            std::remove(movedTo_.c_str());
        }
    }
    ReplacesTheFileBeingWritten(const ReplacesTheFileBeingWritten&) = delete;
    ReplacesTheFileBeingWritten& operator=(const ReplacesTheFileBeingWritten&) = delete;

    bool update(int value, const wxString& message = wxString()) override
    {
        if (values.size() == at_) {
            const std::filesystem::path target(target_);
            const std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : ".";
            const std::string prefix = "." + target.filename().string() + ".tmp-";
            for (const auto& entry : std::filesystem::directory_iterator(dir)) {
                if (entry.path().filename().string().rfind(prefix, 0) == 0 && movedTo_.empty()) {
                    const std::string written = entry.path().string();
                    movedTo_ = written + ".moved";
                    std::rename(written.c_str(), movedTo_.c_str());
                    std::ofstream(written) << "not a sample\n";
                }
            }
        }
        return FakeProgress::update(value, message);
    }

    // Whether the file was found and replaced.
    bool replaced() const { return !movedTo_.empty(); }

  private:
    std::string target_;
    std::size_t at_;
    std::string movedTo_;
};

} // namespace testsupport
