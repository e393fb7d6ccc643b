#pragma once
// A Progress for tests: records every report and can answer "stop" from a
// given report on, as a user pressing cancel would.
#include <vector>

#include <wx/string.h>

#include "progress.h"

namespace testsupport {

class FakeProgress : public Progress {
  public:
    // Reports number cancelAt (counted from 0) and every later one answer
    // false; a negative cancelAt never cancels.
    explicit FakeProgress(int cancelAt = -1) : cancelAt_(cancelAt) {}

    bool update(int value, const wxString& message = wxString()) override
    {
        values.push_back(value);
        messages.push_back(message);
        return cancelAt_ < 0 || static_cast<int>(values.size()) <= cancelAt_;
    }

    void pulse() override { ++pulses; }

    std::vector<int> values;
    std::vector<wxString> messages;
    int pulses = 0;

  private:
    int cancelAt_;
};

} // namespace testsupport
