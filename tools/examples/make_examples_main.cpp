// karv_make_examples: writes the example session of examples/ (a sample, a
// tree and a session file made from the example data). Run it from the
// repository root under an X server, for example:
//
//     xvfb-run -a build/tools/examples/karv_make_examples
//
// "--help" prints the options and writes nothing; so does an option it does
// not know, which ends with status 2.
#include <clocale>
#include <exception>
#include <iostream>

#include <wx/app.h>
#include <wx/cmdline.h>
#include <wx/init.h>

#include "example_files.h"

namespace {

// The toolkit's application reads the command line as it starts, and ends
// the start there both for help and for an option it does not know; this
// one remembers which it was.
class MakeExamplesApp : public wxApp {
  public:
    bool OnCmdLineHelp(wxCmdLineParser& parser) override
    {
        helpShown = true;
        return wxApp::OnCmdLineHelp(parser);
    }

    bool helpShown = false;
};

} // namespace

int main(int argc, char** argv)
{
    auto* app = new MakeExamplesApp();
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::cerr << "cannot start the toolkit (no display? run under xvfb-run)" << std::endl;
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    if (!wxTheApp->CallOnInit()) {
        // Help, or a line the toolkit refused (told with the usage): nothing
        // is written.
        const int status = app->helpShown ? 0 : 2;
        wxEntryCleanup();
        return status;
    }
    int status = 0;
    try {
        examples::writeExampleFiles();
        std::cout << "Wrote the example session into " << examples::kFolder << "/" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        status = 1;
    }
    wxEntryCleanup();
    return status;
}
