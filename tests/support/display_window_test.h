#pragma once
// A display in a frame of its own over two documents, and ways to look at
// its pixels, for the display's window tests (run under Xvfb).
#include <string>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "display_test_data.h"
#include "input_data.h"
#include "karv_display.h"
#include "wx_virtual_panel.h"

namespace displaytest {

class DisplayWindowTest : public ::testing::Test {
  protected:
    // Reads both data sets and opens the display on them.
    void open(const DataSetFiles& firstFiles, const DataSetFiles& secondFiles)
    {
        load(first, firstFiles);
        load(second, secondFiles);
        create();
    }

    void create()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "display test");
        display = new KarvDisplay(&first, &second, frame, wxID_ANY);
    }

    void TearDown() override { delete frame; }

    // The whole display as its combined paint draws it.
    wxImage renderDisplay()
    {
        wxBitmap bitmap(display->wholeWidth, display->wholeHeight);
        {
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            display->renderAll(dc);
        }
        return bitmap.ConvertToImage();
    }

    InputData first;
    InputData second;
    wxFrame* frame = nullptr;
    KarvDisplay* display = nullptr;
};

// One panel drawn on its own, at its window size.
inline wxImage drawPanel(wxVirtualPanel* panel)
{
    const wxSize size = panel->GetSize();
    wxBitmap bitmap(size.x, size.y);
    {
        wxMemoryDC dc(bitmap);
        panel->draw(dc);
    }
    return bitmap.ConvertToImage();
}

inline std::string rgbAt(const wxImage& image, int x, int y)
{
    return std::to_string(image.GetRed(x, y)) + "," + std::to_string(image.GetGreen(x, y)) + "," +
           std::to_string(image.GetBlue(x, y));
}

inline std::string rgbOf(const wxColour& c)
{
    return std::to_string(c.Red()) + "," + std::to_string(c.Green()) + "," + std::to_string(c.Blue());
}

// Pixels of `image` in [x0, x1) x [y0, y1) that are not white.
inline int nonWhitePixels(const wxImage& image, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            count += image.GetRed(x, y) != 255 || image.GetGreen(x, y) != 255 || image.GetBlue(x, y) != 255;
        }
    }
    return count;
}

// Pixels at which two pictures of the same size differ; -1 (and a failure)
// for pictures of different sizes.
inline int differingPixels(const wxImage& a, const wxImage& b)
{
    EXPECT_EQ(a.GetSize(), b.GetSize());
    if (a.GetSize() != b.GetSize()) {
        return -1;
    }
    int differing = 0;
    const unsigned char* p = a.GetData();
    const unsigned char* q = b.GetData();
    for (int k = 0; k < a.GetWidth() * a.GetHeight(); ++k, p += 3, q += 3) {
        differing += p[0] != q[0] || p[1] != q[1] || p[2] != q[2];
    }
    return differing;
}

} // namespace displaytest
