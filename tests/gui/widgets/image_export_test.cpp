// Image export shared by the display and the plots: the file and format a
// path asks for, the bytes written, and a failed write that keeps the old
// file.
#include "image_export.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "console_capture.h"
#include "file_size_limit.h"
#include "text_test_support.h"

namespace {

using testsupport::readText;
using testsupport::testFile;
using testsupport::writeText;

// The cases expect the extension to be all the text after the last dot, even past a slash
// ("my.dir/plot" gives "dir/plot"), or the whole path when there is no dot. png, bmp, jpg and jpeg
// in any case keep the name, and any other extension gets ".jpg" appended, so "out." becomes
// "out..jpg". With WritesNothing, "ps" yields Format::None and keeps the name; with LikeAnyOther
// it is one more unknown extension.
TEST(ImageTarget, TheExtensionChoosesTheFormatAndTheFile)
{
    using Format = ImageTarget::Format;
    using PostScript = ImageTarget::PostScript;
    struct Case {
        const char* path;
        PostScript postScript;
        Format format;
        const char* extension;
        const char* file;
    };
    const Case cases[] = {
        {"out.png", PostScript::WritesNothing, Format::Png, "png", "out.png"},
        {"out.PNG", PostScript::WritesNothing, Format::Png, "PNG", "out.PNG"},
        {"out.bmp", PostScript::WritesNothing, Format::Bmp, "bmp", "out.bmp"},
        {"out.jpg", PostScript::WritesNothing, Format::Jpeg, "jpg", "out.jpg"},
        {"out.Jpeg", PostScript::WritesNothing, Format::Jpeg, "Jpeg", "out.Jpeg"},
        {"out.gif", PostScript::WritesNothing, Format::Jpeg, "gif", "out.gif.jpg"},
        {"out", PostScript::WritesNothing, Format::Jpeg, "out", "out.jpg"},
        {"a.b.png", PostScript::WritesNothing, Format::Png, "png", "a.b.png"},
        {"out.", PostScript::WritesNothing, Format::Jpeg, "", "out..jpg"},
        {"out.ps", PostScript::WritesNothing, Format::None, "ps", "out.ps"},
        {"out.PS", PostScript::WritesNothing, Format::None, "PS", "out.PS"},
        {"plot.png", PostScript::LikeAnyOther, Format::Png, "png", "plot.png"},
        {"plot.PNG", PostScript::LikeAnyOther, Format::Png, "PNG", "plot.PNG"},
        {"a.b/plot.bmp", PostScript::LikeAnyOther, Format::Bmp, "bmp", "a.b/plot.bmp"},
        {"plot.jpg", PostScript::LikeAnyOther, Format::Jpeg, "jpg", "plot.jpg"},
        {"plot.jpeg", PostScript::LikeAnyOther, Format::Jpeg, "jpeg", "plot.jpeg"},
        {"plot.tif", PostScript::LikeAnyOther, Format::Jpeg, "tif", "plot.tif.jpg"},
        {"plot.ps", PostScript::LikeAnyOther, Format::Jpeg, "ps", "plot.ps.jpg"},
        {"plot", PostScript::LikeAnyOther, Format::Jpeg, "plot", "plot.jpg"},
        {"my.dir/plot", PostScript::LikeAnyOther, Format::Jpeg, "dir/plot", "my.dir/plot.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const ImageTarget t = imageTarget(c.path, c.postScript);
        EXPECT_EQ(t.format, c.format);
        EXPECT_EQ(t.extension.utf8_string(), c.extension);
        EXPECT_EQ(t.file.utf8_string(), c.file);
    }
}

class WriteImage : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Handlers are installed only when PNG or JPEG is missing, so they are not installed again
        // for each test.
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG) || !wxImage::FindHandler(wxBITMAP_TYPE_JPEG))
            wxInitAllImageHandlers();
    }

    // The left half red, the right half blue, over 60 x 40 pixels.
    static void paint(wxDC& dc)
    {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
        // The two rectangles, each 30 pixels wide, together cover the whole 60 x 40 picture.
        dc.DrawRectangle(0, 0, 30, 40);
        dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
        dc.DrawRectangle(30, 0, 30, 40);
    }
    // The size of every written image; paint covers exactly this area.
    static const wxSize kSize;

    static ExportOutcome write(const std::string& path)
    {
        // WritesNothing makes a .ps path yield Format::None, which APostScriptTargetWritesNothing
        // relies on.
        return writeImage(imageTarget(wxString::FromUTF8(path), ImageTarget::PostScript::WritesNothing),
                          kSize, paint);
    }
};

const wxSize WriteImage::kSize(60, 40);

// The bytes are those the toolkit's own bitmap save writes for the same
// picture, in every format.
TEST_F(WriteImage, WritesTheBytesOfTheToolkitsBitmapSave)
{
    const struct {
        const char* name;
        wxBitmapType type;
    } cases[] = {{"p.png", wxBITMAP_TYPE_PNG}, {"p.bmp", wxBITMAP_TYPE_BMP}, {"p.jpg", wxBITMAP_TYPE_JPEG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxBitmap bitmap(kSize.x, kSize.y);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            paint(dc);
        }
        const std::string reference = testFile(std::string("reference.") + c.name);
        ASSERT_TRUE(bitmap.SaveFile(wxString::FromUTF8(reference), c.type));
        const std::string path = testFile(c.name);
        testsupport::ConsoleCapture console;
        const ExportOutcome outcome = write(path);
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(outcome.failure, "");
        EXPECT_EQ(console.errText(), "");
        const std::string bytes = readText(path);
        EXPECT_FALSE(bytes.empty());
        // Compared with == inside EXPECT_TRUE, so a failure prints one line instead of both binary
        // files.
        EXPECT_TRUE(bytes == readText(reference)) << "the bytes differ";
        // Both files are removed so that the next format starts without them.
        std::remove(path.c_str());
        std::remove(reference.c_str());
    }
}

// A write cut short (a nearly full disk) or refused (a name that leads to a
// full device): one line on standard error, handed back as the failure for
// the window to show, and an old file byte for byte as it was.
TEST_F(WriteImage, AFailedWriteKeepsTheOldFileAndSaysSo)
{
    const std::string old = testFile("old.png");
    // 5000 bytes of 'o', so any change made by the failed write shows in the comparison at the
    // end.
    const std::string oldBytes(5000, 'o');
    writeText(old, oldBytes);
    {
        testsupport::ConsoleCapture console;
        ExportOutcome outcome;
        {
            // The limit lives only in this block, so it is lifted before the old file is read back
            // and before the symlink case.
            testsupport::FileSizeLimit cut(64);
            outcome = write(old);
        }
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.failure, "Could not write the image file " + old);
        // The same failure text goes to standard error with a newline, and nothing reaches
        // standard output.
        EXPECT_EQ(console.errText(), outcome.failure + "\n");
        EXPECT_EQ(console.outText(), "");
    }
    EXPECT_TRUE(readText(old) == oldBytes) << "the old file changed";

    const std::string full = testFile("full.png");
    // symlink fails when the name already exists, so a leftover from an earlier run is removed
    // first.
    std::remove(full.c_str());
    // Writes to /dev/full fail with no space left on the device, so the export is refused.
    ASSERT_EQ(::symlink("/dev/full", full.c_str()), 0);
    testsupport::ConsoleCapture console;
    const ExportOutcome outcome = write(full);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.failure, "Could not write the image file " + full);
    EXPECT_EQ(console.errText(), outcome.failure + "\n");
    std::remove(full.c_str());
    std::remove(old.c_str());
}

// Format::None is reported as a failure like any other and must leave no bytes at the path.
TEST_F(WriteImage, APostScriptTargetWritesNothing)
{
    const std::string path = testFile("p.ps");
    testsupport::ConsoleCapture console;
    const ExportOutcome outcome = write(path);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.failure, "Could not write the image file " + path);
    EXPECT_EQ(console.errText(), outcome.failure + "\n");
    EXPECT_TRUE(readText(path).empty());
}

} // namespace
