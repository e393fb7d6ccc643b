#include "command_line.h"

#include <iostream>
#include <vector>

#include <wx/cmdline.h>

namespace {

const wxCmdLineEntryDesc kEntries[] = {
    {wxCMD_LINE_SWITCH, "h", "help", "displays help on the command line parameters", wxCMD_LINE_VAL_NONE,
     wxCMD_LINE_OPTION_HELP},
    {wxCMD_LINE_SWITCH, "d", "disableoutput", "disables the graphical output, for large data files",
     wxCMD_LINE_VAL_NONE, 0},
    {wxCMD_LINE_OPTION, "c", "coinheritance", "Set (without loading) the data (coinheritance) filename",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "F", "fixed", "Set (without loading) the fixed continent filename",
     wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_OPTION, "m", "mcmc", "Set (without loading) the Karvex MCMC filename", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, "t", "tree", "Set (without loading) the Karvex Tree filename", wxCMD_LINE_VAL_STRING,
     0},
    {wxCMD_LINE_OPTION, "f", "karvexfile", "Load a Karvex settings file", wxCMD_LINE_VAL_STRING, 0},
    {wxCMD_LINE_PARAM, nullptr, nullptr, "Load a Karvex settings file", wxCMD_LINE_VAL_STRING,
     wxCMD_LINE_PARAM_OPTIONAL},
    {wxCMD_LINE_NONE, nullptr, nullptr, nullptr, wxCMD_LINE_VAL_NONE, 0},
};

} // namespace

CommandLine parseCommandLine(const wxArrayString& args)
{
    std::vector<wxString> texts(args.begin(), args.end());
    std::vector<wxChar*> argv;
    for (wxString& text : texts)
        argv.push_back(const_cast<wxChar*>(text.wc_str()));
    argv.push_back(nullptr);

    wxCmdLineParser parser(static_cast<int>(texts.size()), argv.data());
    parser.SetDesc(kEntries);
    // The result is not looked at: after help or an error, start-up takes
    // whatever the parser found.
    parser.Parse(true);

    CommandLine line;
    if (parser.Found("h"))
        line.proceed = false;
    if (parser.Found("d")) {
        std::cout << "Initially disabling graphical output" << std::endl;
        line.disableOutput = true;
    }
    parser.Found("f", &line.settingsFile);
    parser.Found("F", &line.fixedFile);
    parser.Found("c", &line.dataFile);
    parser.Found("m", &line.mcmcFile);
    parser.Found("t", &line.treeFile);
    if (parser.GetParamCount() > 0)
        line.settingsFile = parser.GetParam(0);
    return line;
}
