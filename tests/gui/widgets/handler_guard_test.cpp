// The handler boundary: a failure inside a handler is printed on standard
// error and shown in an "Error" message box, and the caller carries on.
#include "handler_guard.h"

#include <new>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>
#include <wx/testing.h>

#include "console_capture.h"
#include "modal_answers.h"
#include "text_error.h"

namespace {

using windowtest::MessageBoxAnswer;

TEST(HandlerGuard, FinishedWorkReportsNothing)
{
    testsupport::ConsoleCapture console;
    int runs = 0;
    // runGuarded runs the work exactly once and returns true when it finishes without throwing; a
    // null parent is accepted.
    EXPECT_TRUE(runGuarded(nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(console.errText(), "");
}

// The cases expect a TextError or any std::exception to report its text, and a thrown value that
// is not an exception to report "Unknown error"; standard error gets the text plus a newline.
TEST(HandlerGuard, EveryKindOfFailureIsPrintedAndShown)
{
    struct Case {
        const char* name;
        std::function<void()> work;
        std::string text;
        std::string shown = {}; // the box's text (UTF-8) when it differs from the printed one
    };
    const Case cases[] = {
        {"text error", [] { throw TextError("Data error"); }, "Data error"},
        {"range error", [] { throw std::out_of_range("index 7 outside 0..3"); }, "index 7 outside 0..3"},
        {"allocation", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"not an exception", [] { throw 42; }, "Unknown error"},
        // A report quoting a file's bytes that are not UTF-8 shows them as Latin-1.
        {"name from a file",
         [] { throw TextError("Repeated name \"M\xfcller\" of rows 1, 3; \"X\xf4\x90\x80\x80\""); },
         "Repeated name \"M\xfcller\" of rows 1, 3; \"X\xf4\x90\x80\x80\"",
         "Repeated name \"M\xc3\xbcller\" of rows 1, 3; \"X\xc3\xb4\xc2\x90\xc2\x80\xc2\x80\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ConsoleCapture console;
        std::string caption, message;
        // result starts true so that a call that never assigns it fails the check below.
        bool result = true;
        // wxTEST_DIALOG runs the call and fails the test unless a message box appears;
        // MessageBoxAnswer receives the box's caption and message.
        wxTEST_DIALOG(result = runGuarded(nullptr, c.work), MessageBoxAnswer(&caption, &message));
        EXPECT_FALSE(result);
        EXPECT_EQ(console.errText(), c.text + "\n");
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(message, c.shown.empty() ? c.text : c.shown);
    }
}

TEST(HandlerGuard, ALongReportIsShortenedInTheBoxAndWholeOnStandardError)
{
    std::string report;
    // 300 lines, well past the 20 that the box keeps.
    for (int line = 1; line <= 300; ++line)
        report += "Line " + std::to_string(line) + ": \"x\" is not a number\n";
    testsupport::ConsoleCapture console;
    std::string caption, message;
    wxTEST_DIALOG(runGuarded(nullptr, [&] { throw TextError(report); }),
                  MessageBoxAnswer(&caption, &message));
    EXPECT_EQ(console.errText(), report + "\n");
    // rfind with position 0 can only match at the start, so this checks that the box begins with
    // the first line.
    EXPECT_EQ(message.rfind("Line 1: \"x\" is not a number\nLine 2:", 0), 0u) << message;
    EXPECT_NE(message.find("Line 20: \"x\" is not a number\n... The whole report is on standard error."),
              std::string::npos)
        << message;
    EXPECT_EQ(message.find("Line 21"), std::string::npos) << message;
}

// errorBoxText keeps up to 20 lines whole and replaces the rest with a note, and cuts a single
// line over 2000 bytes with "..." before the note. The accented text is "y" followed by 1500
// two-byte characters: keeping 2000 bytes would split one, so only 1999 stay.
TEST(HandlerGuard, ErrorBoxText)
{
    const std::string twenty = [] {
        std::string t;
        for (int i = 0; i < 20; ++i)
            t += "line\n";
        return t;
    }();
    const std::string longLine(3000, 'x');
    const std::string longAccented = "y" + [] {
        std::string t;
        for (int i = 0; i < 1500; ++i)
            t += "\xc3\xa4";
        return t;
    }();
    const struct {
        const char* what;
        std::string text;
        std::string shown;
    } cases[] = {
        {"short", "Data error", "Data error"},
        {"twenty lines", twenty, twenty},
        {"twenty-one lines", twenty + "last", twenty + "... The whole report is on standard error."},
        {"one long line", longLine,
         std::string(2000, 'x') + "...\n... The whole report is on standard error."},
        {"cut before a whole character", longAccented,
         longAccented.substr(0, 1999) + "...\n... The whole report is on standard error."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorBoxText(c.text), c.shown);
    }
}

} // namespace
