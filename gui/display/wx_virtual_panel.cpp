/*
 * Gives the base panel its constructor, passed straight to wxPanel, a default draw that only
 * prints a line, and the white fill subclasses call at the start of draw.
 */
#include "wx_virtual_panel.h"

#include <iostream>

#include <wx/brush.h>
#include <wx/dc.h>

wxVirtualPanel::wxVirtualPanel(wxWindow* parent, int id, const wxPoint& position, const wxSize& size,
                               long style, const wxString& name)
    : wxPanel(parent, id, position, size, style, name)
{
}

wxVirtualPanel::~wxVirtualPanel() = default;

void wxVirtualPanel::draw(wxDC&)
{
    std::cout << "Showing in virtual mode" << std::endl;
}

void wxVirtualPanel::paintWhite(wxDC& dc)
{
    dc.SetBackground(wxBrush(*wxWHITE, wxBRUSHSTYLE_SOLID));
    dc.Clear();
}
