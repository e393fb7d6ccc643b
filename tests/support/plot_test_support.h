#pragma once
// Shared by the plot tests: message boxes answered with their caption and
// text kept, pixels of exported PNG images, and small documents with an
// MCMC sample read the way the file manager reads them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>

#include "display_test_data.h"
#include "document_test_util.h"
#include "input_data.h"
#include "mcmc_test_files.h"

namespace plottest {

// Answers the next message box with OK and keeps its caption and text.
class MessageBoxAnswer : public wxExpectModal<wxMessageDialog> {
  public:
    MessageBoxAnswer(std::string* caption, std::string* message)
        : wxExpectModal<wxMessageDialog>(wxID_OK), caption_(caption), message_(message)
    {
    }

  protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        *caption_ = dialog->GetTitle().utf8_string();
        *message_ = dialog->GetMessage().utf8_string();
        return wxExpectModal<wxMessageDialog>::OnInvoked(dialog);
    }

  private:
    std::string* caption_;
    std::string* message_;
};

struct Rgb {
    int red;
    int green;
    int blue;
};

inline bool operator==(const Rgb& a, const Rgb& b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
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

// An MCMC record of the six individuals A..F of displaytest::sixInThree.
inline mcmctest::Record record(const std::string& pops, double alpha, double F, double delta)
{
    mcmctest::Record r;
    r.pops = pops;
    r.alpha = alpha;
    r.F = F;
    r.delta = delta;
    return r;
}

// Writes an MCMC file of `records` named after the running test and `stem`
// and names it in `doc` (nothing is read).
inline void nameMcmcFile(InputData& doc, const std::string& stem,
                         const std::vector<mcmctest::Record>& records)
{
    const std::string path = doctest::testFile(stem + ".mcmc");
    mcmctest::writeMcmcFile(path, records);
    doc.mcmcdir = "";
    doc.mcmcfile = wxString::FromUTF8(path);
}

// Reads the MCMC file named in `doc` as the file manager does (quietly);
// fails the test when it cannot be read.
inline void readMcmcQuietly(InputData& doc)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool ok = doc.readMcmcFile();
    testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ok) << err;
}

} // namespace plottest
