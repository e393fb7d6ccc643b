// The program's message dialog: buttons, check box and picture chosen by
// the style word, the codes its message box returns, the "Display next
// time" transfer, the close box, the picture names, and the run-time class
// registration that lets the toolkit make it by name.
#include "wx_message_dialog_ex.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "exclamation.xpm"
#include "info.xpm"
#include "modal_driver.h"
#include "question.xpm"

namespace {

using windowtest::findAll;
using windowtest::ModalDriver;
using windowtest::picturesOfSize;
using windowtest::press;
using windowtest::rowLabels;
using windowtest::samePicture;
using Labels = std::vector<std::string>;

// The six button bits together; any style holding all of them gets every button.
const long kAllButtons = wxYES | wxYES_TO_ALL | wxNO | wxNO_TO_ALL | wxOK | wxCANCEL;

// A dialog built for a look, never shown; destroyed with the test.
struct DialogDeleter {
    void operator()(wxDialog* dialog) const { dialog->Destroy(); }
};
using DialogPtr = std::unique_ptr<wxMessageDialogEx, DialogDeleter>;

// The one-step constructor builds all controls at once, so the returned dialog can be inspected
// without ShowModal.
DialogPtr makeDialog(long style, const wxString& message = "A message")
{
    return DialogPtr(new wxMessageDialogEx(nullptr, message, "A caption", style));
}

wxBitmap pictureNamed(const std::string& name)
{
    // Any name other than the first two gives the exclamation picture, so callers pass only the
    // three known names.
    if (name == "info.xpm")
        return wxBitmap(info_xpm);
    if (name == "question.xpm")
        return wxBitmap(question_xpm);
    return wxBitmap(exclamation_xpm);
}

// The one 32 x 32 picture control of `root`, or null.
wxStaticBitmap* smallPicture(wxWindow* root)
{
    // Records a failure unless exactly one picture is found, but still returns the first of
    // several so the caller can go on.
    const std::vector<wxStaticBitmap*> found = picturesOfSize(root, wxSize(32, 32));
    EXPECT_EQ(found.size(), 1u);
    return found.empty() ? nullptr : found.front();
}

wxCheckBox* displayNextTimeBox(wxWindow* root)
{
    const std::vector<wxCheckBox*> boxes = findAll<wxCheckBox>(root);
    // Null when there is no check box or more than one, so a caller's ASSERT_NE catches both.
    return boxes.size() == 1 ? boxes.front() : nullptr;
}

TEST(MessageDialogRules, PictureFollowsTheIconBits)
{
    struct Case {
        long style;
        const char* picture;
    };
    // The cases fix a precedence: question beats exclamation and hand, either of those beats
    // information, and with no icon bit the picture is info.xpm whatever the buttons.
    const Case cases[] = {
        {0, "info.xpm"},
        {wxOK | wxCANCEL, "info.xpm"},
        {wxICON_INFORMATION, "info.xpm"},
        {wxICON_INFORMATION | kAllButtons | wxDISPLAY_NEXT_TIME, "info.xpm"},
        {wxICON_EXCLAMATION, "exclamation.xpm"},
        {wxICON_HAND, "exclamation.xpm"},
        {wxICON_EXCLAMATION | wxICON_HAND, "exclamation.xpm"},
        {wxICON_EXCLAMATION | wxICON_INFORMATION, "exclamation.xpm"},
        {wxICON_QUESTION, "question.xpm"},
        {wxICON_QUESTION | wxICON_EXCLAMATION, "question.xpm"},
        {wxICON_QUESTION | wxICON_HAND, "question.xpm"},
        {wxYES | wxNO | wxCANCEL | wxICON_QUESTION, "question.xpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(messageDialogPicture(c.style).utf8_string(), c.picture);
    }
}

TEST(MessageDialogRules, ModalResultsBecomeTheStyleBitsOfTheirButtons)
{
    struct Case {
        int modalResult;
        long code;
    };
    // Only the five button identifiers map to their own bits; every other result, 0, 1 and other
    // standard identifiers included, becomes wxCANCEL.
    const Case cases[] = {
        {wxID_OK, wxOK},
        {wxID_YES, wxYES},
        {wxID_NO, wxNO},
        {wxID_YESTOALL, wxYES_TO_ALL},
        {wxID_NOTOALL, wxNO_TO_ALL},
        {wxID_CANCEL, wxCANCEL},
        {wxID_ABORT, wxCANCEL},
        {wxID_APPLY, wxCANCEL},
        {wxID_CLOSE, wxCANCEL},
        {wxID_NONE, wxCANCEL},
        {0, wxCANCEL},
        {1, wxCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modalResult);
        EXPECT_EQ(messageBoxCode(c.modalResult), c.code);
    }
    // The program's own bits are the numbers callers test against.
    EXPECT_EQ(wxYES_TO_ALL, 0x100000);
    EXPECT_EQ(wxNO_TO_ALL, 0x200000);
    EXPECT_EQ(wxDISPLAY_NEXT_TIME, 0x400000);
}

TEST(MessageDialog, TheStyleWordChoosesTheRowAndThePicture)
{
    struct Case {
        const char* name;
        long style;
        Labels row;
        const char* picture;
    };
    // Buttons come in the order Yes, Yes to All, No, No to All, OK, Cancel whatever order the bits
    // were written in, with the check box ahead of them; style 0 and bits the dialog does not read
    // give an empty row but still the info picture.
    const Case cases[] = {
        {"style 0", 0, {}, "info.xpm"},
        {"OK", wxOK, {"&OK"}, "info.xpm"},
        {"yes, no, cancel, question",
         wxYES | wxNO | wxCANCEL | wxICON_QUESTION,
         {"&Yes", "&No", "&Cancel"},
         "question.xpm"},
        {"all six buttons",
         kAllButtons,
         {"&Yes", "Yes to &All", "&No", "No &to All", "&OK", "&Cancel"},
         "info.xpm"},
        {"bits in another order",
         wxCANCEL | wxNO_TO_ALL | wxOK | wxYES | wxICON_HAND,
         {"&Yes", "No &to All", "&OK", "&Cancel"},
         "exclamation.xpm"},
        {"check box first",
         wxNO | wxYES_TO_ALL | wxDISPLAY_NEXT_TIME | wxICON_EXCLAMATION,
         {"&Display next time", "Yes to &All", "&No"},
         "exclamation.xpm"},
        {"check box alone", wxDISPLAY_NEXT_TIME, {"&Display next time"}, "info.xpm"},
        {"bits that are not read",
         wxICON_INFORMATION | wxHELP | wxAPPLY | wxCLOSE | wxCENTRE,
         {},
         "info.xpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DialogPtr dialog = makeDialog(c.style, "The message");
        EXPECT_EQ(rowLabels(dialog.get()), c.row);
        // Each button carries its standard identifier.
        for (wxButton* button : findAll<wxButton>(dialog.get())) {
            const std::string label = button->GetLabel().utf8_string();
            // Any label not matched earlier is taken to be "&Cancel", the only one left in the
            // set.
            const int id = label == "&Yes"          ? wxID_YES
                           : label == "Yes to &All" ? wxID_YESTOALL
                           : label == "&No"         ? wxID_NO
                           : label == "No &to All"  ? wxID_NOTOALL
                           : label == "&OK"         ? wxID_OK
                                                    : wxID_CANCEL;
            EXPECT_EQ(button->GetId(), id) << label;
        }
        wxStaticBitmap* picture = smallPicture(dialog.get());
        ASSERT_NE(picture, nullptr);
        EXPECT_TRUE(samePicture(picture->GetBitmap(), pictureNamed(c.picture)));
        // The message sits beside the picture, in the same row.
        const std::vector<wxStaticText*> texts = findAll<wxStaticText>(dialog.get());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.front()->GetLabel(), "The message");
        // Sharing a containing sizer is how the test tells that text and picture are in one row.
        EXPECT_EQ(texts.front()->GetContainingSizer(), picture->GetContainingSizer());
        EXPECT_EQ(dialog->GetTitle(), "A caption");
        EXPECT_EQ(dialog->GetStyle(), c.style);
        EXPECT_EQ(dialog->GetMessage(), "The message");
    }
}

TEST(MessageDialog, TheCheckBoxIsFollowedByAStretchBeforeTheButtons)
{
    // Yes, No and the check box, so the row should hold the box, a spacer and two buttons.
    const DialogPtr dialog = makeDialog(wxDISPLAY_NEXT_TIME | wxYES | wxNO);
    wxCheckBox* box = displayNextTimeBox(dialog.get());
    ASSERT_NE(box, nullptr);
    const wxSizerItemList& row = box->GetContainingSizer()->GetChildren();
    ASSERT_EQ(row.size(), 4u);
    EXPECT_EQ(row[0]->GetWindow(), box);
    EXPECT_TRUE(row[1]->IsSpacer());
    // Proportion 1 gives the spacer a share of any spare room in the row, which opens a gap
    // between the box and the buttons.
    EXPECT_EQ(row[1]->GetProportion(), 1);
    EXPECT_TRUE(row[2]->IsWindow());
    EXPECT_TRUE(row[3]->IsWindow());
}

TEST(MessageDialog, IsAFixedSizeDialogFittedToItsControls)
{
    for (const long style : {0L, long(wxOK), kAllButtons | wxDISPLAY_NEXT_TIME}) {
        SCOPED_TRACE(style);
        const DialogPtr dialog = makeDialog(style);
        const long windowStyle = dialog->GetWindowStyleFlag();
        // Caption, system menu and close box are all required; the resize border, stay-on-top and
        // the maximise and minimise boxes must all be absent.
        EXPECT_EQ(windowStyle & (wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX),
                  wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX);
        EXPECT_EQ(windowStyle & (wxRESIZE_BORDER | wxSTAY_ON_TOP | wxMAXIMIZE_BOX | wxMINIMIZE_BOX), 0);
        // The fitted size is also the smallest.
        EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
        // Escape maps to Cancel in every style, including style 0, which has no buttons at all.
        EXPECT_EQ(dialog->GetEscapeId(), wxID_CANCEL);
    }
}

TEST(MessageDialog, PicturesAreFoundByTheirExactNames)
{
    struct Case {
        const char* name;
        const char* const* bits;
    };
    // Lookup is exact: a change of case, a different or missing extension, a surrounding space and
    // the empty name all miss and give an invalid bitmap.
    const Case cases[] = {
        {"info.xpm", info_xpm},
        {"question.xpm", question_xpm},
        {"exclamation.xpm", exclamation_xpm},
        {"Info.xpm", nullptr},
        {"INFO.XPM", nullptr},
        {"info.XPM", nullptr},
        {"Question.xpm", nullptr},
        {"exclamation.Xpm", nullptr},
        {"info", nullptr},
        {"info.xpm ", nullptr},
        {" info.xpm", nullptr},
        {"info.png", nullptr},
        {"help.xpm", nullptr},
        {"", nullptr},
    };
    const DialogPtr dialog = makeDialog(wxOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxBitmap bitmap = dialog->GetBitmapResource(c.name);
        if (c.bits == nullptr) {
            EXPECT_FALSE(bitmap.IsOk());
        } else {
            ASSERT_TRUE(bitmap.IsOk());
            EXPECT_EQ(bitmap.GetSize(), wxSize(32, 32));
            EXPECT_TRUE(samePicture(bitmap, wxBitmap(c.bits)));
        }
    }
    // The three pictures differ from each other.
    EXPECT_FALSE(
        samePicture(dialog->GetBitmapResource("info.xpm"), dialog->GetBitmapResource("question.xpm")));
    EXPECT_FALSE(
        samePicture(dialog->GetBitmapResource("info.xpm"), dialog->GetBitmapResource("exclamation.xpm")));
    // No icon is served under any of these names; GetIconResource returns an invalid icon each
    // time.
    for (const char* name : {"info.xpm", "karvgui.ico", ""})
        EXPECT_FALSE(dialog->GetIconResource(name).IsOk()) << name;
    EXPECT_TRUE(wxMessageDialogEx::ShowToolTips());
}

TEST(MessageDialog, SettersOnlyStore)
{
    const DialogPtr dialog = makeDialog(wxOK, "Before");
    // The setters change the stored values only; the label, the buttons and the picture remain as
    // built from the values the constructor got.
    dialog->SetMessage("After");
    dialog->SetStyle(kAllButtons | wxICON_QUESTION);
    dialog->SetDisplayNextTime(false);
    EXPECT_EQ(dialog->GetMessage(), "After");
    EXPECT_EQ(dialog->GetStyle(), kAllButtons | wxICON_QUESTION);
    EXPECT_FALSE(dialog->GetDisplayNextTime());
    // The controls already built stay as they were.
    const std::vector<wxStaticText*> texts = findAll<wxStaticText>(dialog.get());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts.front()->GetLabel(), "Before");
    EXPECT_EQ(rowLabels(dialog.get()), Labels{"&OK"});
    wxStaticBitmap* picture = smallPicture(dialog.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(samePicture(picture->GetBitmap(), wxBitmap(info_xpm)));
}

TEST(MessageDialog, TheToolkitMakesOneByItsClassName)
{
    // Creation by name goes through the class's run-time type registration and uses its default
    // constructor, which makes no window.
    wxObject* object = wxCreateDynamicObject("wxMessageDialogEx");
    ASSERT_NE(object, nullptr);
    auto* dialog = dynamic_cast<wxMessageDialogEx*>(object);
    ASSERT_NE(dialog, nullptr);
    // Ownership passes to a DialogPtr so the dialog is destroyed when the test ends, even after a
    // failed assertion below.
    const DialogPtr owner(dialog);
    EXPECT_TRUE(dialog->IsKindOf(wxCLASSINFO(wxDialog)));
    EXPECT_STREQ(dialog->GetClassInfo()->GetBaseClassName1(), wxT("wxDialog"));
    EXPECT_EQ(dialog->GetClassInfo()->GetBaseClassName2(), nullptr);
    // No window yet, and the member defaults.
    EXPECT_EQ(dialog->GetHandle(), nullptr);
    EXPECT_TRUE(dialog->GetChildren().empty());
    EXPECT_EQ(dialog->GetMessage(), "");
    // The default style is wxOK and displayNextTime starts true.
    EXPECT_EQ(dialog->GetStyle(), wxOK);
    EXPECT_TRUE(dialog->GetDisplayNextTime());
    // The second step makes the same dialog as the one-step constructor.
    EXPECT_TRUE(dialog->Create(nullptr, "Made in two steps", "Two steps", wxYES | wxNO | wxICON_QUESTION));
    EXPECT_NE(dialog->GetHandle(), nullptr);
    EXPECT_EQ(dialog->GetTitle(), "Two steps");
    EXPECT_EQ(rowLabels(dialog), (Labels{"&Yes", "&No"}));
    wxStaticBitmap* picture = smallPicture(dialog);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(samePicture(picture->GetBitmap(), wxBitmap(question_xpm)));
}

// How a test ends a dialog that is up.
enum class Action { Yes, YesToAll, No, NoToAll, Ok, Cancel, CloseBox, Escape };

// Gives SCOPED_TRACE a readable name for each way of ending a dialog.
const char* nameOf(Action a)
{
    switch (a) {
    case Action::Yes:
        return "Yes";
    case Action::YesToAll:
        return "Yes to All";
    case Action::No:
        return "No";
    case Action::NoToAll:
        return "No to All";
    case Action::Ok:
        return "OK";
    case Action::Cancel:
        return "Cancel";
    case Action::CloseBox:
        return "close box";
    case Action::Escape:
        return "Escape";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

// Buttons are pressed by their standard identifiers; the close box goes through Close and Escape
// through a key press, so those two exercise the dialog's own handling rather than a button.
void perform(wxDialog* dialog, Action a)
{
    switch (a) {
    case Action::Yes:
        return press(dialog, wxID_YES);
    case Action::YesToAll:
        return press(dialog, wxID_YESTOALL);
    case Action::No:
        return press(dialog, wxID_NO);
    case Action::NoToAll:
        return press(dialog, wxID_NOTOALL);
    case Action::Ok:
        return press(dialog, wxID_OK);
    case Action::Cancel:
        return press(dialog, wxID_CANCEL);
    case Action::CloseBox:
        dialog->Close();
        return;
    case Action::Escape:
        windowtest::pressEscape(dialog);
        return;
    }
}

TEST(MessageBox, ReturnsTheCodeOfTheButtonThatEndedIt)
{
    struct Case {
        long style;
        Action action;
        long code;
    };
    // Every ending that is not a button with its own bit gives wxCANCEL: Cancel, the close box and
    // Escape alike.
    const Case cases[] = {
        {kAllButtons, Action::Yes, wxYES},
        {kAllButtons, Action::YesToAll, wxYES_TO_ALL},
        {kAllButtons, Action::No, wxNO},
        {kAllButtons, Action::NoToAll, wxNO_TO_ALL},
        {kAllButtons, Action::Ok, wxOK},
        {kAllButtons, Action::Cancel, wxCANCEL},
        {kAllButtons, Action::CloseBox, wxCANCEL},
        {kAllButtons, Action::Escape, wxCANCEL},
        {wxOK, Action::Ok, wxOK},
        {wxYES | wxNO | wxCANCEL | wxICON_QUESTION, Action::No, wxNO},
        {wxYES_TO_ALL | wxNO_TO_ALL, Action::YesToAll, wxYES_TO_ALL},
        {wxYES_TO_ALL | wxNO_TO_ALL | wxDISPLAY_NEXT_TIME, Action::NoToAll, wxNO_TO_ALL},
        // The close box cancels whatever the buttons, "&OK" alone included.
        {0, Action::CloseBox, wxCANCEL},
        {wxOK, Action::CloseBox, wxCANCEL},
        {wxOK | wxDISPLAY_NEXT_TIME, Action::CloseBox, wxCANCEL},
        {wxOK | wxYES, Action::CloseBox, wxCANCEL},
        {wxYES | wxNO, Action::CloseBox, wxCANCEL},
        {wxOK | wxCANCEL, Action::Escape, wxCANCEL},
    };
    for (const Case& c : cases) {
        // The trace names both the action and the style so failing cases can be told apart.
        SCOPED_TRACE(std::string(nameOf(c.action)) + " in style " + std::to_string(c.style));
        std::string title;
        ModalDriver driver("Question", [&](wxDialog* dialog) {
            // Copied out of the callback so the title can be checked after the message box has
            // returned.
            title = dialog->GetTitle().utf8_string();
            EXPECT_TRUE(dialog->IsShown());
            EXPECT_NE(dynamic_cast<wxMessageDialogEx*>(dialog), nullptr);
            perform(dialog, c.action);
        });
        EXPECT_EQ(wxMessageBoxEx("Pick one", "Question", c.style, nullptr), c.code);
        // Exactly one dialog came up for the call.
        EXPECT_EQ(driver.shown(), 1);
        EXPECT_EQ(title, "Question");
    }
}

TEST(MessageBox, EscapeDoesNotPressTheOnlyOkButton)
{
    // Escape stands for "&Cancel"; with no such button it does nothing,
    // and the dialog stays up until a button or the close box ends it.
    bool stillUp = false;
    ModalDriver driver("Information", [&](wxDialog* dialog) {
        windowtest::pressEscape(dialog);
        // IsModal still true after Escape shows that Escape did not end the dialog; Close then
        // ends it, and the box returns wxCANCEL.
        stillUp = dialog->IsModal();
        dialog->Close();
    });
    EXPECT_EQ(wxMessageBoxEx("Noted", "Information", wxOK, nullptr), wxCANCEL);
    EXPECT_TRUE(stillUp);
}

TEST(MessageDialog, DisplayNextTimeIsCopiedBackByEveryButtonButCancel)
{
    struct Case {
        bool before;   // displayNextTime when the dialog is shown
        bool tickedTo; // what the user leaves in the box
        Action action;
        bool after;
        int result;
    };
    // After is the value left in the box when Yes, Yes to All, No, No to All or OK ends the
    // dialog, and the value before otherwise. Example: shown unticked, ticked by the user, ended
    // by Cancel, gives false.
    const Case cases[] = {
        {true, false, Action::No, false, wxID_NO},
        {true, false, Action::Yes, false, wxID_YES},
        {true, false, Action::YesToAll, false, wxID_YESTOALL},
        {true, false, Action::NoToAll, false, wxID_NOTOALL},
        {true, false, Action::Ok, false, wxID_OK},
        {true, false, Action::Cancel, true, wxID_CANCEL},
        {true, false, Action::CloseBox, true, wxID_CANCEL},
        {true, false, Action::Escape, true, wxID_CANCEL},
        {true, true, Action::No, true, wxID_NO},
        {false, false, Action::Ok, false, wxID_OK},
        {false, true, Action::Ok, true, wxID_OK},
        {false, true, Action::Cancel, false, wxID_CANCEL},
        {false, true, Action::CloseBox, false, wxID_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.action)) + (c.before ? ", shown ticked" : ", shown unticked") +
                     (c.tickedTo ? ", left ticked" : ", left unticked"));
        wxMessageDialogEx dialog(nullptr, "Again?", "Display", kAllButtons | wxDISPLAY_NEXT_TIME);
        // Set before ShowModal; the box is shown with this value, which the callback records.
        dialog.SetDisplayNextTime(c.before);
        // Starts opposite to the expected value so the comparison below fails if the callback
        // never ran.
        bool shownTicked = !c.before;
        ModalDriver driver("Display", [&](wxDialog* shown) {
            wxCheckBox* box = displayNextTimeBox(shown);
            ASSERT_NE(box, nullptr);
            shownTicked = box->GetValue();
            box->SetValue(c.tickedTo);
            perform(shown, c.action);
        });
        // ShowModal gives the raw identifier, not the style bit that wxMessageBoxEx returns.
        EXPECT_EQ(dialog.ShowModal(), c.result);
        EXPECT_EQ(shownTicked, c.before);
        EXPECT_EQ(dialog.GetDisplayNextTime(), c.after);
    }
}

// A translation catalogue held in memory, in the binary form of a .mo file.
std::string moCatalogue(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    // The entry with an empty original is the catalogue's header; its charset line lets the
    // translations be read as UTF-8.
    std::vector<std::pair<std::string, std::string>> all = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"}};
    all.insert(all.end(), pairs.begin(), pairs.end());
    const std::uint32_t n = static_cast<std::uint32_t>(all.size());
    std::string out;
    // Writes a 32-bit value as four bytes, lowest byte first.
    auto word = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The header is seven 32-bit words, 28 bytes, so the table of originals starts at 28; each
    // entry is a length and an offset, 8 bytes, so the translations' table starts 8n later and the
    // strings 8n after that. With the nine pairs used below, n is 10: tables at 28 and 108,
    // strings from 188.
    const std::uint32_t originals = 28, translations = originals + 8 * n;
    std::uint32_t at = translations + 8 * n;
    std::string strings;
    std::vector<std::uint32_t> table;
    // All originals go first, then all translations in the same order, so entry i of one table
    // pairs with entry i of the other.
    for (const bool translated : {false, true})
        for (const auto& p : all) {
            const std::string& s = translated ? p.second : p.first;
            // The stored length leaves out the terminating NUL added below; the offset counts from
            // the start of the whole catalogue.
            table.push_back(static_cast<std::uint32_t>(s.size()));
            table.push_back(at + static_cast<std::uint32_t>(strings.size()));
            strings += s;
            strings.push_back('\0');
        }
    // Header words: the .mo magic number, revision 0, the entry count, the two table offsets, and
    // a hash table of size 0 whose offset is simply where the strings start.
    for (const std::uint32_t v : {0x950412deu, 0u, n, originals, translations, 0u, at})
        word(v);
    for (const std::uint32_t v : table)
        word(v);
    return out + strings;
}

class MemoryCatalogueLoader : public wxTranslationsLoader {
  public:
    explicit MemoryCatalogueLoader(std::string data) : data_(std::move(data)) {}
    wxMsgCatalog* LoadCatalog(const wxString& domain, const wxString& lang) override
    {
        // Only French has a catalogue; any other language gets none.
        if (lang != "fr")
            return nullptr;
        // The buffer refers to data_ without taking it over; the domain asked for is passed
        // through as the catalogue's domain.
        return wxMsgCatalog::CreateFromData(wxScopedCharBuffer::CreateNonOwned(data_.data(), data_.size()),
                                            domain);
    }
    // Reports French as the one language on offer, whatever domain is asked about.
    wxArrayString GetAvailableTranslations(const wxString&) const override
    {
        wxArrayString languages;
        languages.push_back("fr");
        return languages;
    }

  private:
    std::string data_;
};

TEST(MessageDialog, LabelsPassThroughTheTranslationLookup)
{
    // The translations object is installed for the whole program by wxTranslations::Set;
    // Set(nullptr) at the end removes it so later code sees the English labels again.
    auto* translations = new wxTranslations;
    translations->SetLanguage("fr");
    translations->SetLoader(new MemoryCatalogueLoader(moCatalogue({
        {"&Yes", "&Oui"},
        {"Yes to &All", "Oui pour &tous"},
        {"&No", "&Non"},
        {"No &to All", "Non pour t&ous"},
        {"&OK", "&Valider"},
        {"&Cancel", "&Annuler"},
        {"&Display next time", "&Afficher la prochaine fois"},
        {"A message", "Un message"},
        {"A caption", "Un titre"},
    })));
    wxTranslations::Set(translations);
    // AddCatalog loads through the loader above for "fr"; the test stops if no catalogue comes
    // back.
    ASSERT_TRUE(translations->AddCatalog("karvtest"));
    {
        const DialogPtr dialog = makeDialog(kAllButtons | wxDISPLAY_NEXT_TIME);
        // Every button label and the check box label come back translated, in the usual order.
        EXPECT_EQ(rowLabels(dialog.get()), (Labels{"&Afficher la prochaine fois", "&Oui", "Oui pour &tous",
                                                   "&Non", "Non pour t&ous", "&Valider", "&Annuler"}));
        // The message and the caption are shown as given.
        const std::vector<wxStaticText*> texts = findAll<wxStaticText>(dialog.get());
        // The catalogue holds entries for the message and the caption too, so the lookup is
        // applied to the dialog's labels and not to the text the caller passes.
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.front()->GetLabel(), "A message");
        EXPECT_EQ(dialog->GetTitle(), "A caption");
    }
    wxTranslations::Set(nullptr);
    // With no translations installed the English labels come back.
    const DialogPtr untranslated = makeDialog(wxYES | wxNO);
    EXPECT_EQ(rowLabels(untranslated.get()), (Labels{"&Yes", "&No"}));
}

} // namespace
