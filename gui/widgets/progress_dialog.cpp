/*
 * Opens the wxProgressDialog only at the first report and passes on just the reports the throttle
 * lets through; a report that is not passed on returns the cancel answer kept from the last one
 * that was.
 */
#include "progress_dialog.h"

#include <algorithm>

#include <wx/progdlg.h>

ProgressDialog::ProgressDialog(const wxString& title, const wxString& message, int maximum, wxWindow* parent,
                               int style)
    : title_(title), message_(message), maximum_(std::max(maximum, 1)), parent_(parent), style_(style)
{
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::open()
{
    if (!dialog_) {
        dialog_ = std::make_unique<wxProgressDialog>(title_, message_, maximum_, parent_, style_);
    }
}

bool ProgressDialog::update(int value, const wxString& message)
{
    open();
    // The dialog asserts on values outside its range.
    value = std::clamp(value, 0, maximum_);
    if (throttle_.shouldShow(value, message, ProgressThrottle::Clock::now())) {
        keepGoing_ = dialog_->Update(value, message);
    }
    // When the throttle skipped this report, this is the answer from the last drawn report or
    // pulse.
    return keepGoing_;
}

void ProgressDialog::pulse()
{
    open();
    if (throttle_.shouldPulse(ProgressThrottle::Clock::now())) {
        keepGoing_ = dialog_->Pulse();
    }
}
