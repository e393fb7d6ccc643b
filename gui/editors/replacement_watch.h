#pragma once
// An editor left open while what it edits is replaced (a data file, sample
// or tree read or generated in either file manager, a session loaded, a new
// session) must not write its rows onto what came in their place. The main
// window tells its tool windows of every such replacement (the notice of
// data_sets_changed.h); an editor keeps one of these to remember it, and
// when "Apply" or "Accept" finds it (or finds that its rows no longer fit
// the document) it writes nothing, says so, and shows what is loaded now,
// or closes where there is nothing to show. Edits made through the editors
// and the tree strips are not replacements.
#include <functional>

#include <wx/string.h>

class wxWindow;

class ReplacementWatch {
  public:
    // Starts listening for the notice on `editor`.
    void watch(wxWindow* editor);
    // Whether what the editor shows was replaced since it was last filled.
    bool replaced() const { return replaced_; }
    // The editor was filled afresh from what is loaded now.
    void forget() { replaced_ = false; }

    // Whether `editor` may write what it shows: nothing was replaced since
    // it was filled and `fits` (its rows still stand for the document's).
    // Otherwise it writes nothing, whichever button asked: `refill` fills
    // it afresh from what is loaded now (false when there is nothing to
    // show), then a box of `caption` says `message` (the editor's own words
    // for "nothing was written") and that the editor now shows what is
    // loaded, or that there is nothing to edit, in which case it closes.
    bool mayWrite(wxWindow* editor, bool fits, const wxString& message, const wxString& caption,
                  const std::function<bool()>& refill);

  private:
    bool replaced_ = false;
};
