// The progress window: a 420 x 420 frame, made hidden, with an "Accept"
// button in a strip at the top that does nothing and a read-only text
// below it that reads PROGRESS.
#include "progress_window.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/textctrl.h>

namespace {

// Each test gets a new frame from SetUp, with no parent, identifier 77 and the title "Progress",
// and loses it in TearDown, so no state carries from one test to the next.
class ProgressWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { window = new ProgressWindow(nullptr, 77, "Progress"); }
    void TearDown() override { delete window; }

    // Children are looked up by identifier, 1 for the text and 2 for the button; wxDynamicCast
    // yields null when the identifier is missing or names a window of another type, which the
    // tests guard with ASSERT_NE.
    wxTextCtrl* text() const { return wxDynamicCast(window->FindWindow(1), wxTextCtrl); }
    wxButton* accept() const { return wxDynamicCast(window->FindWindow(2), wxButton); }

    ProgressWindow* window = nullptr;
};

TEST_F(ProgressWindowTest, IsMadeHiddenWithItsTitleAndNoIcon)
{
    EXPECT_FALSE(window->IsShown());
    EXPECT_EQ(window->GetId(), 77);
    EXPECT_EQ(window->GetTitle(), "Progress");
    EXPECT_FALSE(window->GetIcon().IsOk());
    EXPECT_TRUE(window->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(window->HasFlag(wxCLOSE_BOX));
}

TEST_F(ProgressWindowTest, ShowsTheButtonStripAboveTheText)
{
    window->Show();
    // Layout runs before any position is read, so the sizes checked are those after the frame has
    // placed its children.
    window->Layout();
    EXPECT_EQ(window->GetSize(), wxSize(420, 420));

    wxButton* button = accept();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetLabel(), "Accept");
    auto* strip = wxDynamicCast(button->GetParent(), wxPanel);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetParent(), window);
    EXPECT_EQ(strip->GetPosition(), wxPoint(0, 0));
    EXPECT_EQ(strip->GetSize(), wxSize(200, 30));
    EXPECT_EQ(button->GetPosition(), wxPoint(0, 0));

    wxTextCtrl* box = text();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetParent(), window);
    // The text starts at y 30, right under the 30-pixel-high strip, and spans the frame's full 420
    // width.
    EXPECT_EQ(box->GetPosition(), wxPoint(0, 30));
    EXPECT_EQ(box->GetSize(), wxSize(420, 300));
    EXPECT_EQ(box->GetValue(), "PROGRESS\n\n:");
    EXPECT_TRUE(box->IsMultiLine());
    EXPECT_FALSE(box->IsEditable());
}

TEST_F(ProgressWindowTest, AcceptDoesNothing)
{
    window->Show();
    wxButton* button = accept();
    ASSERT_NE(button, nullptr);
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    // A false result means no handler claimed the click; the frame stays shown and the text keeps
    // its value.
    EXPECT_FALSE(button->ProcessWindowEvent(click));
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(text()->GetValue(), "PROGRESS\n\n:");
}

TEST_F(ProgressWindowTest, TheFrameTakesCharactersOfTheTextsIdentifierOnly)
{
    window->Show();
    struct Case {
        int id;
        bool handled;
    };
    // Only identifier 1, the text's, is handled; 2 (the button) and 77 (the frame itself) go
    // through unhandled.
    const Case cases[] = {{1, true}, {2, false}, {77, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wxKeyEvent key(wxEVT_CHAR);
        key.m_keyCode = 'x';
        key.SetId(c.id);
        key.SetEventObject(window);
        // The handler does not pass the key on: it counts as handled.
        EXPECT_EQ(window->ProcessWindowEvent(key), c.handled);
        // In every case the text keeps its value, so the typed 'x' never lands in it.
        EXPECT_EQ(text()->GetValue(), "PROGRESS\n\n:");
    }
}

} // namespace
