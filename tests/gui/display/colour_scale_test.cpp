// The colour scale: its two text forms, installing a scale, and the colour
// of a fraction and of a value under a range.
#include "colour_scale.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/tokenzr.h>

namespace {

const RgbColour kWhite{255, 255, 255};
const RgbColour kBlack{0, 0, 0};

std::string show(const RgbColour& c)
{
    return "(" + std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue) + ")";
}

ColourScale defaultScale()
{
    ColourScale scale;
    EXPECT_TRUE(scale.setColours(ColourScale::defaultColourList(), ColourScale::defaultTimes()));
    return scale;
}

TEST(ColourScaleText, DefaultsReadAsFourStopsAndFourLengths)
{
    EXPECT_EQ(ColourScale::defaultColourList(),
              (std::vector<ColourStop>{{1, 1, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}));
    EXPECT_EQ(ColourScale::defaultTimes(), (std::vector<double>{1, 1, 1, 0}));
}

TEST(ColourScaleText, ColoursTakeThreeChannelsPerPiece)
{
    const std::vector<std::pair<std::string, std::vector<ColourStop>>> cases = {
        {"1,0.5;;0,0,1,9", {{1, 0.5, 0}, {0, 0, 0}, {0, 0, 1}}},
        {"", {}},
        {";", {{0, 0, 0}}},
        {"1,,;0,1,,", {{1, 0, 0}, {0, 1, 0}}},
        {"0.2,0.4,0.6;", {{0.2, 0.4, 0.6}}},
        {" 1, x,2.5e-1", {{1, 0, 0.25}}},
        {"-1,2,1e1", {{-1, 2, 10}}},
        // Only decimal numbers are read: no hex, no "inf", no "nan".
        {"0x10,inf,nan", {{0, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ColourScale::parseColours(c.first), c.second);
    }
}

TEST(ColourScaleText, TimesSplitAsTheTokenizerSplits)
{
    const std::vector<std::pair<std::string, std::vector<double>>> cases = {
        {"1;abc;2.5x;", {1, 0, 2.5}}, {"", {}}, {";", {0}}, {";;", {0}}, {"2;;", {2}}, {"1;;2", {1, 0, 2}},
        {"  3.5;-1", {3.5, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(ColourScale::parseTimes(c.first), c.second);
    }
}

TEST(ColourScaleText, PiecesAreTheToolkitTokenizersPieces)
{
    for (const char* text :
         {"", ";", ";;", ";;;", "a;;", ";;a", "1;;2;", "a;b;;c;;", ";a;", "1;2;3", " ; "}) {
        SCOPED_TRACE(text);
        std::vector<double> expected;
        wxStringTokenizer pieces(text, ";");
        while (pieces.HasMoreTokens()) {
            double v = 0.0;
            pieces.GetNextToken().ToCDouble(&v);
            expected.push_back(v);
        }
        EXPECT_EQ(ColourScale::parseTimes(text), expected);
    }
}

// The text "%g" gives a channel, as sessions were once written.
std::string sixDigits(double channel)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", channel);
    return text;
}

TEST(ColourScaleStoredText, EveryChannelOfTheEditorComesBackAsTheSameDouble)
{
    for (int k = 0; k <= 255; ++k) {
        SCOPED_TRACE(k);
        const double channel = k / 255.0; // as the editor applies an int
        const std::string text = ColourScale::storedChannelText(channel);
        EXPECT_EQ(ColourScale::readStoredChannel(text), channel) << text;
        // Written again, it gives the same text.
        EXPECT_EQ(ColourScale::storedChannelText(ColourScale::readStoredChannel(text)), text);
    }
    // The list form is kept: channels joined by ",", stops by ";".
    EXPECT_EQ(ColourScale::storedColoursText(ColourScale::defaultColourList()), ColourScale::kDefaultColours);
    const std::vector<ColourStop> typed = {{3 / 255.0, 250 / 255.0, 9 / 255.0}, {1, 0, 0.2, 7}};
    const std::string text = ColourScale::storedColoursText(typed);
    EXPECT_EQ(text.substr(text.find(';')), ";1,0,0.2");
    EXPECT_EQ(ColourScale::readStoredColours(text),
              (std::vector<ColourStop>{{3 / 255.0, 250 / 255.0, 9 / 255.0}, {1, 0, 0.2}}));
}

TEST(ColourScaleStoredText, SixDigitTextsReadAsTheChannelTheyWereWrittenOf)
{
    for (int k = 0; k <= 255; ++k) {
        SCOPED_TRACE(k);
        const std::string text = sixDigits(k / 255.0);
        EXPECT_EQ(ColourScale::readStoredChannel(text), k / 255.0) << text;
        EXPECT_EQ(static_cast<int>(ColourScale::readStoredChannel(text) * 255), k) << text;
    }
}

TEST(ColourScaleStoredText, ATextIsReadAsK255OnlyWhenItsDigitsSingleOutK)
{
    const struct {
        const char* text;
        double read;
    } cases[] = {
        // Within half a unit of the last digit of 3/255 = 0.0117647058...
        {"0.0117647", 3 / 255.0},
        {" +1.17647e-2", 3 / 255.0},
        {"117.647e-4x", 3 / 255.0},
        {"0.0117647058823529", 3 / 255.0},
        {"0.502", 128 / 255.0},
        {"0.00392157", 1 / 255.0},
        // Not within: the digits say another value.
        {"0.0117648", 0.0117648},
        {"0.01175", 0.01175},
        {"0.5020000", 0.502},
        {"0.123456789", 0.123456789},
        // Several k / 255 within reach of the digits: read as written.
        {"0.5", 0.5},
        {"0.50", 0.5},
        {"0.01", 0.01},
        {"1", 1},
        {"0", 0},
        {"1e-1", 0.1},
        // Beyond 0 ... 1 and texts without a number.
        {"1.003", 1.003},
        {"-0.0117647", -0.0117647},
        {"abc", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourScale::readStoredChannel(c.text), c.read);
    }
}

TEST(ColourScaleStoredText, AnyChannelIsWrittenSoThatItReadsBackAsItself)
{
    std::vector<double> channels = {0.5,         0.1,  0.25, 1.0 / 3, 0.502, 0.0117647,
                                    0.123456789, 1e-5, 2,    -0.5,    -0.0};
    for (int k = 0; k <= 255; ++k) {
        // The doubles beside each k / 255, whose short texts would be
        // taken for k / 255.
        channels.push_back(std::nextafter(k / 255.0, 2.0));
        channels.push_back(std::nextafter(k / 255.0, -1.0));
    }
    for (const double channel : channels) {
        const std::string text = ColourScale::storedChannelText(channel);
        SCOPED_TRACE(text);
        EXPECT_EQ(ColourScale::readStoredChannel(text), channel);
        EXPECT_EQ(ColourScale::storedChannelText(ColourScale::readStoredChannel(text)), text);
    }
    EXPECT_EQ(ColourScale::storedChannelText(0.5), "0.5");
    EXPECT_EQ(ColourScale::storedChannelText(1e-5), "1e-05");
}

TEST(ColourScaleInstall, MismatchedCountsOrShortStopsKeepTheOldScale)
{
    ColourScale scale = defaultScale();
    EXPECT_FALSE(scale.setColours({{1, 1, 1}, {0, 0, 0}, {1, 0, 0}}, {1, 1}));
    EXPECT_FALSE(scale.setColours({{1, 1, 1}, {0, 0}}, {1, 0}));
    EXPECT_EQ(scale.colourStops(), ColourScale::defaultColourList());
    EXPECT_EQ(scale.stopLengths(), ColourScale::defaultTimes());
    EXPECT_EQ(scale.lengthSum(), 3.0);

    EXPECT_TRUE(scale.setColours({{0, 0, 0, 7}, {1, 1, 1}}, {2, 0.5}));
    EXPECT_EQ(scale.lengthSum(), 2.5);
    EXPECT_EQ(scale.colourStops().size(), 2u);
}

struct ValueCase {
    double value;
    RgbColour colour;
};

TEST(ColourScaleLookup, DefaultScaleOverTheUnitRange)
{
    const ColourScale scale = defaultScale();
    const std::vector<ValueCase> cases = {
        {0.0, {255, 255, 0}}, {0.5, {255, 0, 127}},     {1.0, {0, 0, 255}},     {1.5, kBlack},
        {-0.5, kWhite},       {1.0 / 6, {255, 127, 0}}, {-1e-7, {255, 255, 0}}, // above the white cut-off
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(show(scale.colourFor(c.value, 0.0, 1.0)), show(c.colour));
    }
    // A value that is not a number comes out black.
    EXPECT_EQ(scale.colourFor(std::nan(""), 0.0, 1.0), kBlack);
}

TEST(ColourScaleLookup, AStopShowsItsOwnChannelsOnEveryCellAtIt)
{
    // Three stops k, 255 - k, k / 2 (in every channel, in eighths of 255
    // for the other two) at fractions 0, 1/3 and 1: the cells at a stop show
    // the ints the editor shows for it, whatever the stop before it.
    for (int k = 0; k <= 255; ++k) {
        SCOPED_TRACE(k);
        const std::vector<int> ints = {k, 255 - k, k / 2};
        std::vector<ColourStop> stops;
        for (const int i : ints) {
            stops.push_back({i / 255.0, i / 255.0, i / 255.0});
        }
        ColourScale scale;
        ASSERT_TRUE(scale.setColours(stops, {1, 2, 0}));
        const double at[] = {0.0, 1.0 / 3, 1.0};
        for (std::size_t s = 0; s < 3; ++s) {
            const RgbColour c = scale.colourAt(at[s]);
            const auto want = static_cast<unsigned char>(ints[s]);
            EXPECT_EQ(show(c), show(RgbColour{want, want, want})) << "stop " << s;
        }
    }
}

TEST(ColourScaleLookup, AnEmptyOrReversedRangeIsWhite)
{
    const ColourScale scale = defaultScale();
    for (double v : {-1.0, 0.0, 2.0, 100.0}) {
        EXPECT_EQ(scale.colourFor(v, 2.0, 2.0), kWhite);
        EXPECT_EQ(scale.colourFor(v, 3.0, 2.0), kWhite);
    }
}

TEST(ColourScaleLookup, AFixedRangeMakesValuesBelowWhiteAndAboveBlack)
{
    const ColourScale scale = defaultScale();
    EXPECT_EQ(scale.colourFor(1.9, 2.0, 4.0), kWhite);
    EXPECT_EQ(scale.colourFor(2.0, 2.0, 4.0), (RgbColour{255, 255, 0}));
    EXPECT_EQ(scale.colourFor(4.0, 2.0, 4.0), (RgbColour{0, 0, 255}));
    EXPECT_EQ(scale.colourFor(4.1, 2.0, 4.0), kBlack);
}

TEST(ColourScaleLookup, AZeroLengthSegmentShowsTheStopBeforeIt)
{
    // Without the guard, t = 0 * (S / 0) is not a number here.
    ColourScale scale;
    ASSERT_TRUE(scale.setColours({{0.2, 0.4, 0.6}, {1, 1, 1}, {0, 0, 0}}, {0, 1, 0}));
    EXPECT_EQ(show(scale.colourAt(0.0)), show(RgbColour{51, 102, 153}));
    EXPECT_EQ(show(scale.colourAt(-5e-7)), show(RgbColour{51, 102, 153}));
    // Past it, the next segment runs from white to black.
    EXPECT_EQ(show(scale.colourAt(0.5)), show(RgbColour{127, 127, 127}));
}

TEST(ColourScaleLookup, ANegativeLengthSegmentShowsTheStopBeforeIt)
{
    // S = -2: fraction 0.5 falls into the segment of length -3 (its end
    // (1 - 3) / S = 1 lies beyond it), which shows green, its first stop.
    ColourScale scale;
    ASSERT_TRUE(scale.setColours({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, -3, 0}));
    EXPECT_EQ(show(scale.colourAt(0.5)), show(RgbColour{0, 255, 0}));
    EXPECT_EQ(show(scale.colourAt(-2.0)), show(kWhite));
}

TEST(ColourScaleLookup, LengthsSummingToZeroNeverConvertANonNumber)
{
    ColourScale scale;
    ASSERT_TRUE(scale.setColours({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {1, -1, 0}));
    // (0 + 1) / 0 is infinite, b / S not a number: every channel is 0.
    EXPECT_EQ(show(scale.colourAt(0.5)), show(kBlack));
    ASSERT_TRUE(scale.setColours({{1, 0, 0}, {0, 1, 0}}, {0, 0}));
    EXPECT_EQ(show(scale.colourAt(0.5)), show(kBlack));
}

TEST(ColourScaleLookup, ChannelsOutsideTheUnitRangeWrapAround)
{
    ColourScale scale;
    ASSERT_TRUE(scale.setColours({{2, -0.5, 1e300}, {2, -0.5, 1e300}}, {1, 0}));
    const RgbColour c = scale.colourAt(0.5);
    EXPECT_EQ(c.red, 254);   // 510 keeps its low eight bits
    EXPECT_EQ(c.green, 129); // -127 as a byte
    // 2.55e302 is far beyond a 64-bit integer; its low eight bits are those
    // of the exact integer value.
    EXPECT_EQ(c.blue, static_cast<unsigned char>(std::fmod(std::trunc(1e300 * 255), 256.0)));
    ASSERT_TRUE(scale.setColours({{std::numeric_limits<double>::infinity(), 0, 0}, {0, 0, 0}}, {1, 0}));
    EXPECT_EQ(scale.colourAt(0.0).red, 0);
}

TEST(ColourScaleLookup, BeyondTheLastSegmentOrWithOneStopIsBlack)
{
    ColourScale scale;
    ASSERT_TRUE(scale.setColours({{1, 1, 1}}, {1}));
    EXPECT_EQ(scale.colourAt(0.5), kBlack);
    const ColourScale def = defaultScale();
    EXPECT_EQ(def.colourAt(1.01), kBlack);
    EXPECT_EQ(def.colourAt(std::nan("")), kBlack);
}

TEST(ColourScaleLengths, OnlyLengthsThatShowColoursAreDrawable)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        std::vector<double> lengths;
        bool drawable;
    } cases[] = {
        {"the default", ColourScale::defaultTimes(), true},
        {"one segment", {0.5, 0}, true},
        {"a last length beside segments", {1, 1, 7}, true},
        {"the longest", {ColourScale::kLongestLength, 1, 0}, true},
        {"all zero", {0, 0, 0, 0}, false},
        {"only the last", {0, 0, 5}, false},
        {"one stop", {1}, false},
        {"none", {}, false},
        {"negative", {-5, 1, 0}, false},
        {"a negative last", {1, 1, -1}, false},
        {"huge", {1e308, 1, 0}, false},
        {"beyond the longest", {1000001, 1, 0}, false},
        {"infinite", {inf, 1, 0}, false},
        {"not a number", {1, nan, 0}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColourScale::drawableLengths(c.lengths), c.drawable);
    }
}

} // namespace
