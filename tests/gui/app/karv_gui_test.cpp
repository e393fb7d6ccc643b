#include "karv_gui.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "karv_main_window.h"

TEST(KarvGuiWindow, OpensTheMainFrameTitledKarvexGui)
{
    KarvGui app;
    ASSERT_TRUE(app.OnInit());
    wxFrame* frame = app.mainWindow();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetTitle().utf8_string(), "Karvex GUI");
    EXPECT_TRUE(frame->IsShown());
    frame->Destroy();
}
