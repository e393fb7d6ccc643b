// The document's long operations under a progress dialog: the overloads of
// InputData that take the dialog's parent window. They live here, beside the
// dialog, so that the document links no toolkit; the work itself is the
// document's Progress& overload.
#include <wx/progdlg.h>

#include "input_data.h"
#include "progress_dialog.h"

bool InputData::generateMcmc(wxWindow* parent)
{
    ProgressDialog progress("MCMC running", "MCMC progress", 100, parent,
                            wxPD_CAN_ABORT | wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME |
                                wxPD_ESTIMATED_TIME | wxPD_REMAINING_TIME);
    return generateMcmc(progress);
}

bool InputData::generateTree(wxWindow* parent)
{
    // Tree generation cannot be stopped once started, so the dialog offers no
    // cancel button that would do nothing.
    ProgressDialog progress("Tree generation running", "Tree progress (nonlinear)", 100, parent,
                            wxPD_APP_MODAL | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME);
    return generateTree(progress);
}
