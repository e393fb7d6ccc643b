#pragma once
// The program's command line: "-h" help, "-d" no graphical output at
// start-up, "-c", "-F", "-m" and "-t" name the first data set's data,
// super-individual, MCMC and tree files (set, not read), "-f" a session file
// to load; a plain parameter names the session file instead of "-f".
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

struct CommandLine {
    bool disableOutput = false; // "-d": the display stays off at start-up
    bool proceed = true;        // false after "-h": start-up ends
    wxString settingsFile;      // "-f", or the first plain parameter
    wxString dataFile;          // "-c"
    wxString fixedFile;         // "-F"
    wxString mcmcFile;          // "-m"
    wxString treeFile;          // "-t"
};

// Whether the line `argv` (the program name first) asks for help, as
// parseCommandLine reads it; when it does, prints the usage text on standard
// error as parseCommandLine does. Needs neither a display nor the toolkit
// started, so that help is given without either; prints nothing else.
bool printHelpIfAsked(int argc, char** argv);

// The arguments main() receives, as the text the toolkit's start-up takes
// (wxEntry) and hands on to parseCommandLine: each read by the file-name
// rule (fromFileName), UTF-8 as it is and every byte outside valid UTF-8 as
// a character of its own, so that every byte arrives whatever the locale.
// Given the bytes, the toolkit would convert them by the locale: under "C"
// it misreads a UTF-8 name, and in a UTF-8 locale it drops a name that is
// not UTF-8 and shifts the rest.
std::vector<wxString> argumentsAsGiven(int argc, char** argv);

// Parses `args` (the program name first, each as argumentsAsGiven made it)
// with the toolkit's parser, which shows its usage text for "-h" and its
// error with the usage text for a malformed line; what it found is taken
// either way. "-d" prints "Initially disabling graphical output" on
// standard output.
// A file name is taken as the system gave it: the bytes given become the
// name the file boxes hold for the file they name (fromFileName), whatever
// the locale and whatever the bytes.
CommandLine parseCommandLine(const wxArrayString& args);
