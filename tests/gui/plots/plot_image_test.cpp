// The plots' image export.
#include "plot_image.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/dc.h>
#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "console_capture.h"
#include "document_test_util.h"
#include "file_size_limit.h"
#include "plot_space.h"
#include "plot_space_pca.h"
#include "plot_test_support.h"

namespace {

class SavePlotImage : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The frame owns the panel, so deleting the frame in TearDown deletes the panel as well.
        frame = new wxFrame(nullptr, wxID_ANY, "test");
        panel = new wxPanel(frame, wxID_ANY, wxDefaultPosition, wxSize(40, 30));
        // Sets the size again after construction so the export sees exactly 40 by 30, the size the
        // image checks expect.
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
        // The capture lives only inside this block, so it has stopped before the file is read back
        // and checked.
        testsupport::ConsoleCapture console(testsupport::ConsoleCapture::Streams::outOnly);
        // The outcome's written flag is true only when the file was actually produced.
        EXPECT_TRUE(savePlotImage(*panel, paint, wxString::FromUTF8(path)).written);
        out = console.outText();
    }
    // The one line on standard output is the path, a colon and the extension exactly as given.
    EXPECT_EQ(out, path + ":png\n");
    const wxImage image = plottest::loadPng(path);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 40);
    EXPECT_EQ(image.GetHeight(), 30);
    // (5, 15) lies in the red half and (35, 15) in the blue half, so the picture reached the file
    // unscaled at the panel's own size.
    EXPECT_EQ(plottest::pixel(image, 5, 15), (plottest::Rgb{255, 0, 0}));
    EXPECT_EQ(plottest::pixel(image, 35, 15), (plottest::Rgb{0, 0, 255}));
    std::remove(path.c_str());
}

TEST_F(SavePlotImage, OtherExtensionsWriteJpegWithJpgAppended)
{
    // A .tif name is reported with its own extension but written as JPEG under path + ".jpg", and
    // no file appears at the bare path.
    const std::string path = documenttest::testFile("picture.tif");
    testsupport::ConsoleCapture console;
    EXPECT_TRUE(savePlotImage(*panel, paint, wxString::FromUTF8(path)).written);
    EXPECT_EQ(console.outText(), path + ":tif\n");
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path + ".jpg"), wxBITMAP_TYPE_JPEG));
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
    std::remove((path + ".jpg").c_str());
}

// The line on standard error is also the failure that the window shows.
TEST_F(SavePlotImage, AFailedWriteIsReportedOnStandardErrorAndHandedBack)
{
    testsupport::ConsoleCapture console;
    // The folder does not exist, so the write fails before any file is made.
    const ExportOutcome outcome = savePlotImage(*panel, paint, "no_such_folder_here/picture.png");
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.failure, "Could not write the image file no_such_folder_here/picture.png");
    EXPECT_EQ(console.errText(), outcome.failure + "\n");
}

// A panel of no area writes nothing: said on standard error and handed
// back as the failure for the window to show.
TEST_F(SavePlotImage, APanelOfNoAreaWritesNothingAndSaysSo)
{
    // Zero width with the height kept at 30 is already no area.
    panel->SetSize(0, 30);
    const std::string path = documenttest::testFile("empty.png");
    testsupport::ConsoleCapture console;
    const ExportOutcome outcome = savePlotImage(*panel, paint, wxString::FromUTF8(path));
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.failure, "The plot has no area to export: nothing written to " + path);
    EXPECT_EQ(console.errText(), outcome.failure + "\n");
    // Nothing is created at the path when the panel has no area.
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
}

// Both plots' exports over an existing file when the write fails: cut short
// (a nearly full disk) or refused (a name that leads to a full device). The
// old file stays byte for byte, one line on standard error says so.
TEST_F(SavePlotImage, EachPlotsFailedWriteKeepsTheOldFile)
{
    // Both plot panels are children of the frame, so TearDown deletes them too. Each gets just
    // enough data (four samples, three points in three populations) to draw something.
    auto* trace = new PlotSpace(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), 0, "trace");
    trace->SetSize(400, 300);
    trace->primaryTrace = {3, 4, 2, 5};
    auto* pca = new PlotSpacePCA(frame, wxID_ANY, wxDefaultPosition, wxSize(400, 300), 0, "pca");
    pca->SetSize(400, 300);
    pca->xValues = {1.0, -1.0, 0.5};
    pca->yValues = {0.5, -1.0, 1.0};
    pca->popIndex = {0, 1, 2};
    pca->numPops = 3;
    const std::string old = documenttest::testFile("old.png");
    const std::string full = documenttest::testFile("full.png");
    // 5000 bytes is far past the 256-byte limit set below, so a rewrite cut at that limit could
    // not leave these bytes.
    const std::string oldBytes(5000, 'o');
    // Clears any link left by an earlier run, so symlink does not fail on an existing name.
    std::remove(full.c_str());
    // Opening /dev/full succeeds but every write to it fails for want of space: this is the
    // refused case.
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    const struct {
        const char* what;
        std::function<ExportOutcome(const wxString&)> save;
    } plots[] = {
        {"trace", [trace](const wxString& p) { return trace->saveImage(p); }},
        {"pca", [pca](const wxString& p) { return pca->saveImage(p); }},
    };
    for (const auto& plot : plots) {
        // cut true writes over old under the size limit, and false writes through the link to
        // /dev/full.
        for (const bool cut : {true, false}) {
            const std::string path = cut ? old : full;
            SCOPED_TRACE(std::string(plot.what) + " " + path);
            // Rewrites old each round, so every case starts from the same 5000 bytes.
            documenttest::writeText(old, oldBytes);
            testsupport::ConsoleCapture console;
            ExportOutcome saved;
            {
                // Held in a unique_ptr so the limit is set only for the cut case and lifted at the
                // block's end, before old is read back.
                std::unique_ptr<testsupport::FileSizeLimit> limit;
                if (cut)
                    limit = std::make_unique<testsupport::FileSizeLimit>(256);
                saved = plot.save(wxString::FromUTF8(path));
            }
            EXPECT_FALSE(saved.written);
            EXPECT_EQ(saved.failure, "Could not write the image file " + path);
            // The path line still goes to standard output even though the write then fails.
            EXPECT_EQ(console.outText(), path + ":png\n");
            EXPECT_EQ(console.errText(), saved.failure + "\n");
            EXPECT_TRUE(documenttest::readText(old) == oldBytes) << "the old file changed";
        }
    }
    // std::remove deletes the link itself, not /dev/full.
    std::remove(full.c_str());
    std::remove(old.c_str());
}

} // namespace
