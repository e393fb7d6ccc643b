#pragma once
// Toolkit asserts in the tests that start no toolkit: the window tests'
// entry turns every failed wxWidgets assert into a test failure, and this
// does the same for the scope of one test. (By default wxWidgets' base
// library prints a failed assert and goes on.)
#include <gtest/gtest.h>
#include <wx/debug.h>
#include <wx/string.h>

namespace testsupport {

class FailOnToolkitAssert {
  public:
    FailOnToolkitAssert() : previous_(wxSetAssertHandler(&fail)) {}
    ~FailOnToolkitAssert() { wxSetAssertHandler(previous_); }
    FailOnToolkitAssert(const FailOnToolkitAssert&) = delete;
    FailOnToolkitAssert& operator=(const FailOnToolkitAssert&) = delete;

  private:
    static void fail(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg)
    {
        ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assert in " << func.utf8_string() << ": "
                                              << cond.utf8_string() << " " << msg.utf8_string();
    }

    wxAssertHandler_t previous_;
};

} // namespace testsupport
