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
    EXPECT_TRUE(runGuarded(nullptr, [&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(console.errText(), "");
}

TEST(HandlerGuard, EveryKindOfFailureIsPrintedAndShown)
{
    struct Case {
        const char* name;
        std::function<void()> work;
        std::string text;
    };
    const Case cases[] = {
        {"text error", [] { throw TextError("Data error"); }, "Data error"},
        {"range error", [] { throw std::out_of_range("index 7 outside 0..3"); }, "index 7 outside 0..3"},
        {"allocation", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
        {"not an exception", [] { throw 42; }, "Unknown error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ConsoleCapture console;
        std::string caption, message;
        bool result = true;
        wxTEST_DIALOG(result = runGuarded(nullptr, c.work), MessageBoxAnswer(&caption, &message));
        EXPECT_FALSE(result);
        EXPECT_EQ(console.errText(), c.text + "\n");
        EXPECT_EQ(caption, "Error");
        EXPECT_EQ(message, c.text);
    }
}

} // namespace
