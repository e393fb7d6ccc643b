#pragma once
// Shared by the plot tests: pixels of exported PNG images, CSV exports read
// back, failed exports, and small documents with an MCMC sample read the
// way the file manager reads them.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "display_test_data.h"
#include "document_test_util.h"
#include "file_chooser_driver.h"
#include "input_data.h"
#include "mcmc_test_files.h"
#include "modal_answers.h"
#include "plot_csv.h"
#include "window_input.h"

namespace plottest {

struct Rgb {
    int red;
    int green;
    int blue;
};

inline bool operator==(const Rgb& a, const Rgb& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

inline bool operator!=(const Rgb& a, const Rgb& b)
{
    return !(a == b);
}

inline std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.red << ", " << c.green << ", " << c.blue << ")";
}

inline const Rgb kWhite{255, 255, 255};
inline const Rgb kBlack{0, 0, 0};
inline const Rgb kRed{255, 0, 0};
inline const Rgb kGreen{0, 255, 0};

inline Rgb pixel(const wxImage& image, int x, int y)
{
    return Rgb{image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// A PNG file read back; fails the test when it cannot be read.
inline wxImage loadPng(const std::string& path)
{
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxInitAllImageHandlers();
    }
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
    return image;
}

// Exports a CSV file named after the running test and `name` by pressing
// `button` and answering its file dialog, and reads the file back.
inline std::vector<std::vector<std::string>> exportCsv(wxButton* button, const std::string& name)
{
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile(name));
    std::remove(path.c_str());
    {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        windowtest::press(button);
    }
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    return readCsvRows(in);
}

// Both exports of the plot window `window` into names that lead to a full
// device, through its image and CSV buttons and their file dialogs: each
// says so once on standard error and once in an error box over the window,
// both naming the file. A second box fails the test.
inline void expectFailedExportsTold(wxWindow* window, wxButton* imageButton, wxButton* csvButton)
{
    // On the screen, as a user has it: a box goes over a shown window only.
    window->Show();
    const windowtest::OtherTopWindow other;
    const struct {
        wxButton* button;
        std::string path;
        std::string failure;
    } exports[] = {
        {imageButton, windowtest::inWorkingFolder(documenttest::testFile("full.png")),
         "Could not write the image file "},
        {csvButton, windowtest::inWorkingFolder(documenttest::testFile("full.csv")),
         "Could not write the CSV file "},
    };
    for (const auto& e : exports) {
        SCOPED_TRACE(e.path);
        std::remove(e.path.c_str());
        ASSERT_EQ(::symlink("/dev/full", e.path.c_str()), 0) << e.path;
        windowtest::SeenBox box;
        testsupport::ConsoleCapture console;
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(e.path));
            wxTEST_DIALOG(windowtest::press(e.button), windowtest::MessageBoxAnswer(&box));
        }
        windowtest::expectErrorBox(box, window, e.failure + e.path);
        EXPECT_EQ(console.errText(), e.failure + e.path + "\n");
        std::remove(e.path.c_str());
    }
}

// An MCMC record of the six individuals A..F of displaytest::sixInThree.
inline enginetest::Record record(const std::string& pops, double alpha, double F, double delta)
{
    enginetest::Record r;
    r.pops = pops;
    r.alpha = alpha;
    r.F = F;
    r.delta = delta;
    return r;
}

// Writes an MCMC file of `records` named after the running test and `stem`
// and names it in `doc` (nothing is read).
inline void nameMcmcFile(InputData& doc, const std::string& stem,
                         const std::vector<enginetest::Record>& records)
{
    const std::string path = documenttest::testFile(stem + ".mcmc");
    enginetest::writeMcmcFile(path, records);
    doc.mcmcdir = "";
    doc.mcmcfile = wxString::FromUTF8(path);
}

// Reads the MCMC file named in `doc` as the file manager does (quietly);
// fails the test when it cannot be read.
inline void readMcmcQuietly(InputData& doc)
{
    testsupport::ConsoleCapture console;
    const bool ok = doc.readMcmcFile();
    ASSERT_TRUE(ok) << console.errText();
}

} // namespace plottest
