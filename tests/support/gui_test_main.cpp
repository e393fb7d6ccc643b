// Test entry for window tests: starts the toolkit without an event loop,
// turns failed toolkit asserts into test failures, sends log messages to
// standard error and answers every box no test asked for, failing the test
// that met it (unexpected_box.h), so that no test ever waits on a dialog.
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>

#ifdef KARV_TEST_X11
#include <X11/Xlib.h>
#endif

#include "test_workdir.h"
#include "unexpected_box.h"

namespace {

void failOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assert in " << func.utf8_string() << ": "
                                          << cond.utf8_string() << " " << msg.utf8_string();
}

#ifdef KARV_TEST_X11
// The X server that runs the window tests (xvfb-run) resets itself whenever
// its last client disconnects and refuses connections while it does so. With
// test programs starting and ending side by side, one of them can arrive in
// that moment and find no display. This waits (up to five seconds) for a
// connection of its own and keeps it open for the whole run, so the server
// cannot reset while the toolkit connects or works.
Display* holdDisplay()
{
    if (std::getenv("DISPLAY") == nullptr) {
        return nullptr;
    }
    for (int attempt = 0; attempt < 50; ++attempt) {
        if (Display* display = XOpenDisplay(nullptr)) {
            return display;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return nullptr;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::enterOwnWorkingDirectory();
    // The toolkit's file dialog keeps settings and recent files: in memory
    // and in the test's own folder, never the user's.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("XDG_DATA_HOME", (std::filesystem::current_path() / "xdg-data").c_str(), 1);
#ifdef KARV_TEST_X11
    Display* const held = holdDisplay();
#endif
    wxApp::SetInstance(new wxApp());
    int wxArgc = 1;
    char* wxArgv[] = {argv[0], nullptr};
    if (!wxEntryStart(wxArgc, wxArgv)) {
        std::fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    wxSetAssertHandler(failOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr());
    wxTheApp->CallOnInit();
    int result = 0;
    {
        windowtest::UnexpectedBoxGuard guard;
        result = RUN_ALL_TESTS();
    }
    wxEntryCleanup();
#ifdef KARV_TEST_X11
    if (held != nullptr) {
        XCloseDisplay(held);
    }
#endif
    return result;
}
