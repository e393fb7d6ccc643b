/*
 * Lets the toolkit's text editor hide its control, then moves the hidden control into the holder.
 * Clone gives each copy the same holder.
 */
#include "grid_text_editor.h"

GridTextEditor::GridTextEditor(wxWindow* holder) : holder_(holder) {}

void GridTextEditor::Show(bool show, wxGridCellAttr* attr)
{
    wxGridCellTextEditor::Show(show, attr);
    wxWindow* control = GetWindow();
    if (!show && control != nullptr && control->GetParent() != holder_) {
        control->Reparent(holder_);
    }
}

wxGridCellEditor* GridTextEditor::Clone() const
{
    return new GridTextEditor(holder_);
}
