#pragma once
// Acting on a window's controls as a user does, in window tests: type into
// a box (with or without Enter), click a check box, pick a combo box's
// choice, press a button.
#include <string>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

namespace windowtest {

// Types `text` into `box` and presses Enter.
inline void enter(wxTextCtrl* box, const std::string& text)
{
    box->ChangeValue(wxString::FromUTF8(text));
    wxCommandEvent event(wxEVT_TEXT_ENTER, box->GetId());
    event.SetEventObject(box);
    event.SetString(box->GetValue());
    box->ProcessWindowEvent(event);
}

// Edits `box` so that it holds `text` with the caret at `caret` (the end
// when negative), then sends the change event as typing does.
inline void type(wxTextCtrl* box, const std::string& text, long caret = -1)
{
    box->ChangeValue(wxString::FromUTF8(text));
    box->SetInsertionPoint(caret < 0 ? box->GetLastPosition() : caret);
    wxCommandEvent event(wxEVT_TEXT, box->GetId());
    event.SetEventObject(box);
    event.SetString(box->GetValue());
    box->ProcessWindowEvent(event);
}

// Sets the tick of `box` as a click does, then sends the click.
inline void click(wxCheckBox* box, bool ticked)
{
    box->SetValue(ticked);
    wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(ticked ? 1 : 0);
    box->ProcessWindowEvent(event);
}

// Picks the choice `text` of `box` as a user does from its list, then sends
// the selection; a choice the list does not hold fails the test and picks
// nothing.
inline void pick(wxComboBox* box, const std::string& text)
{
    const int at = box->FindString(wxString::FromUTF8(text), true);
    if (at == wxNOT_FOUND) {
        ADD_FAILURE() << "the combo box lists no \"" << text << "\"";
        return;
    }
    box->SetSelection(at);
    wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
    event.SetEventObject(box);
    event.SetInt(at);
    event.SetString(box->GetValue());
    box->ProcessWindowEvent(event);
}

inline void press(wxButton* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
}

inline std::string textOf(const wxTextCtrl* box)
{
    return box->GetValue().utf8_string();
}

} // namespace windowtest
