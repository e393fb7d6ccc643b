#pragma once
// Progress reporting of the document's long operations (sample and tree
// generation, session loading). The windows hand in a ProgressDialog; tests
// hand in a recording fake, so the operations run without a display.
#include <wx/string.h>

class Progress {
  public:
    virtual ~Progress() = default;

    // Reports progress `value` (0 to the maximum the reporter was made with)
    // and, when not empty, a new message. Returns false once the user asked
    // to stop; operations that can stop do so after the current step.
    virtual bool update(int value, const wxString& message = wxString()) = 0;

    // Shows that work goes on without a measurable fraction.
    virtual void pulse() = 0;
};
