/*
 * Builds the frame's two scrolled columns in two steps: buildSideColumnFrame makes the windows and
 * the grid, and placeContent, called once the content window exists, gives the content area its
 * sizer and adds both areas to the grid.
 */
#include "side_column_frame.h"

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

SideColumnFrame buildSideColumnFrame(wxFrame* frame, int scrollUnit)
{
    SideColumnFrame s;
    frame->SetMinSize(wxSize(720, 540));
    s.mainPanel =
        new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    s.topSizer = new wxFlexGridSizer(1, 2, 0, 0);

    s.sideArea = new wxScrolledWindow(s.mainPanel, wxID_ANY, wxPoint(0, 0), wxSize(180, -1), wxVSCROLL);
    s.sideArea->SetMinSize(wxSize(180, -1));
    s.sidePanel =
        new wxPanel(s.sideArea, wxID_ANY, wxPoint(0, 0), wxSize(160, 800), wxTAB_TRAVERSAL | wxNO_BORDER);
    s.sidePanel->SetMinSize(wxSize(160, 800));
    const wxSize sideSize = s.sideArea->GetSize();
    // The side area's scroll range is its own size in 25-pixel units; for its 180-pixel width that
    // is 180 / 25 = 7 units across.
    s.sideArea->SetScrollbars(25, 25, sideSize.x / 25, sideSize.y / 25, 0, 0);
    s.sideArea->Scroll(0, 0);
    auto* sideBox = new wxBoxSizer(wxHORIZONTAL);
    sideBox->Add(s.sidePanel, 0, 0, 0);
    s.sideArea->SetSizer(sideBox);
    sideBox->FitInside(s.sideArea);

    s.contentArea =
        new wxScrolledWindow(s.mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL);
    // No minimum size is set yet, so there is no scroll range until the
    // content is sized.
    const wxSize contentMin = s.contentArea->GetMinSize();
    // An unset minimum size (negative or zero) gives zero units, so the content area has no scroll
    // range yet.
    const int unitsAcross = contentMin.x > 0 ? contentMin.x / scrollUnit : 0;
    const int unitsDown = contentMin.y > 0 ? contentMin.y / scrollUnit : 0;
    s.contentArea->SetScrollbars(scrollUnit, scrollUnit, unitsAcross, unitsDown, 0, 0);
    s.contentArea->Scroll(0, 0);
    return s;
}

void placeContent(const SideColumnFrame& s, wxWindow* content)
{
    auto* contentBox = new wxBoxSizer(wxHORIZONTAL);
    contentBox->Add(content, 0, 0, 0);
    s.contentArea->SetSizer(contentBox);

    s.topSizer->Add(s.sideArea, 1, wxEXPAND | wxALL, 5);
    s.topSizer->Add(s.contentArea, 1, wxEXPAND | wxALL, 5);
    // Only column 1 grows, so extra width goes to the content while the side column keeps its
    // 180-pixel minimum.
    s.topSizer->AddGrowableRow(0, 1);
    s.topSizer->AddGrowableCol(1, 1);
}
