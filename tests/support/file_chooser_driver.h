#pragma once
// Answers the toolkit's file dialog for real in window tests: the dialog is
// shown (GTK's own file chooser), a path is typed into its name box as a
// user types it, and its accept button is pressed (or Cancel). What the
// program then reads from the dialog is what it reads after a user's
// answer: the folder on show, the name typed and the whole path.
//
// Typing: the chooser's "location-popup" action is what typing a '/' (or
// any name, in a save dialog) starts; with the text it fills the name box
// exactly as typed keys do. Unlike key events, it needs neither the pointer
// nor the keyboard, so tests on a shared X server cannot steal it. The few
// GTK calls are looked up in the running process, which has GTK loaded by
// the toolkit; its headers are not needed.
#include <dlfcn.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/testing.h>

#include "modal_driver.h"

namespace windowtest {

struct ChooserSeen {
    std::string message;
    std::string directory; // the folder on show when the dialog opened
    std::string filename;  // the name it offered
    std::string wildcard;
    long style = 0;
    int shown = 0;
};

namespace detail {

struct ListNode {
    void* data;
    ListNode* next;
    ListNode* prev;
};

template <class F> F gtkCall(const char* name)
{
    void* symbol = ::dlsym(RTLD_DEFAULT, name);
    EXPECT_NE(symbol, nullptr) << "no " << name << " in the process";
    return reinterpret_cast<F>(symbol);
}

// The chooser widget inside the native dialog; null when there is none.
inline void* chooserWidget(void* dialog)
{
    auto contentArea = gtkCall<void* (*)(void*)>("gtk_dialog_get_content_area");
    auto children = gtkCall<ListNode* (*)(void*)>("gtk_container_get_children");
    auto freeList = gtkCall<void (*)(ListNode*)>("g_list_free");
    auto typeFromName = gtkCall<unsigned long (*)(const char*)>("g_type_from_name");
    auto isA = gtkCall<int (*)(void*, unsigned long)>("g_type_check_instance_is_a");
    if (!contentArea || !children || !freeList || !typeFromName || !isA)
        return nullptr;
    const unsigned long chooserType = typeFromName("GtkFileChooserWidget");
    ListNode* list = children(contentArea(dialog));
    void* found = nullptr;
    for (ListNode* n = list; n != nullptr && found == nullptr; n = n->next)
        if (isA(n->data, chooserType))
            found = n->data;
    freeList(list);
    return found;
}

constexpr int kGtkResponseCancel = -6;

} // namespace detail

// `name` in the working folder as a whole path: a relative name typed into
// the dialog would be taken in the folder on show.
inline std::string inWorkingFolder(const std::string& name)
{
    return (std::filesystem::current_path() / name).string();
}

// Types `typed` into the shown file dialog's name box and presses its
// accept button.
inline void typeAndAccept(wxFileDialog* dialog, const wxString& typed)
{
    void* native = dialog->GetHandle();
    void* chooser = detail::chooserWidget(native);
    ASSERT_NE(chooser, nullptr) << "no file chooser in the dialog";
    auto emit = detail::gtkCall<void (*)(void*, const char*, ...)>("g_signal_emit_by_name");
    ASSERT_TRUE(emit);
    const std::string text = typed.utf8_string();
    emit(chooser, "location-popup", text.c_str());
    // The answer is handed over as the toolkit's accept callback hands it
    // over once the chooser has taken the name (the chooser's own button
    // waits for checks that need a window manager's focus).
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    dialog->HandleWindowEvent(ok);
}

inline void pressCancel(wxFileDialog* dialog)
{
    auto respond = detail::gtkCall<void (*)(void*, int)>("gtk_dialog_response");
    ASSERT_TRUE(respond);
    respond(dialog->GetHandle(), detail::kGtkResponseCancel);
}

// While it lives, every file dialog shown modally is answered: `typed`
// typed and accepted, or cancelled when `accept` is false. What the dialog
// offered is kept in `seen` (when given). It answers file dialogs only: a
// message box shown meanwhile meets the guard of unexpected boxes, which
// answers it at once and fails the test, as without it.
//
// The message boxes that follow the chooser in the same action (a failed
// export says so) are answered by wxTEST_DIALOG inside the answer's life:
//
//     FileChooserAnswer answer(path);
//     wxTEST_DIALOG(press(button), MessageBoxAnswer(&seen));
//
// wxTEST_DIALOG's hook then leaves the file dialog to the chooser answer
// (see ChooserAwareModalHook below).
class FileChooserAnswer {
  public:
    FileChooserAnswer(const wxString& typed, ChooserSeen* seen = nullptr, bool accept = true)
        : driver_(ofType<wxFileDialog>(), [typed, seen, accept](wxDialog* d) {
              auto* dialog = dynamic_cast<wxFileDialog*>(d);
              ASSERT_NE(dialog, nullptr) << "not a file dialog: " << d->GetTitle().utf8_string();
              // The file dialog passes the modal hook twice (its own
              // ShowModal and the dialog's): answer it once.
              if (dialog->GetClientData() == kAnswered)
                  return;
              dialog->SetClientData(kAnswered);
              if (seen != nullptr) {
                  seen->message = dialog->GetMessage().utf8_string();
                  seen->directory = dialog->GetDirectory().utf8_string();
                  seen->filename = dialog->GetFilename().utf8_string();
                  seen->wildcard = dialog->GetWildcard().utf8_string();
                  seen->style = dialog->GetWindowStyle();
                  ++seen->shown;
              }
              if (accept)
                  typeAndAccept(dialog, typed);
              else
                  pressCancel(dialog);
          })
    {
        ++living;
    }
    ~FileChooserAnswer() { --living; }
    FileChooserAnswer(const FileChooserAnswer&) = delete;
    FileChooserAnswer& operator=(const FileChooserAnswer&) = delete;

    int shown() const { return driver_.shown(); }

    // Whether a chooser answer lives.
    static bool answering() { return living > 0; }

  private:
    static inline char answeredMark = 0;
    static inline void* const kAnswered = &answeredMark;
    static inline int living = 0;
    windowtest::ModalDriver driver_;
};

// The hook of wxTEST_DIALOG in the tests that answer file choosers: the
// toolkit's, except that
// - while a FileChooserAnswer lives, a file dialog is not offered to the
//   expectations (which would take it for an unexpected dialog and use up
//   the expectation of the box that follows): it is shown and answered for
//   real;
// - a dialog that no expectation takes fails the test as before but is not
//   shown (closed with Cancel), so that the test goes on instead of waiting
//   on it.
class ChooserAwareModalHook : public wxTestingModalHook {
  public:
    using wxTestingModalHook::wxTestingModalHook;

  protected:
    int Enter(wxDialog* dialog) override
    {
        if (FileChooserAnswer::answering() && dynamic_cast<wxFileDialog*>(dialog) != nullptr)
            return wxID_NONE;
        const int answer = wxTestingModalHook::Enter(dialog);
        return answer == wxID_NONE ? wxID_CANCEL : answer;
    }
};

} // namespace windowtest

// wxTEST_DIALOG takes its hook class from this name where it is used.
#undef wxTEST_DIALOG_HOOK_CLASS
#define wxTEST_DIALOG_HOOK_CLASS windowtest::ChooserAwareModalHook
