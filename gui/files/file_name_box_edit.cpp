/*
 * Puts a file-name box back into form after an edit. read parses the new text against the prefix,
 * rebuilds the proper text through fileNameBoxText, then clamps the caret into the name.
 */
#include "file_name_box_edit.h"

#include <algorithm>

namespace {

const wxString kPrefix = "Filename: ";
// One character into the name: the caret never rests inside the prefix.
constexpr long kLowestCaret = 11;

} // namespace

wxString fileNameBoxText(const wxString& name)
{
    return kPrefix + name;
}

FileNameBoxEdit FileNameBoxEdit::read(const wxString& text, long caret, const wxString& currentName)
{
    FileNameBoxEdit edit;
    if (text.StartsWith(kPrefix)) {
        edit.name = text.Mid(kPrefix.length());
    } else if (text.empty()) {
        edit.name = wxString();
    } else {
        edit.name = currentName;
    }
    edit.text = fileNameBoxText(edit.name);
    const long end = static_cast<long>(edit.text.length());
    // The text counts as restored whenever its proper form differs from what was typed; an emptied
    // box becomes the bare prefix and so counts.
    const bool restored = edit.text != text;
    if (restored || caret < static_cast<long>(kPrefix.length())) {
        // Example: an emptied box with caret 0 gives a text of length 10, so max(0, 11) = 11 is
        // cut to the end, 10.
        edit.caret = std::min(std::max(caret, kLowestCaret), end);
    } else {
        edit.caret = std::min(caret, end);
    }
    return edit;
}
