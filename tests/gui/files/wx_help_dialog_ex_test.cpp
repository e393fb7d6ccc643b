// The help dialog: one extra window above the message dialog's controls,
// which sit in a sunken panel of their own; and the help box, which shows the
// compiled-in help picture that way and returns the message box's codes.
#include "wx_help_dialog_ex.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "modal_driver.h"

namespace {

using windowtest::findAll;
using windowtest::ModalDriver;
using windowtest::picturesOfSize;
using windowtest::press;
using windowtest::rowLabels;
using windowtest::samePicture;
using Labels = std::vector<std::string>;

// Ends a dialog through Destroy rather than delete when the owning pointer goes out of scope;
// HelpDialogPtr uses it for dialogs that are built to be looked at and never shown modally.
struct DialogDeleter {
    void operator()(wxDialog* dialog) const { dialog->Destroy(); }
};
using HelpDialogPtr = std::unique_ptr<wxHelpDialogEx, DialogDeleter>;

// The small picture the dialog shows for `name` (one of the message
// dialog's three).
wxBitmap messagePicture(const std::string& name)
{
    // A default-constructed dialog makes no window, so it serves only to look up one of the
    // pictures by name.
    wxMessageDialogEx names;
    return names.GetBitmapResource(name);
}

TEST(HelpPicture, IsAnOpaque700By670PictureWithRedInstructions)
{
    const wxBitmap picture = helpPicture();
    ASSERT_TRUE(picture.IsOk());
    EXPECT_EQ(picture.GetSize(), wxSize(700, 670));
    EXPECT_EQ(picture.GetMask(), nullptr);
    EXPECT_FALSE(picture.HasAlpha());
    const wxImage image = picture.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    EXPECT_FALSE(image.HasMask());
    EXPECT_FALSE(image.HasAlpha());
    // The corners are the window's light grey.
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(699, 0), wxPoint(0, 669), wxPoint(699, 669)}) {
        // Light grey here means all three channels above 200, with red and blue no more than 11
        // apart.
        const int r = image.GetRed(p.x, p.y), g = image.GetGreen(p.x, p.y), b = image.GetBlue(p.x, p.y);
        EXPECT_TRUE(r > 200 && g > 200 && b > 200 && r - b < 12 && b - r < 12)
            << p.x << "," << p.y << ": " << r << "," << g << "," << b;
    }
    // The headline and the steps are written in red.
    int red = 0;
    // Counts strongly red pixels (red above 150, green and blue below 90) over the whole 700 x 670
    // picture; more than 2000 shows the writing is there without pinning its exact shape.
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) > 150 && image.GetGreen(x, y) < 90 && image.GetBlue(x, y) < 90)
                ++red;
    EXPECT_GT(red, 2000);
}

// The dialog is 712 x 790 around a 700 x 670 picture. A 1366 x 740 room is 50 too low, so the
// height drops to 620 and the width follows in proportion, 700 * 620 / 670 = 647.7, kept as 647.
// When both sides are too large, the smaller scale wins: in 612 x 690 the width allows 600 (height
// 574) and the height allows 570 (width 595), so 595 x 570 is expected. With no room the size
// stops at 1 x 1 rather than reaching zero.
TEST(HelpPicture, IsShrunkInProportionOnlyWhenTheDialogDoesNotFitTheScreen)
{
    const wxSize picture(700, 670);
    const struct {
        const char* what;
        wxSize dialog;
        wxSize room;
        wxSize shown;
    } cases[] = {
        {"fits", {712, 790}, {1280, 1024}, {700, 670}},
        {"fits exactly", {712, 790}, {712, 790}, {700, 670}},
        // The picture loses as many pixels as the dialog is too large.
        {"a screen 768 high", {712, 790}, {1366, 740}, {647, 620}},
        {"a narrow screen", {712, 790}, {600, 1024}, {588, 562}},
        {"too small both ways", {712, 790}, {612, 690}, {595, 570}},
        {"no room at all", {712, 790}, {0, 0}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(fittedPictureSize(picture, c.dialog, c.room), c.shown);
    }
}

// The constructor makes the native window but no children and no sizer; those come only from a
// later CreateControls call. The class info it reports is the message dialog's, not a name of its
// own.
TEST(HelpDialog, ReportsTheMessageDialogsClassAndBuildsNothingUntilAsked)
{
    const HelpDialogPtr dialog(new wxHelpDialogEx(nullptr, "Message", "Caption", wxYES | wxNO));
    EXPECT_NE(dialog->GetHandle(), nullptr);
    EXPECT_TRUE(dialog->GetChildren().empty());
    EXPECT_EQ(dialog->GetSizer(), nullptr);
    EXPECT_STREQ(dialog->GetClassInfo()->GetClassName(), wxT("wxMessageDialogEx"));
    EXPECT_TRUE(dialog->IsKindOf(wxCLASSINFO(wxMessageDialogEx)));
    EXPECT_EQ(dialog->GetTitle(), "Caption");
    EXPECT_EQ(dialog->GetMessage(), "Message");
    EXPECT_EQ(dialog->GetStyle(), wxYES | wxNO);
    EXPECT_TRUE(dialog->GetDisplayNextTime());
    EXPECT_EQ(dialog->GetWindowStyleFlag() & wxRESIZE_BORDER, 0);
    // Escape maps to wxID_CANCEL even though this style has no Cancel button.
    EXPECT_EQ(dialog->GetEscapeId(), wxID_CANCEL);
}

TEST(HelpDialog, TheControlsSitInASunkenPanelBelowTheExtraWindow)
{
    struct Case {
        const char* name;
        bool withExtra;
        long style;
        Labels row;
        const char* picture;
    };
    const Case cases[] = {
        {"no extra window", false, wxOK, {"&OK"}, "info.xpm"},
        {"no extra window, question", false, wxYES | wxNO | wxICON_QUESTION, {"&Yes", "&No"}, "question.xpm"},
        {"extra window",
         true,
         wxYES | wxNO | wxDISPLAY_NEXT_TIME | wxICON_HAND,
         {"&Display next time", "&Yes", "&No"},
         "exclamation.xpm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh dialog; the extra panel, when there is one, is a child of the
        // dialog and exists before CreateControls takes it.
        const HelpDialogPtr dialog(new wxHelpDialogEx(nullptr, "The message", "Help", c.style));
        wxPanel* extra = nullptr;
        if (c.withExtra)
            extra = new wxPanel(dialog.get(), wxID_ANY, wxDefaultPosition, wxSize(240, 120));
        // With an extra window the top sizer holds two expanded items, the extra first and the
        // controls panel last; without one it holds only the controls panel.
        EXPECT_TRUE(dialog->CreateControls(extra));

        const wxSizerItemList& items = dialog->GetSizer()->GetChildren();
        ASSERT_EQ(items.size(), c.withExtra ? 2u : 1u);
        if (c.withExtra) {
            EXPECT_EQ(items[0]->GetWindow(), extra);
            EXPECT_TRUE(items[0]->GetFlag() & wxEXPAND);
        }
        wxSizerItem* last = items[items.size() - 1];
        auto* controlsPanel = wxDynamicCast(last->GetWindow(), wxPanel);
        ASSERT_NE(controlsPanel, nullptr);
        EXPECT_TRUE(last->GetFlag() & wxEXPAND);
        EXPECT_TRUE(controlsPanel->HasFlag(wxSUNKEN_BORDER));
        ASSERT_NE(controlsPanel->GetSizer(), nullptr);

        // Every standard control lives in the panel.
        EXPECT_EQ(rowLabels(controlsPanel), c.row);
        // Reading the row from the whole dialog gives the same labels as reading it from the
        // panel, so no button lies outside the panel.
        EXPECT_EQ(rowLabels(dialog.get()), c.row);
        const std::vector<wxStaticBitmap*> small = picturesOfSize(dialog.get(), wxSize(32, 32));
        ASSERT_EQ(small.size(), 1u);
        EXPECT_EQ(small.front()->GetParent(), controlsPanel);
        // The 32 x 32 picture follows the icon bits as in the plain message dialog: question gives
        // question.xpm, hand gives exclamation.xpm, no icon bit gives info.xpm.
        EXPECT_TRUE(samePicture(small.front()->GetBitmap(), messagePicture(c.picture)));
        const std::vector<wxStaticText*> texts = findAll<wxStaticText>(dialog.get());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts.front()->GetParent(), controlsPanel);
        EXPECT_EQ(texts.front()->GetLabel(), "The message");

        // Fitted: the fitted size is the smallest, and the panel is at least
        // as large as its controls.
        EXPECT_EQ(dialog->GetMinSize(), dialog->GetSize());
        const wxSize needed = controlsPanel->GetSizer()->GetMinSize();
        EXPECT_GE(controlsPanel->GetClientSize().x, needed.x);
        EXPECT_GE(controlsPanel->GetClientSize().y, needed.y);
        if (c.withExtra) {
            // The client height must hold both panels stacked: the extra panel's 120 plus the
            // controls panel's height.
            EXPECT_GE(dialog->GetClientSize().y, extra->GetSize().y + controlsPanel->GetSize().y);
        }
    }
}

TEST(HelpDialog, TheCheckBoxInItsPanelStillTransfers)
{
    struct Case {
        int button;
        bool after;
    };
    // Yes and No copy the unticked box back into displayNextTime; Cancel leaves it at its starting
    // true.
    const Case cases[] = {{wxID_YES, false}, {wxID_NO, false}, {wxID_CANCEL, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        wxHelpDialogEx dialog(nullptr, "Again?", "Help", wxYES | wxNO | wxCANCEL | wxDISPLAY_NEXT_TIME);
        // Called with null, the dialog gets no extra window, only the controls panel.
        dialog.CreateControls(nullptr);
        bool shownTicked = false;
        // The callback runs while the dialog is up: it records the box as shown, unticks it, then
        // presses a button, which ends ShowModal with that button's identifier.
        ModalDriver driver("Help", [&](wxDialog* shown) {
            const std::vector<wxCheckBox*> boxes = findAll<wxCheckBox>(shown);
            ASSERT_EQ(boxes.size(), 1u);
            shownTicked = boxes.front()->GetValue();
            boxes.front()->SetValue(false);
            press(shown, c.button);
        });
        EXPECT_EQ(dialog.ShowModal(), c.button);
        EXPECT_TRUE(shownTicked);
        EXPECT_EQ(dialog.GetDisplayNextTime(), c.after);
    }
}

TEST(HelpBox, ShowsTheHelpPictureAboveTheMessageAndReturnsTheButtonsCode)
{
    struct Case {
        const char* name;
        long style;
        Labels row;
        const char* picture;
        int button; // 0: the close box
        long code;
    };
    // Closing through the close box yields wxCANCEL even when OK is the only button.
    const Case cases[] = {
        {"OK", wxOK, {"&OK"}, "info.xpm", wxID_OK, wxOK},
        {"OK, closed", wxOK, {"&OK"}, "info.xpm", 0, wxCANCEL},
        {"yes, no, check box",
         wxYES | wxNO | wxDISPLAY_NEXT_TIME,
         {"&Display next time", "&Yes", "&No"},
         "info.xpm",
         wxID_NO,
         wxNO},
        {"question",
         wxOK | wxCANCEL | wxICON_QUESTION,
         {"&OK", "&Cancel"},
         "question.xpm",
         wxID_CANCEL,
         wxCANCEL},
        {"exclamation",
         wxYES_TO_ALL | wxICON_EXCLAMATION,
         {"Yes to &All"},
         "exclamation.xpm",
         wxID_YESTOALL,
         wxYES_TO_ALL},
    };
    // Loaded once so every case compares against the same bitmap.
    const wxBitmap help = helpPicture();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        ModalDriver driver("Input format help", [&](wxDialog* dialog) {
            looked = true;
            EXPECT_EQ(dialog->GetTitle(), "Input format help");
            EXPECT_STREQ(dialog->GetClassInfo()->GetClassName(), wxT("wxMessageDialogEx"));
            EXPECT_NE(dynamic_cast<wxHelpDialogEx*>(dialog), nullptr);
            // The picture panel on top, the controls panel below it.
            const wxSizerItemList& items = dialog->GetSizer()->GetChildren();
            EXPECT_EQ(items.size(), 2u);
            const std::vector<wxStaticBitmap*> big = picturesOfSize(dialog, wxSize(700, 670));
            EXPECT_EQ(big.size(), 1u);
            // The guard keeps the indexing below from running when a count is wrong, while the
            // callback still goes on to end the dialog at its last lines.
            if (items.size() == 2 && big.size() == 1) {
                wxWindow* picturePanel = items[0]->GetWindow();
                EXPECT_EQ(big.front()->GetParent(), picturePanel);
                EXPECT_TRUE(picturePanel->HasFlag(wxSUNKEN_BORDER));
                EXPECT_TRUE(samePicture(big.front()->GetBitmap(), help));
                // The panel has grown round the picture and its border.
                EXPECT_GE(picturePanel->GetClientSize().x, 710);
                EXPECT_GE(picturePanel->GetClientSize().y, 680);
                EXPECT_TRUE(items[1]->GetWindow()->HasFlag(wxSUNKEN_BORDER));
                EXPECT_EQ(rowLabels(items[1]->GetWindow()), c.row);
            }
            const std::vector<wxStaticBitmap*> small = picturesOfSize(dialog, wxSize(32, 32));
            EXPECT_EQ(small.size(), 1u);
            if (small.size() == 1) {
                EXPECT_TRUE(samePicture(small.front()->GetBitmap(), messagePicture(c.picture)));
            }
            const std::vector<wxCheckBox*> boxes = findAll<wxCheckBox>(dialog);
            // A box shown by the help box starts ticked; with no wxDISPLAY_NEXT_TIME bit there is
            // no box and the loop checks nothing.
            for (wxCheckBox* box : boxes)
                EXPECT_TRUE(box->GetValue());
            if (c.button == 0)
                dialog->Close();
            else
                press(dialog, c.button);
        });
        // wxHelpBoxEx turns the ending button into its style bit, so wxID_NO comes back as wxNO
        // and the close box as wxCANCEL.
        EXPECT_EQ(
            wxHelpBoxEx("For more detailed help, see the manual.", "Input format help", c.style, nullptr),
            c.code);
        // Fails if no dialog with the expected title came up during the call.
        EXPECT_TRUE(looked);
    }
}

} // namespace
