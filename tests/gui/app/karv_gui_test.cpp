#include "karv_gui.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

TEST(KarvGuiWindow, OpensTheMainFrameTitledKarvexGui)
{
    KarvGui app;
    ASSERT_TRUE(app.OnInit());
    wxFrame* frame = app.mainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Karvex GUI");
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
}
