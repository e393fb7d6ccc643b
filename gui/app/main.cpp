#include <vector>

#include <wx/app.h>

#include "command_line.h"
#include "karv_gui.h"

wxIMPLEMENT_APP_NO_MAIN(KarvGui);

int main(int argc, char** argv)
{
    // Help ends the program before the toolkit starts, which it could not
    // do without a display.
    if (printHelpIfAsked(argc, argv))
        return 0;
    // As text that keeps their bytes: the toolkit would convert them by the
    // locale, and drop those the locale cannot convert.
    std::vector<wxString> arguments = argumentsAsGiven(argc, argv);
    std::vector<wxChar*> pointers;
    for (wxString& argument : arguments)
        pointers.push_back(const_cast<wxChar*>(argument.wc_str()));
    pointers.push_back(nullptr);
    return wxEntry(argc, pointers.data());
}
