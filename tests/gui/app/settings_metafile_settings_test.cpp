// The display-options block of the session file, over a fake window: each
// option is written from what its control shows (the continent options from
// the first data set), in the table's order, and read back by its own rule.
// No window is built.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "colour_scale.h"
#include "console_capture.h"
#include "fake_session_window.h"
#include "input_data.h"
#include "main_window_ids.h"
#include "settings_metafile.h"
#include "side_panel_options.h"
#include "text_test_support.h"

namespace {

using testsupport::readText;
using testsupport::testFile;
using testsupport::writeText;

using FakeWindow = testsupport::FakeSessionWindow;

// The lines of the "<settings>" block of `text`, without its own two.
std::string settingsBlock(const std::string& text)
{
    // 11 is the length of "<settings>\n", so the block starts on the line after the opening tag.
    const std::size_t from = text.find("<settings>\n") + 11;
    // The length runs up to the closing tag, so the newline of the last option line is kept and
    // "</settings>" itself is left out.
    return text.substr(from, text.find("</settings>") - from);
}

// The block a fake whose every control shows "t<id>" writes, with the
// first data set's continents rescaled to 3.
const char* const kWritten = "<showXtree>t23</showXtree>\n"
                             "<showYtree>t24</showYtree>\n"
                             "<showXlab>t21</showXlab>\n"
                             "<showYlab>t22</showYlab>\n"
                             "<showScale>t41</showScale>\n"
                             "<wholeXsize>t25</wholeXsize>\n"
                             "<wholeYsize>t26</wholeYsize>\n"
                             "<treeXsize>t27</treeXsize>\n"
                             "<treeYsize>t28</treeYsize>\n"
                             "<treePenWidth>t31</treePenWidth>\n"
                             "<labelXsize>t29</labelXsize>\n"
                             "<labelYsize>t30</labelYsize>\n"
                             "<fontSize>t32</fontSize>\n"
                             "<usePopLabels>t33</usePopLabels>\n"
                             "<perpPopLabels>t34</perpPopLabels>\n"
                             "<scaleWidth>t42</scaleWidth>\n"
                             "<scaleBarSize>t43</scaleBarSize>\n"
                             "<scaleTextSize>t44</scaleTextSize>\n"
                             "<scaleFormat>t45</scaleFormat>\n"
                             "<scaleMax>t46</scaleMax>\n"
                             "<sepcontscale>1</sepcontscale>\n"
                             "<contsize>3</contsize>\n"
                             "<showContinentRows>t50</showContinentRows>\n"
                             "<showContinentCols>t51</showContinentCols>\n"
                             "<showClassification>t35</showClassification>\n"
                             "<classificationSize>t36</classificationSize>\n"
                             "<scalecolours>1,1,1;0,0,0</scalecolours>\n"
                             "<scaletimes>1;0</scaletimes>\n";

// The written block must equal kWritten exactly, so both the order of the lines and each value are
// checked at once: the options follow the table's order, and the two colour-scale lines come last.
TEST(SessionSettings, EachOptionIsWrittenFromItsControlInTheTablesOrder)
{
    FakeWindow window;
    for (const sidepanel::Option& option : sidepanel::options())
        window.shown[option.id] = "t" + std::to_string(option.id);
    // The continent lines read "1" and "3" rather than "t<id>", so these two values can only reach
    // the file from the first data set.
    window.first.sepcontscale = true;
    window.first.contsize = 3;
    SettingsMetafile session(&window);
    session.fileName = wxFileName(wxString::FromUTF8(testFile("written.xml")));
    // Whatever the save prints is captured and left unchecked, so it does not reach the test log.
    testsupport::ConsoleCapture quiet;
    ASSERT_TRUE(session.save());
    const std::string text = readText(testFile("written.xml"));
    // A wrong order fails here even when every value is right, because the comparison is of the
    // whole text.
    EXPECT_EQ(settingsBlock(text), kWritten);
    // The population-size power goes with the first data set's values.
    EXPECT_NE(text.find("<values>\n"), std::string::npos);
    // find gives npos for a missing tag, and npos is never less than another position, so this
    // also fails when the popsizescale line is missing altogether.
    EXPECT_LT(text.find("<popsizescale>1.5</popsizescale>"), text.find("</values>"));
}

// A value every option takes: 1 for a tick, the control id for a box, or
// the box's highest value when the id lies above it.
std::string valueTaken(const sidepanel::Option& option)
{
    // A tick takes only 0 or 1, so it gets "1". A box gets its id, and std::min keeps that id
    // within the box's upper end: for an id 25 with highest 16000 it gives "25".
    return sidepanel::isTick(option) ? "1" : std::to_string(std::min(option.id, option.highest));
}

// The continent size and the classification size are not applied like the other options. A
// readable value shows in its box and is then followed by a step of its own ("grid" after the
// continent size, "band" after the classification size). A refused value adds no step at all.
TEST(SessionSettings, EachOptionIsReadByItsRule)
{
    const struct {
        const char* name;
        std::string contsize;
        std::string classificationSize;
        std::vector<std::string> ownSteps; // the two options' steps, in their places
        std::string out;
    } cases[] = {
        {"a continent size", "4", "12", {"show 49 4", "grid", "show 36 12", "band 12"}, ""},
        // The boxes refuse them: unreadable keys, the values in force kept.
        {"a continent size below 1, a box size without a number",
         "0",
         "x7",
         {},
         "contsize=0: not a value of at least 1\nInvalid contsize read\n"
         "classificationSize=x7: not a value of at least 0\nInvalid classificationSize read\n"},
    };
    // Each case writes a full block, then reads it into a fresh fake, so no state passes from one
    // case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string block;
        for (const sidepanel::Option& option : sidepanel::options()) {
            // Only options the settings block keeps are written, so the block matches what a save
            // produces.
            if (option.stored != sidepanel::Stored::settings)
                continue;
            std::string value = valueTaken(option);
            // Every option except these two keeps a value it takes, so any refusal comes only from
            // the two values under test.
            if (option.id == mainids::kContSize)
                value = c.contsize;
            else if (option.id == mainids::kClassificationSize)
                value = c.classificationSize;
            block += "<" + std::string(option.key) + ">" + value + "</" + option.key + ">\n";
        }
        // The colour scale follows the options, as a save writes it. Its three times match its two
        // colours, so it is read without a message.
        const std::string path =
            writeText(testFile("read.xml"),
                      "<kvgui_settings>\n<settings>\n" + block +
                          "<scalecolours>0,0,0;1,1,1</scalecolours>\n<scaletimes>1;0</scaletimes>\n"
                          "</settings>\n</kvgui_settings>\n");
        FakeWindow window;
        // A starting value of 2 that differs from the case's "4" shows whether a refused continent
        // size leaves the data set as it was.
        window.first.contsize = 2;
        SettingsMetafile session(&window);
        session.fileName = wxFileName(wxString::FromUTF8(path));
        ASSERT_TRUE(session.openForReading());
        // Output is captured only around the read, so c.out covers just what readSettings prints.
        testsupport::ConsoleCapture console;
        session.readSettings(nullptr, 0, 100);
        session.closeReader();
        EXPECT_EQ(console.outText(), c.out);

        // The expected calls are built in the table's order, so the check is of order as well as
        // of content.
        std::vector<std::string> expected;
        std::size_t own = 0;
        for (const sidepanel::Option& option : sidepanel::options()) {
            if (option.stored != sidepanel::Stored::settings)
                continue;
            if (option.id == mainids::kContSize || option.id == mainids::kClassificationSize) {
                // Each of the two own options takes up to two of ownSteps, in table order. The
                // continent size comes first, so "show 49 4" and "grid" are used before the
                // classification steps. With an empty ownSteps, a refused case, neither option
                // adds a step.
                for (int step = 0; step < 2 && own < c.ownSteps.size(); ++step)
                    expected.push_back(c.ownSteps[own++]);
            } else {
                // Every other kept option is applied exactly once with the value written for it.
                expected.push_back("apply " + std::to_string(option.id) + " " + valueTaken(option));
            }
        }
        // After the options come one scale step, carrying the colours and times as read, and then
        // a single refresh.
        expected.push_back("scale 0,0,0;1,1,1 1;0");
        expected.push_back("refresh");
        EXPECT_EQ(window.calls, expected);
        // A value of 4 means the continent size was taken; a refused "0" leaves the 2 set before
        // the read.
        EXPECT_EQ(window.first.contsize, c.contsize == "4" ? 4.0 : 2.0);
    }
}

// A settings block whose every option holds a value it takes (valueTaken),
// with `key` holding `value` instead, and the colour scale given.
std::string blockWith(const std::string& key, const std::string& value, const std::string& times)
{
    // The block holds only options that are kept in the settings block, in table order, so the
    // file has the shape a save would give.
    std::string block;
    for (const sidepanel::Option& option : sidepanel::options()) {
        if (option.stored != sidepanel::Stored::settings)
            continue;
        // option.key is compared as a std::string against key, so exactly one option, the one
        // named by key, gets the case's value.
        const std::string text = option.key == key ? value : valueTaken(option);
        block += "<" + std::string(option.key) + ">" + text + "</" + option.key + ">\n";
    }
    // The times are written exactly as the case gives them, so a case on "scaletimes" tests the
    // scale's rule while the three colours stay fixed.
    return "<kvgui_settings>\n<settings>\n" + block + "<scalecolours>1,1,0;1,0,0;0,0,1</scalecolours>\n" +
           "<scaletimes>" + times + "</scaletimes>\n</settings>\n</kvgui_settings>\n";
}

// Each case changes one key. A refused value prints its reason followed by "Invalid <key> read"; a
// value in range prints nothing. Either way, every other option still reaches its control.
TEST(SessionSettings, ValuesTheDisplayCannotDrawAreUnreadableKeys)
{
    const struct {
        const char* key;
        std::string value;
        std::string times;
        std::string out; // the two lines
    } cases[] = {
        {"wholeXsize", "40000", "1;1;0",
         "wholeXsize=40000: not a value from 1 to 16000\nInvalid wholeXsize read\n"},
        {"wholeYsize", "0", "1;1;0", "wholeYsize=0: not a value from 1 to 16000\nInvalid wholeYsize read\n"},
        {"treeXsize", "2001", "1;1;0",
         "treeXsize=2001: not a value from 1 to 2000\nInvalid treeXsize read\n"},
        {"treePenWidth", "2001", "1;1;0",
         "treePenWidth=2001: not a value from 1 to 2000\nInvalid treePenWidth read\n"},
        {"treePenWidth", "100000", "1;1;0",
         "treePenWidth=100000: not a value from 1 to 2000\nInvalid treePenWidth read\n"},
        {"labelYsize", "-4", "1;1;0", "labelYsize=-4: not a value from 1 to 2000\nInvalid labelYsize read\n"},
        {"fontSize", "-2", "1;1;0", "fontSize=-2: not a value from -1 to 500\nInvalid fontSize read\n"},
        {"scaleWidth", "5000", "1;1;0",
         "scaleWidth=5000: not a value from 1 to 2000\nInvalid scaleWidth read\n"},
        {"scaleBarSize", "1001", "1;1;0",
         "scaleBarSize=1001: not a value from 1 to 1000\nInvalid scaleBarSize read\n"},
        {"scaleTextSize", "abc", "1;1;0",
         "scaleTextSize=abc: not a value from 1 to 500\nInvalid scaleTextSize read\n"},
        {"scaletimes", "", "0;0;0",
         std::string("scaletimes=0;0;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        {"scaletimes", "", "-5;1;0",
         std::string("scaletimes=-5;1;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        {"scaletimes", "", "1e308;1;0",
         std::string("scaletimes=1e308;1;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        {"scaletimes", "", "0;0;5",
         std::string("scaletimes=0;0;5: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        // Values the controls refuse however they are typed: a tick that is
        // not 0 or 1, a box's text without a number, a length that is no
        // number, a value below the lowest of a box without an upper end.
        {"showXtree", "yes", "1;1;0", "showXtree=yes: not 0 or 1\nInvalid showXtree read\n"},
        {"showScale", "2", "1;1;0", "showScale=2: not 0 or 1\nInvalid showScale read\n"},
        {"showClassification", "", "1;1;0",
         "showClassification=: not 0 or 1\nInvalid showClassification read\n"},
        {"fontSize", "abc", "1;1;0", "fontSize=abc: not a value from -1 to 500\nInvalid fontSize read\n"},
        {"fontSize", "nan", "1;1;0", "fontSize=nan: not a value from -1 to 500\nInvalid fontSize read\n"},
        {"treePenWidth", "0", "1;1;0",
         "treePenWidth=0: not a value from 1 to 2000\nInvalid treePenWidth read\n"},
        {"classificationSize", "-3", "1;1;0",
         "classificationSize=-3: not a value of at least 0\nInvalid classificationSize read\n"},
        {"contsize", "abc", "1;1;0", "contsize=abc: not a value of at least 1\nInvalid contsize read\n"},
        {"scaletimes", "", "inf;1;1;0",
         std::string("scaletimes=inf;1;1;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        {"scaletimes", "", "1;x;0",
         std::string("scaletimes=1;x;0: ") + ColourScale::kLengthRule + "\nInvalid scaletimes read\n"},
        {"scaleMax", "abc", "1;1;0", "scaleMax=abc: not a number\nInvalid scaleMax read\n"},
        // In range: read as before.
        {"wholeXsize", "16000", "1;1;0", ""},
        {"treePenWidth", "3", "1;1;0", ""},
        {"treePenWidth", "2000", "1;1;0", ""},
        {"fontSize", "-1", "0;1;0", ""},
        {"scaleMax", "45.5", "1;1;0", ""},
        {"scaleMax", "-1", "1;1;0", ""},
        {"showXtree", "0", "1;1;0", ""},
        {"showXtree", "1", "1;1;0", ""},
        {"classificationSize", "0", "1;1;0", ""},
        {"fontSize", "12px", "1;1;0", ""},
        {"scaletimes", "", " 2;1.5;0", ""},
    };
    for (const auto& c : cases) {
        // The trace joins key, value and times, since several cases share a key and differ only in
        // the value or the times.
        SCOPED_TRACE(c.key + (" " + c.value + " " + c.times));
        const std::string path = writeText(testFile("ranges.xml"), blockWith(c.key, c.value, c.times));
        FakeWindow window;
        // Every other option's value is its id (or its highest): the
        // maximum's 46 lies above.
        window.shown[mainids::kScaleMin] = "45";
        SettingsMetafile session(&window);
        session.fileName = wxFileName(wxString::FromUTF8(path));
        ASSERT_TRUE(session.openForReading());
        testsupport::ConsoleCapture console;
        session.readSettings(nullptr, 0, 100);
        session.closeReader();
        EXPECT_EQ(console.outText(), c.out);
        // A refused value reaches no control; the others all do.
        for (const sidepanel::Option& option : sidepanel::options()) {
            if (option.stored != sidepanel::Stored::settings)
                continue;
            // A value counts as refused only when the case expects output; the in-range cases of
            // the same key must still be applied once.
            const bool refused = !c.out.empty() && option.key == std::string(c.key);
            const std::string text = option.key == std::string(c.key) ? c.value : valueTaken(option);
            // The two options the session applies by its own steps.
            const char* verb = option.id == mainids::kContSize || option.id == mainids::kClassificationSize
                                   ? "show "
                                   : "apply ";
            const std::string step = verb + std::to_string(option.id) + " " + text;
            // A count of exactly one also catches an option that is applied twice.
            EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), step), refused ? 0 : 1) << step;
        }
        // The scale is refused only on its own key with output. A refusal of any other option must
        // still leave exactly one scale step.
        const bool scaleRefused = c.key == std::string("scaletimes") && !c.out.empty();
        const std::string scale = "scale 1,1,0;1,0,0;0,0,1 " + c.times;
        EXPECT_EQ(std::count(window.calls.begin(), window.calls.end(), scale), scaleRefused ? 0 : 1);
    }
}

// A maximum not above a readable minimum sets the minimum back to -1: 10 against 45, 45 against 45
// and 0 against 0 reset it. A maximum of 45.5 against 45, a maximum of -1, a minimum of -1 against
// 0 and an unreadable minimum "abc" do not.
TEST(SessionSettings, AScaleMaxIsTakenAndAMinimumNotBelowItGoesBackToNoLimit)
{
    // The session keeps no minimum: its maximum is read by its own rule,
    // whatever minimum the window holds.
    const struct {
        const char* scaleMin; // what the window's box holds before the load
        const char* scaleMax;
        bool minimumReset;
    } cases[] = {
        {"45", "10", true},  {"45", "45", true}, {"0", "0", true},    {"45", "45.5", false},
        {"45", "-1", false}, {"-1", "0", false}, {"abc", "0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scaleMin) + " " + c.scaleMax);
        const std::string path =
            writeText(testFile("scale_max.xml"), blockWith("scaleMax", c.scaleMax, "1;1;0"));
        FakeWindow window;
        // The minimum is set in the box before the load, since the file itself never holds a
        // minimum.
        window.shown[mainids::kScaleMin] = c.scaleMin;
        SettingsMetafile session(&window);
        session.fileName = wxFileName(wxString::FromUTF8(path));
        ASSERT_TRUE(session.openForReading());
        testsupport::ConsoleCapture console;
        session.readSettings(nullptr, 0, 100);
        session.closeReader();
        // The message names both values as typed, for example "scaleMax=10: not above Scale min
        // 45; Scale min set back to -1".
        const std::string line = std::string("scaleMax=") + c.scaleMax + ": not above Scale min " +
                                 c.scaleMin + "; Scale min set back to -1\n";
        EXPECT_EQ(console.outText(), c.minimumReset ? line : "");
        // The box ends at "-1" after a reset; otherwise it keeps exactly what it held.
        EXPECT_EQ(window.sidePanelText(mainids::kScaleMin), c.minimumReset ? "-1" : c.scaleMin);
        // The minimum goes back before the maximum is applied, so that the
        // two are applied as a pair the window draws.
        const std::string apply = "apply " + std::to_string(mainids::kScaleMax) + " " + c.scaleMax;
        const auto applied = std::find(window.calls.begin(), window.calls.end(), apply);
        // The maximum is applied in every case, with or without a reset.
        ASSERT_NE(applied, window.calls.end());
        const std::string reset = "show " + std::to_string(mainids::kScaleMin) + " -1";
        const auto shown = std::find(window.calls.begin(), window.calls.end(), reset);
        EXPECT_EQ(shown != window.calls.end(), c.minimumReset);
        if (c.minimumReset) {
            // Iterators into the same vector compare by position, so this checks that the reset
            // comes earlier in the call list.
            EXPECT_LT(shown, applied);
        }
    }
}

TEST(SessionSettings, WhatIsWrittenReadsBackIntoTheSameControls)
{
    FakeWindow writer;
    // The values id+100, capped at the box's highest, differ from both the ids and the fake's
    // defaults, so a read that leaves a control unchanged would be caught.
    for (const sidepanel::Option& option : sidepanel::options())
        writer.shown[option.id] =
            sidepanel::isTick(option) ? "1" : std::to_string(std::min(option.id + 100, option.highest));
    // The box for the continent size shows "t"-free id-based text while the data set holds 5, so
    // the read-back shows which of the two was saved.
    writer.first.contsize = 5;
    writer.first.sepcontscale = true;
    SettingsMetafile written(&writer);
    written.fileName = wxFileName(wxString::FromUTF8(testFile("round.xml")));
    testsupport::ConsoleCapture quiet;
    ASSERT_TRUE(written.save());

    FakeWindow reader;
    // A fresh fake with default controls, so every value it ends with must have come from the
    // file.
    SettingsMetafile read(&reader);
    read.fileName = written.fileName;
    ASSERT_TRUE(read.openForReading());
    read.readSettings(nullptr, 0, 100);
    read.closeReader();
    for (const sidepanel::Option& option : sidepanel::options()) {
        if (option.stored != sidepanel::Stored::settings)
            continue;
        SCOPED_TRACE(option.key);
        // The continent size is saved from the data set, so its box reads back 5 rather than the
        // writer's box text.
        const std::string expected = option.id == mainids::kContSize ? "5" : writer.shown[option.id];
        EXPECT_EQ(reader.sidePanelText(option.id), expected);
    }
    // Reading the continent size also sets the reader's first data set.
    EXPECT_EQ(reader.first.contsize, 5.0);
}

} // namespace
