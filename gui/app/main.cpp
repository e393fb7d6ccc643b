#include "karv_gui.h"

wxIMPLEMENT_APP(KarvGui);
