#include "command_line.h"

#include <iostream>
#include <string>
#include <vector>

#include <wx/cmdline.h>
#include <wx/msgout.h>

#include "document_util.h"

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

// Parses the line given to `parser` with the program's options, showing the
// usage text when `showUsage` (and the complaint about a malformed line
// either way); whether the line asks for help. The parser stops at the
// first fault, so a "-h" after one is not asked for.
bool parseAsksForHelp(wxCmdLineParser& parser, bool showUsage)
{
    parser.SetDesc(kEntries);
    // The result is not looked at: after help or an error, start-up takes
    // whatever the parser found.
    parser.Parse(showUsage);
    return parser.Found("h");
}

// Makes `output` the toolkit's message output, which the parser prints
// through, for its lifetime.
class MessageOutputScope {
  public:
    explicit MessageOutputScope(wxMessageOutput& output) : before_(wxMessageOutput::Set(&output)) {}
    ~MessageOutputScope() { wxMessageOutput::Set(before_); }
    MessageOutputScope(const MessageOutputScope&) = delete;
    MessageOutputScope& operator=(const MessageOutputScope&) = delete;

  private:
    wxMessageOutput* before_;
};

class DroppedOutput : public wxMessageOutput {
  public:
    void Output(const wxString&) override {}
};

} // namespace

bool printHelpIfAsked(int argc, char** argv)
{
    wxCmdLineParser parser(argc, argv);
    bool help = false;
    {
        // Start-up parses the line again and tells what is wrong with it;
        // told here as well, it would be told twice.
        DroppedOutput dropped;
        const MessageOutputScope quiet(dropped);
        help = parseAsksForHelp(parser, false);
    }
    if (help) {
        // Standard error, where the toolkit's own parse would print it.
        wxMessageOutputStderr standardError;
        const MessageOutputScope toStandardError(standardError);
        parser.Usage();
    }
    return help;
}

std::vector<wxString> argumentsAsGiven(int argc, char** argv)
{
    std::vector<wxString> arguments;
    arguments.reserve(static_cast<std::size_t>(argc));
    for (int i = 0; i < argc; ++i)
        arguments.push_back(fromFileName(argv[i]));
    return arguments;
}

CommandLine parseCommandLine(const wxArrayString& args)
{
    std::vector<wxString> texts(args.begin(), args.end());
    std::vector<wxChar*> argv;
    for (wxString& text : texts)
        argv.push_back(const_cast<wxChar*>(text.wc_str()));
    argv.push_back(nullptr);

    wxCmdLineParser parser(static_cast<int>(texts.size()), argv.data());
    CommandLine line;
    if (parseAsksForHelp(parser, true))
        line.proceed = false;
    parser.Found("f", &line.settingsFile);
    parser.Found("F", &line.fixedFile);
    parser.Found("c", &line.dataFile);
    parser.Found("m", &line.mcmcFile);
    parser.Found("t", &line.treeFile);
    if (parser.GetParamCount() > 0)
        line.settingsFile = parser.GetParam(0);
    if (parser.Found("d")) {
        std::cout << "Initially disabling graphical output" << std::endl;
        line.disableOutput = true;
    }
    return line;
}
