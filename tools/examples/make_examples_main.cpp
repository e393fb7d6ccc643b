// karv_make_examples: writes the example session of examples/ (a sample, a
// tree and a session file made from the example data). Run it from the
// repository root under an X server, for example:
//
//     xvfb-run -a build/tools/examples/karv_make_examples
#include <clocale>
#include <exception>
#include <iostream>

#include <wx/app.h>
#include <wx/init.h>

#include "example_files.h"

int main(int argc, char** argv)
{
    wxApp::SetInstance(new wxApp());
    if (!wxEntryStart(argc, argv)) {
        std::cerr << "cannot start the toolkit (no display? run under xvfb-run)" << std::endl;
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    wxTheApp->CallOnInit();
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
