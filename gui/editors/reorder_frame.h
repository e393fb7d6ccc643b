#pragma once
// The list mechanics shared by the two order editors (ReorderAll for the
// populations, ReorderPop for the individuals of one population): a strip
// of five buttons ("Accept", "Cancel", "Apply", "Up", "Down") above a list
// whose entries stand for the values of `workingOrder`, the moves of the
// selected entry by button and by Ctrl + mouse wheel (order_moves.h), and
// "Apply" / "Accept" / "Cancel".
//
// The editors are top-level frames without a parent: they may stay open
// while the window that opened them goes on. They never keep the program
// running (ShouldPreventAppExit is false) and never touch the document
// when they are destroyed; the main window closes those still open before
// it frees the documents.
//
// Every edit stays in `workingOrder` and the list until "Apply" or
// "Accept" hands the whole order to the document. When what the list
// stands for was replaced since it was filled (replacement_watch.h), or no
// longer fits the document, both say so, write nothing, and the list shows
// what is loaded now (or the frame closes where there is nothing to show);
// a replacement is told so even where what came in its place has no tree.
// Otherwise, without data or tree there is nothing to reorder: "Apply" says
// so in a message box and writes nothing; "Accept" says so and closes.
#include <functional>
#include <vector>

#include <wx/frame.h>

#include "order_moves.h"
#include "replacement_watch.h"

class InputData;
class wxArrayString;
class wxButton;
class wxCommandEvent;
class wxListBox;
class wxMouseEvent;
class wxPanel;
class wxSizeEvent;

class ReorderFrame : public wxFrame {
  public:
    ~ReorderFrame() override;

    // The program may end while an order editor is open.
    bool ShouldPreventAppExit() const override { return false; }

    // False when building the window failed: it has then reported the
    // error and closed itself, and must not be shown.
    bool built() const { return built_; }

    wxPanel* buttonPanel;
    wxWindow* refreshTarget; // repainted after every change; not owned
    wxButton* acceptButton;
    wxButton* cancelButton;
    wxButton* applyButton;
    wxButton* upButton;
    wxButton* downButton;
    InputData* inputData; // not owned
    wxListBox* listBox;
    std::vector<int> workingOrder; // entry j: the value shown at list position j

    // A copy of the order being edited.
    std::vector<int> getNewOrder() const { return workingOrder; }
    // Move the selected entry one place; a refused move does nothing.
    void moveUp();
    void moveDown();

  protected:
    // The frame, its icon, the button strip and the empty list.
    ReorderFrame(InputData* data, wxWindow* refreshTarget, int id, const wxString& title);

    // Fills the list: entry j shows texts[j] and stands for order[j].
    void fillList(const std::vector<int>& order, const wxArrayString& texts);
    // Lays the frame out at `width` x 420 with the list below the buttons,
    // binds the shared handlers and sets the list's and buttons' tooltips.
    void finishLayout(int width, const wxString& listTip);
    // Reports a failure to build the window and closes it.
    void closeUnbuilt();

    // The size of the locked block at the list's start, read afresh.
    virtual int lockedEntries() const = 0;
    // How an "Apply" ended.
    enum class Applied {
        yes,     // the document took the order
        nothing, // there is nothing to reorder (no data or no tree)
        refused, // the list no longer stood for what is loaded: it was filled afresh
    };
    // Hands `workingOrder` to the document and repaints, or shows why it
    // cannot. Errors of the document pass to the caller.
    virtual Applied applyOrder() = 0;
    // Empties the list and fills it again from what is loaded now; false
    // when there is nothing to show.
    virtual bool refill() = 0;

    // Whether `workingOrder` may be handed to the document (yes), or why
    // not, its box shown: `fits` says whether the list still holds what the
    // document holds (asked only while there are data and a tree); `message`
    // and `caption` say, for a list that no longer stands for what is
    // loaded, that nothing was applied (the list is then filled afresh, or
    // the frame closes).
    Applied mayApply(const std::function<bool()>& fits, const wxString& message, const wxString& caption);
    // Whether what the list stands for was replaced since it was filled.
    bool replaced() const { return watch_.replaced(); }

    // Whether the document has data and a tree; shows the message box that
    // says there is nothing to reorder when not.
    bool checkTree();
    // A message box over this frame.
    void refuse(const wxString& message, const wxString& caption);
    // Asks `refreshTarget`, and the top-level window that holds it, to
    // repaint, so that the heat map, labels and trees show the change.
    void repaintTarget();

    // The list was filled from what is loaded now.
    void listFilled() { watch_.forget(); }

  private:
    bool built_ = true;
    ReplacementWatch watch_;

    void move(MoveStep step);

    void onAccept(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onApply(wxCommandEvent& event);
    void onUp(wxCommandEvent& event);
    void onDown(wxCommandEvent& event);
    void onMouseWheel(wxMouseEvent& event);
    void onSize(wxSizeEvent& event);
};
