#include "reorder_frame.h"

#include <wx/arrstr.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include "handler_guard.h"
#include "input_data.h"
#include "program_data.h"
#include "reorder_ids.h"

using namespace reorderids;

namespace {

constexpr int kFrameHeight = 420;
constexpr int kStripHeight = 40; // the list starts below the button strip

} // namespace

ReorderFrame::ReorderFrame(InputData* data, wxWindow* refreshTarget, int id, const wxString& title)
    : wxFrame(nullptr, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE)
{
    SetSize(wxSize(400, kFrameHeight));
    inputData = data;
    this->refreshTarget = refreshTarget;
    setProgramIcon(this);

    buttonPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    buttonPanel->SetMinSize(wxSize(400, 30));
    buttonPanel->SetSize(wxSize(400, 30));

    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    auto* buttonSizer = new wxBoxSizer(wxHORIZONTAL);
    acceptButton = new wxButton(buttonPanel, kAccept, "Accept");
    cancelButton = new wxButton(buttonPanel, kCancel, "Cancel");
    applyButton = new wxButton(buttonPanel, kApply, "Apply");
    upButton = new wxButton(buttonPanel, kUp, "Up");
    downButton = new wxButton(buttonPanel, kDown, "Down");
    for (wxButton* button : {acceptButton, cancelButton, applyButton, upButton, downButton}) {
        buttonSizer->Add(button, wxSizerFlags(1).Expand());
    }
    buttonPanel->SetSizerAndFit(buttonSizer);
    frameSizer->Add(buttonPanel, wxSizerFlags(0));
    buttonSizer->SetSizeHints(buttonPanel);

    listBox = new wxListBox(this, kList, wxPoint(0, kStripHeight), wxSize(400, 20), 0, nullptr, 0);
    frameSizer->Add(listBox, wxSizerFlags(0));
    SetSizer(frameSizer);
    watch_.watch(this);
}

ReorderFrame::~ReorderFrame() = default;

void ReorderFrame::fillList(const std::vector<int>& order, const wxArrayString& texts)
{
    workingOrder = order;
    listBox->Clear();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        listBox->Insert(texts[i], static_cast<unsigned>(i));
    }
}

void ReorderFrame::finishLayout(int width, const wxString& listTip)
{
    GetSizer()->Fit(this);
    GetSizer()->SetSizeHints(this);
    // Size events are consumed below (the list follows the frame by hand),
    // so the sizer places the controls once here.
    Layout();
    SetSize(wxSize(width, kFrameHeight));
    const wxSize outer = GetSize();
    listBox->SetSize(wxSize(outer.x, outer.y - kStripHeight));
    SetSize(wxSize(width, kFrameHeight));

    Bind(wxEVT_BUTTON, &ReorderFrame::onAccept, this, kAccept);
    Bind(wxEVT_BUTTON, &ReorderFrame::onCancel, this, kCancel);
    Bind(wxEVT_SIZE, &ReorderFrame::onSize, this);
    Bind(wxEVT_BUTTON, &ReorderFrame::onApply, this, kApply);
    Bind(wxEVT_BUTTON, &ReorderFrame::onUp, this, kUp);
    Bind(wxEVT_BUTTON, &ReorderFrame::onDown, this, kDown);
    // Mouse events do not travel up to the frame: the list gets its own.
    Bind(wxEVT_MOUSEWHEEL, &ReorderFrame::onMouseWheel, this);
    listBox->Bind(wxEVT_MOUSEWHEEL, &ReorderFrame::onMouseWheel, this);

    listBox->SetToolTip(listTip);
    upButton->SetToolTip(
        "Move selected population up by 1.  Try  holding Ctrl and scrolling the mouse wheel up instead.");
    downButton->SetToolTip(
        "Move selected population down by 1.  Try  holding Ctrl and scrolling the mouse wheel down instead.");
}

void ReorderFrame::closeUnbuilt()
{
    built_ = false;
    Destroy();
}

void ReorderFrame::moveUp()
{
    move(MoveStep::up);
}

void ReorderFrame::moveDown()
{
    move(MoveStep::down);
}

void ReorderFrame::move(MoveStep step)
{
    const int selected = listBox->GetSelection();
    const int target = moveTarget(step, selected, static_cast<int>(workingOrder.size()), lockedEntries());
    if (target < 0 || selected >= static_cast<int>(listBox->GetCount())) {
        return;
    }
    moveEntry(workingOrder, selected, target);
    const wxString text = listBox->GetString(static_cast<unsigned>(selected));
    listBox->Delete(static_cast<unsigned>(selected));
    listBox->Insert(text, static_cast<unsigned>(target));
    listBox->SetSelection(target);
}

bool ReorderFrame::checkTree()
{
    if (inputData->copyData && inputData->tree) {
        return true;
    }
    refuse("There is nothing to reorder: the data set has no data or no tree. Read data and a tree first.",
           "Nothing to reorder");
    return false;
}

void ReorderFrame::refuse(const wxString& message, const wxString& caption)
{
    wxMessageBox(message, caption, wxOK | wxCENTRE, this);
}

ReorderFrame::Applied ReorderFrame::mayApply(const std::function<bool()>& fits, const wxString& message,
                                             const wxString& caption)
{
    // After a replacement the list stands for what is gone: that is what
    // the user is told, also when what came in its place has no tree (a new
    // session, the data read again).
    if (!replaced() && !checkTree()) {
        return Applied::nothing;
    }
    const bool holds = !replaced() && fits();
    return watch_.mayWrite(this, holds, message, caption, [this] { return refill(); }) ? Applied::yes
                                                                                       : Applied::refused;
}

void ReorderFrame::repaintTarget()
{
    if (refreshTarget == nullptr) {
        return;
    }
    refreshTarget->Refresh(true);
    // The target may be one strip of the display; the heat map and the
    // labels show the new order too.
    wxWindow* top = wxGetTopLevelParent(refreshTarget);
    if (top != nullptr && top != refreshTarget) {
        top->Refresh(true);
    }
}

void ReorderFrame::onAccept(wxCommandEvent&)
{
    // An order refused because the list no longer stood for what is loaded
    // leaves the list filled afresh (or the frame closed); an error of the
    // document leaves it open.
    Applied applied = Applied::refused;
    if (runGuarded(this, [this, &applied] { applied = applyOrder(); }) && applied != Applied::refused) {
        Close(true);
    }
}

void ReorderFrame::onCancel(wxCommandEvent&)
{
    Close(true);
}

void ReorderFrame::onApply(wxCommandEvent&)
{
    runGuarded(this, [this] { applyOrder(); });
}

void ReorderFrame::onUp(wxCommandEvent&)
{
    runGuarded(this, [this] { moveUp(); });
}

void ReorderFrame::onDown(wxCommandEvent&)
{
    runGuarded(this, [this] { moveDown(); });
}

void ReorderFrame::onMouseWheel(wxMouseEvent& event)
{
    const MoveStep step = wheelStep(event.ControlDown(), event.GetWheelRotation());
    if (step == MoveStep::none) {
        event.Skip(); // the list scrolls
        return;
    }
    runGuarded(this, [this, step] { move(step); });
}

void ReorderFrame::onSize(wxSizeEvent&)
{
    // Consumed: the sizer does not lay the frame out again.
    const wxSize outer = GetSize();
    listBox->SetSize(wxSize(outer.x - 10, outer.y - 50));
}
