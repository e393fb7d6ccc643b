// The trace plot window over real documents: the traces it reads and
// shows, the plot-type selector, and its image and CSV exports.
#include "multi_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include "console_capture.h"
#include "file_chooser_driver.h"
#include "main_window_test.h"
#include "pixel_math.h"
#include "plot_csv.h"
#include "plot_space.h"
#include "plot_test_support.h"
#include "trace_geometry.h"

namespace {

using apptest::press;
using plottest::record;

// Samples with 3, 2, 3 and 1 populations.
const std::vector<enginetest::Record> kFourSamples = {
    record("(A,B)(C,D)(E,F)", 1.0, 0.02, 0.1),
    record("(A,B,C,D)(E,F)", 1.5, 0.25, 0.2),
    record("(A,B)(C,D)(E,F)", 2.0, 0.125, 0.3),
    record("(A,B,C,D,E,F)", 2.5, 0.5, 0.4),
};

// Samples with 2 populations each.
const std::vector<enginetest::Record> kTwoSamples = {
    record("(A,B,C,D)(E,F)", 0.75, 0.3, 0.5),
    record("(A,B,C,D)(E,F)", 0.5, 0.35, 0.6),
};

class MultiPlotTest : public ::testing::Test {
  protected:
    void TearDown() override
    {
        if (plot) {
            plot->Destroy();
        }
        wxTheApp->ProcessIdle();
    }

    // Data and an MCMC sample read in the first document, as after "Read
    // MCMC": the window reads its traces.
    void firstWithSample(const std::vector<enginetest::Record>& records)
    {
        displaytest::load(first, displaytest::sixInThree());
        plottest::nameMcmcFile(first, "first", records);
        plottest::readMcmcQuietly(first);
    }

    // The second data set with its MCMC sample read, as after "Read MCMC".
    void secondSampled(const std::vector<enginetest::Record>& records)
    {
        displaytest::DataSetFiles files = displaytest::sixInThree();
        files.stem = "second";
        displaytest::load(second, files);
        plottest::nameMcmcFile(second, "second", records);
        plottest::readMcmcQuietly(second);
    }

    // Opens the window; returns what it printed.
    std::string open()
    {
        testsupport::ConsoleCapture console;
        plot = new MultiPlot(&first, &second, "MCMC Trace plot");
        return console.outText() + console.errText();
    }

    // Chooses `name` in the plot-type box as a user does; returns what the
    // window printed.
    std::string choose(const std::string& name)
    {
        testsupport::ConsoleCapture console;
        plot->plotTypeCombo->SetValue(wxString::FromUTF8(name));
        wxCommandEvent event(wxEVT_COMBOBOX, plot->plotTypeCombo->GetId());
        event.SetEventObject(plot->plotTypeCombo);
        event.SetString(wxString::FromUTF8(name));
        plot->plotTypeCombo->ProcessWindowEvent(event);
        return console.outText() + console.errText();
    }

    // Exports the CSV file through the file dialog and reads it back.
    std::vector<std::vector<std::string>> exportCsv()
    {
        const std::string path = windowtest::inWorkingFolder(documenttest::testFile("traces.csv"));
        std::remove(path.c_str());
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            press(plot->exportCsvButton);
        }
        std::ifstream in(path);
        EXPECT_TRUE(in.good()) << path;
        return readCsvRows(in);
    }

    // Exports the picture through the file dialog and reads it back.
    wxImage exportImage()
    {
        const std::string path = windowtest::inWorkingFolder(documenttest::testFile("traces.png"));
        {
            testsupport::ConsoleCapture quiet;
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            press(plot->exportImageButton);
        }
        const wxImage image = plottest::loadPng(path);
        std::remove(path.c_str());
        return image;
    }

    InputData first;
    InputData second;
    wxWeakRef<MultiPlot> plot;
};

TEST_F(MultiPlotTest, OpensOnTheNumberOfPopulationsOfTheFirstDataSet)
{
    firstWithSample(kFourSamples);
    // The traces were read with the sample: opening reads no file.
    const std::string out = open();
    EXPECT_EQ(out.find("reading MCMC data: "), std::string::npos) << out;
    EXPECT_EQ(plot->GetTitle(), "MCMC Trace plot");
    EXPECT_EQ(plot->GetParent(), nullptr);
    EXPECT_FALSE(plot->ShouldPreventAppExit());
    EXPECT_EQ(plot->GetMinSize(), wxSize(720, 540));
    EXPECT_EQ(plot->plotTypeCombo->GetValue(), "populations");
    EXPECT_EQ(plot->plotTypeCombo->GetCount(), 4u);
    EXPECT_EQ(plot->plotSpace->GetSize(), wxSize(1000, 1000));
    EXPECT_EQ(plot->plotSpace->primaryTrace, (std::vector<double>{3, 2, 3, 1}));
    EXPECT_TRUE(plot->plotSpace->secondaryTrace.empty());
    EXPECT_EQ(plot->plotSpace->traceName, "populations");
    // The traces now stay with the document.
    EXPECT_EQ(first.traceK, (std::vector<double>{3, 2, 3, 1}));
}

TEST_F(MultiPlotTest, EachPlotTypeShowsItsTraceWithoutReadingAgain)
{
    firstWithSample(kFourSamples);
    secondSampled(kTwoSamples);
    open();
    struct Case {
        const char* name;
        const std::vector<double>& firstTrace;
        const std::vector<double>& secondTrace;
    };
    const Case cases[] = {
        {"beta", first.traceBeta, second.traceBeta},
        {"f", first.traceF, second.traceF},
        {"delta", first.traceDelta, second.traceDelta},
        {"populations", first.traceK, second.traceK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(choose(c.name), "");
        EXPECT_EQ(plot->plotSpace->traceName, c.name);
        EXPECT_EQ(plot->plotSpace->primaryTrace, c.firstTrace);
        EXPECT_EQ(plot->plotSpace->secondaryTrace, c.secondTrace);
        EXPECT_EQ(plot->plotSpace->primaryTrace.size(), 4u);
        EXPECT_EQ(plot->plotSpace->secondaryTrace.size(), 2u);
    }
    EXPECT_EQ(first.traceF, (std::vector<double>{0.02, 0.25, 0.125, 0.5}));
    EXPECT_EQ(second.traceK, (std::vector<double>{2, 2}));
}

TEST_F(MultiPlotTest, ASecondDataSetWithoutASampleAddsNoLine)
{
    firstWithSample(kFourSamples);
    displaytest::DataSetFiles files = displaytest::sixInThree();
    files.stem = "second";
    displaytest::load(second, files);
    plottest::nameMcmcFile(second, "second", kTwoSamples);
    open();
    EXPECT_TRUE(second.traceK.empty());
    EXPECT_TRUE(plot->plotSpace->secondaryTrace.empty());
    const auto rows = exportCsv();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].size(), 6u);
}

// The traces are those of the sample on show, read with it: a file that was
// replaced since (another, shorter sample under the same name) or removed
// changes nothing of the plot or its CSV, and nothing is read.
TEST_F(MultiPlotTest, TheTracesAreThoseReadWithTheSampleWhateverBecameOfItsFile)
{
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "removed" : "replaced");
        firstWithSample(kFourSamples);
        ASSERT_TRUE(first.mcmcSource);
        const std::string path = first.mcmcSource->read.utf8_string();
        if (removed) {
            ASSERT_EQ(std::remove(path.c_str()), 0);
        } else {
            enginetest::writeMcmcFile(path, kTwoSamples);
        }
        const std::string opened = open();
        EXPECT_EQ(opened.find("reading MCMC data"), std::string::npos) << opened;
        EXPECT_EQ(plot->plotSpace->primaryTrace, (std::vector<double>{3, 2, 3, 1}));
        const auto rows = exportCsv();
        EXPECT_EQ(rows.size(), 5u);
        const std::string again = choose("f");
        EXPECT_EQ(again.find("reading MCMC data"), std::string::npos) << again;
        EXPECT_EQ(plot->plotSpace->primaryTrace.size(), 4u);
        plot->Destroy();
        wxTheApp->ProcessIdle();
    }
}

// A file named in the box is no sample on show: with data alone nothing is
// read, whatever the box names.
TEST_F(MultiPlotTest, WithoutASampleOnShowNoFileIsRead)
{
    displaytest::load(first, displaytest::sixInThree());
    plottest::nameMcmcFile(first, "first", kFourSamples);
    const std::string opened = open();
    EXPECT_EQ(opened.find("reading MCMC data"), std::string::npos) << opened;
    EXPECT_TRUE(plot->plotSpace->primaryTrace.empty());
    EXPECT_TRUE(first.traceK.empty());
}

TEST_F(MultiPlotTest, WithoutDataThePlotIsEmptyAndTheCsvHoldsTheHeaderOnly)
{
    open();
    EXPECT_TRUE(plot->plotSpace->primaryTrace.empty());
    const auto rows = exportCsv();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Iteration", "K", "alpha", "beta", "delta", "F"}));
}

TEST_F(MultiPlotTest, TheCsvExportReadsBackToTheTracesOfBothDataSets)
{
    firstWithSample(kFourSamples);
    secondSampled(kTwoSamples);
    open();
    const auto rows = exportCsv();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Iteration", "K", "alpha", "beta", "delta", "F", "K2",
                                                 "alpha2", "beta2", "delta2", "F2"}));
    const std::vector<const std::vector<double>*> traces = {
        &first.traceK,  &first.traceAlpha,  &first.traceBeta,  &first.traceDelta,  &first.traceF,
        &second.traceK, &second.traceAlpha, &second.traceBeta, &second.traceDelta, &second.traceF};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& row = rows[i + 1];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], std::to_string(i));
        for (std::size_t t = 0; t < traces.size(); ++t) {
            SCOPED_TRACE(t);
            const std::vector<double>& trace = *traces[t];
            if (i < trace.size()) {
                EXPECT_NEAR(std::stod(row[t + 1]), trace[i], 1e-5 * std::max(1.0, std::abs(trace[i])));
            } else {
                EXPECT_EQ(row[t + 1], "");
            }
        }
    }
    // The values the samples were written with.
    EXPECT_EQ(rows[1][2], "1");
    EXPECT_EQ(rows[1][5], "0.02");
    EXPECT_EQ(rows[4][6], "");
}

// n records of the six individuals in `pops`.
std::vector<enginetest::Record> repeated(const std::string& pops, std::size_t n)
{
    return std::vector<enginetest::Record>(n, record(pops, 1.0, 0.25, 0.5));
}

class MultiPlotSpanTest : public MultiPlotTest {
  protected:
    // With samples of `firstRecords` records in three populations and of
    // `secondRecords` in two, of which one is 200, the plot and its CSV file
    // span 200 samples.
    void expectTheSpanOfTheLongerSample(std::size_t firstRecords, std::size_t secondRecords);
};

void MultiPlotSpanTest::expectTheSpanOfTheLongerSample(std::size_t firstRecords, std::size_t secondRecords)
{
    firstWithSample(repeated("(A,B)(C,D)(E,F)", firstRecords));
    secondSampled(repeated("(A,B,C,D)(E,F)", secondRecords));
    open();
    ASSERT_EQ(plot->plotSpace->primaryTrace.size(), firstRecords);
    ASSERT_EQ(plot->plotSpace->secondaryTrace.size(), secondRecords);

    // The range is 2 .. 3: the red line runs along the top, the green one
    // along the horizontal axis, both over 200 samples.
    const wxImage image = exportImage();
    const PlotSpace& panel = *plot->plotSpace;
    const TraceGeometry g = traceGeometry(image.GetWidth(), image.GetHeight(), panel.xMargin, panel.yMargin,
                                          200, TraceRange{2, 3});
    using pixel::trunc;
    for (const auto& [colour, y, n] : {std::tuple{plottest::kRed, g.y(3), firstRecords},
                                       std::tuple{plottest::kGreen, g.y(2), secondRecords}}) {
        SCOPED_TRACE(n);
        // The line's last point lies inside the panel; the line reaches it
        // and stops there.
        ASSERT_LT(g.x(n - 1), g.axisEnd(200));
        EXPECT_EQ(plottest::pixel(image, trunc((g.x(n - 2) + g.x(n - 1)) / 2), trunc(y)), colour);
        EXPECT_NE(plottest::pixel(image, trunc(g.x(n - 1) + g.dx / 2), trunc(y)), colour);
    }
    // The horizontal axis runs to the end of the span.
    EXPECT_EQ(plottest::pixel(image, trunc(g.axisEnd(200)) - 1, trunc(g.yb)), plottest::kBlack);

    // One line per sample of the longer; the shorter's fields stay empty
    // past its end.
    const auto rows = exportCsv();
    ASSERT_EQ(rows.size(), 201u);
    for (std::size_t i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        const std::vector<std::string>& row = rows[i + 1];
        ASSERT_EQ(row.size(), 11u);
        EXPECT_EQ(row[0], std::to_string(i));
        EXPECT_EQ(row[1], i < firstRecords ? "3" : "");
        EXPECT_EQ(row[5], i < firstRecords ? "0.25" : "");
        EXPECT_EQ(row[6], i < secondRecords ? "2" : "");
        EXPECT_EQ(row[10], i < secondRecords ? "0.25" : "");
    }
}

TEST_F(MultiPlotSpanTest, ALongerSecondSampleSetsTheSpan)
{
    expectTheSpanOfTheLongerSample(100, 200);
}

TEST_F(MultiPlotSpanTest, ALongerFirstSampleSetsTheSpan)
{
    expectTheSpanOfTheLongerSample(200, 100);
}

// A sample read for the second data set alone is drawn and exported; the
// first data set has its data but no sample.
TEST_F(MultiPlotTest, ASecondSampleAloneIsDrawnAndExported)
{
    displaytest::load(first, displaytest::sixInThree());
    secondSampled({kFourSamples[0], kFourSamples[0], kFourSamples[2], kTwoSamples[0]});
    open();
    EXPECT_TRUE(plot->plotSpace->primaryTrace.empty());
    ASSERT_EQ(plot->plotSpace->secondaryTrace, (std::vector<double>{3, 3, 3, 2}));

    // Range 2 .. 3 over four samples: the green line along the top, the
    // axes, and no red.
    const wxImage image = exportImage();
    const PlotSpace& panel = *plot->plotSpace;
    const TraceGeometry g =
        traceGeometry(image.GetWidth(), image.GetHeight(), panel.xMargin, panel.yMargin, 4, TraceRange{2, 3});
    using pixel::trunc;
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(plottest::pixel(image, trunc((g.x(i) + g.x(i + 1)) / 2), trunc(g.y(3))), plottest::kGreen);
    }
    EXPECT_EQ(plottest::pixel(image, trunc(g.x0), trunc((g.yb + g.yt) / 2)), plottest::kBlack);
    EXPECT_EQ(plottest::pixel(image, trunc((g.x(3) + g.axisEnd(4)) / 2), trunc(g.yb)), plottest::kBlack);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            ASSERT_NE(plottest::pixel(image, x, y), plottest::kRed) << x << "," << y;

    const auto rows = exportCsv();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Iteration", "K", "alpha", "beta", "delta", "F", "K2",
                                                 "alpha2", "beta2", "delta2", "F2"}));
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i + 1], (std::vector<std::string>{
                                   std::to_string(i), "", "", "", "", "", csvNumber(second.traceK[i]),
                                   csvNumber(second.traceAlpha[i]), csvNumber(second.traceBeta[i]),
                                   csvNumber(second.traceDelta[i]), csvNumber(second.traceF[i])}));
    }
    EXPECT_EQ(rows[4][7], "0.75");
}

TEST_F(MultiPlotTest, ACancelledExportWritesNothingAndAFailedOneSaysSo)
{
    firstWithSample(kFourSamples);
    open();
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("cancelled.csv"));
    std::remove(path.c_str());
    {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path), nullptr, false);
        press(plot->exportCsvButton);
    }
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));

    // The names lead to a full device: nothing can be written, and the
    // window says so.
    plottest::expectFailedExportsTold(plot, plot->exportImageButton, plot->exportCsvButton);
}

// A plot of no area has no picture to write: the window says so, as it
// does for a write that failed.
TEST_F(MultiPlotTest, AnExportThatWritesNothingSaysSoInTheWindow)
{
    firstWithSample(kFourSamples);
    open();
    plot->Show();
    const windowtest::OtherTopWindow other;
    plot->plotSpace->SetSize(0, 0);
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("no-area.png"));
    std::remove(path.c_str());
    const std::string line = "The plot has no area to export: nothing written to " + path;
    windowtest::SeenBox box;
    testsupport::ConsoleCapture console;
    {
        windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
        wxTEST_DIALOG(press(plot->exportImageButton), windowtest::MessageBoxAnswer(&box));
    }
    windowtest::expectErrorBox(box, plot, line);
    EXPECT_EQ(console.errText(), line + "\n");
    EXPECT_FALSE(wxFileExists(wxString::FromUTF8(path)));
}

TEST_F(MultiPlotTest, TheExportedImageShowsBothLinesWhereTheGeometryPutsThem)
{
    // First data set: 3 populations throughout; second: 2. The range is
    // 2 .. 3: the red line runs along the top, the green one along the
    // horizontal axis.
    firstWithSample({kFourSamples[0], kFourSamples[0], kFourSamples[2]});
    secondSampled(kTwoSamples);
    open();
    const std::string path = windowtest::inWorkingFolder(documenttest::testFile("traces.png"));
    std::string out;
    {
        testsupport::ConsoleCapture console;
        {
            windowtest::FileChooserAnswer answer(wxString::FromUTF8(path));
            press(plot->exportImageButton);
        }
        out = console.outText();
    }
    EXPECT_EQ(out, path + ":png\n");
    const wxSize size = plot->plotSpace->GetSize();
    const PlotSpace& panel = *plot->plotSpace;
    const TraceGeometry g = traceGeometry(size.x, size.y, panel.xMargin, panel.yMargin, 3,
                                          traceRange(panel.primaryTrace, panel.secondaryTrace));
    const wxImage image = plottest::loadPng(path);
    ASSERT_EQ(image.GetSize(), size);
    using pixel::trunc;
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const int x = trunc((g.x(i) + g.x(i + 1)) / 2);
        EXPECT_EQ(plottest::pixel(image, x, trunc(g.y(3))), plottest::kRed);
    }
    EXPECT_EQ(plottest::pixel(image, trunc((g.x(0) + g.x(1)) / 2), trunc(g.y(2))), plottest::kGreen);
    // Past the green line's end the axis shows.
    EXPECT_EQ(plottest::pixel(image, trunc((g.x(1) + g.x(2)) / 2), trunc(g.yb)), plottest::kBlack);
    std::remove(path.c_str());
}

TEST_F(MultiPlotTest, HelpAndClose)
{
    open();
    std::string caption;
    std::string message;
    wxTEST_DIALOG(press(plot->helpButton), windowtest::MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(caption, "Traceplot help");
    EXPECT_EQ(
        message.rfind("Traceplot functionality is currently very limited.\n\n  1) Choose a 'Plot Type'", 0),
        0u)
        << message;
    EXPECT_NE(message.find("directly from the MCMC xml file."), std::string::npos);

    press(plot->closeButton);
    EXPECT_TRUE(wxTheApp->IsScheduledForDestruction(plot.get()));
    wxTheApp->ProcessIdle();
    EXPECT_FALSE(plot);
}

} // namespace
