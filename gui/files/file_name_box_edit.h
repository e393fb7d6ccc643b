#pragma once
// The rule of the file manager's file-name boxes. Each box shows the fixed
// prefix "Filename: " (ten characters, ending in one blank) followed by a
// file name, and the user edits the name in place. After every change of
// the box's text the name is read back and the box is put into that form
// again: an intact prefix gives the name after it (blanks included), an
// emptied box the empty name, and a damaged prefix undoes the edit by
// keeping the name in force.
//
// The caret is left where the edit put it, so that the next keystroke lands
// where the user expects; it is placed only when the box had to be put back
// into form or when it rests inside the prefix, and then at least one
// character into the name and at most at the end. Right after the prefix
// (the name's first position) is not inside it.
#include <wx/string.h>

struct FileNameBoxEdit {
    wxString name; // the name the box now stands for
    wxString text; // the box's text in its proper form
    long caret;    // where the caret belongs in `text`

    // The edit of a box whose text became `text` with the caret at `caret`,
    // while `currentName` was the name in force.
    static FileNameBoxEdit read(const wxString& text, long caret, const wxString& currentName);
};

// The box text showing `name`.
wxString fileNameBoxText(const wxString& name);
