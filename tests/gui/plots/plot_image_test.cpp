// The file and format of an image export, and the export itself.
#include "plot_image.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "plot_test_support.h"

namespace {

TEST(PlotImageTarget, TheExtensionChoosesTheFormatAndOthersBecomeJpeg)
{
    using Format = PlotImageTarget::Format;
    struct Case {
        const char* path;
        Format format;
        const char* extension;
        const char* file;
    };
    const Case cases[] = {
        {"plot.png", Format::Png, "png", "plot.png"},
        {"plot.PNG", Format::Png, "PNG", "plot.PNG"},
        {"a.b/plot.bmp", Format::Bmp, "bmp", "a.b/plot.bmp"},
        {"plot.jpg", Format::Jpeg, "jpg", "plot.jpg"},
        {"plot.jpeg", Format::Jpeg, "jpeg", "plot.jpeg"},
        {"plot.tif", Format::Jpeg, "tif", "plot.tif.jpg"},
        {"plot.ps", Format::Jpeg, "ps", "plot.ps.jpg"},
        {"plot", Format::Jpeg, "plot", "plot.jpg"},
        {"my.dir/plot", Format::Jpeg, "dir/plot", "my.dir/plot.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PlotImageTarget t = plotImageTarget(c.path);
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.extension.utf8_string(), c.extension);
        EXPECT_EQ(t.file.utf8_string(), c.file);
    }
}

class SavePlotImage : public ::testing::Test {
  protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "test");
        panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(40, 30));
        panel->SetSize(40, 30);
    }
    void TearDown() override { delete frame; }

    // Paints the left half red and the right half blue.
    static void paint(wxDC& dc)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
        dc.DrawRectangle(0, 0, 20, 30);
        dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
        dc.DrawRectangle(20, 0, 20, 30);
    }

    wxFrame* frame = nullptr;
    wxPanel* panel = nullptr;
};

TEST_F(SavePlotImage, WritesThePictureAtThePanelsSizeAndSaysWhere)
{
    const std::string path = documenttest::testFile("picture.png");
    std::string out;
    {
        testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
        EXPECT_TRUE(savePlotImage(*panel, paint, wxString::FromUTF8(path)));
        out = console.outText();
    }
    EXPECT_EQ(out, path + ":png\n");
    const wxImage image = plottest::loadPng(path);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 30);
    EXPECT_EQ(plottest::pixel(image, 5, 15), (plottest::Rgb{255, 0, 0}));
    EXPECT_EQ(plottest::pixel(image, 35, 15), (plottest::Rgb{0, 0, 255}));
    std::remove(path.c_str());
}

TEST_F(SavePlotImage, OtherExtensionsWriteJpegWithJpgAppended)
{
    const std::string path = documenttest::testFile("picture.tif");
    testsupport::ConsoleCapture console;
    EXPECT_TRUE(savePlotImage(*panel, paint, wxString::FromUTF8(path)));
    EXPECT_EQ(console.outText(), path + ":tif\n");
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path + ".jpg"), wxBITMAP_TYPE_JPEG));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
    std::remove((path + ".jpg").c_str());
}

TEST_F(SavePlotImage, AFailedWriteIsReportedOnStandardError)
{
    testsupport::ConsoleCapture console;
    EXPECT_FALSE(savePlotImage(*panel, paint, "no_such_folder_here/picture.png"));
    EXPECT_NE(console.errText().find("no_such_folder_here/picture.png"), std::string::npos)
        << console.errText();
}

} // namespace
