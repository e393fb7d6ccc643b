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
    return wxEntry(argc, argv);
}
