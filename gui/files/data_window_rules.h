#pragma once
// The file manager's rules, apart from its window: how its number boxes are
// read and written, the tree types of its combo box, which sample runs it
// starts, when it asks whether an MCMC sample belongs to the loaded data,
// and the texts it shows.
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "main_window_link.h"

namespace filemanager {

// ---- Status line ------------------------------------------------------------
inline const char* const kStatusNothing = "Status: Nothing to report";
inline const char* const kStatusDataSuccess = "Status: Datafile read success";
inline const char* const kStatusDataFailure = "Status: Datafile read failure";
inline const char* const kStatusSampleFailure = "Status: MCMC generation failure";
inline const char* const kStatusSampleSuccess = "Status: MCMC generation and read success";
inline const char* const kStatusMcmcSuccess = "Status: MCMC read success";
inline const char* const kStatusMcmcFailure = "Status: MCMC read failure";
inline const char* const kStatusTreeReadSuccess = "Status: Tree read success";
inline const char* const kStatusTreeReadFailure = "Status: Tree read failure";
inline const char* const kStatusTreeReadCancelled = "Status: Tree read cancelled";
inline const char* const kStatusTreeGenerationSuccess = "Status: Tree generation success";
inline const char* const kStatusTreeGenerationFailure = "Status: Tree generation failure";
inline const char* const kStatusTreeGenerationCancelled = "Status: Tree generation cancelled";
inline const char* const kStatusTreeWriteSuccess = "Status: Tree write success";
inline const char* const kStatusTreeWriteFailure = "Status: Tree write failure";
inline const char* const kStatusMetafileWriteSuccess = "Status: Metafile write success";
inline const char* const kStatusMetafileWriteFailure = "Status: Metafile write failure";
inline const char* const kStatusMetafileReadSuccess = "Status: Metafile read success";
inline const char* const kStatusMetafileReadFailure = "Status: Metafile read failure";
inline const char* const kStatusMetafileReadCaught = "Status: Metafile read failure (caught)";

// The status line after a session load.
const char* sessionReadStatus(SessionLoadResult result);

// ---- Number boxes -------------------------------------------------------------

// The leading decimal integer of `text` (blanks skipped, one sign, then
// the digits up to the first other character), saturated at the int
// range; nothing when the text does not begin that way.
std::optional<int> leadingInt(const wxString& text);

// The leading decimal number of `text` ([sign] digits [. digits]
// [e|E [sign] digits], blanks skipped before it); nothing when there is
// none or when it lies beyond the range of double. Hex, "inf" and "nan"
// are not numbers.
std::optional<double> leadingNumber(const wxString& text);

// The standard-error line when the box captioned `caption` holds `typed`,
// which is no number: the action runs nothing and the box shows the value
// in force again.
std::string noNumberLine(const std::string& caption, const wxString& typed);

// A value as the boxes show it: "%d", "%g" and "%f" (six decimals).
wxString intText(int value);
wxString numberText(double value);
wxString sixDecimalsText(double value);

// ---- Tree types -----------------------------------------------------------------

// The combo box's choices, in the order of the tree type codes 1, 2, 3.
inline const char* const kTreeTypeChoices[] = {"Observed", "Merge Climb", "Full Hill Climb"};

// The code of a combo text: 1 for exactly "Observed", 2 for exactly
// "Merge Climb", 3 for anything else.
int treeTypeFromChoice(const wxString& text);

// The combo text of a code; a code outside 1..3 shows the full hill climb,
// the build that such a code selects.
wxString treeTypeChoice(int treetype);

// ---- Sample runs ------------------------------------------------------------------

// Whether a sample run with these parameters can start: one record is kept
// every `skip` steps (the first on the first sampling step), so skip must be
// at least 1 and the run length at least 1, and the burn-in may not be
// negative.
bool sampleParametersRunnable(int burnin, int runLength, int skip);
// The line on standard error when they cannot.
inline const char* const kSampleParametersRefused =
    "Cannot run the sampler: the burn-in must not be negative, and the run length and skip must be at "
    "least 1 (a run without sampling steps writes no record)";

// ---- Data file of an MCMC sample ------------------------------------------------

inline const char* const kConsistencyCaption = "Possible Data File Inconsistency. Continue?";

// Whether to ask before a tree is read or built, and what. `sampleDataFile`
// is the data file the sample names as it is found (empty while no sample
// was read); `loadedDataFile` is the path the loaded data were read from
// (empty without data); both in the system's file-name bytes, whatever they
// are. Equal names, or names of one and the same file, go on without a
// question; when either is empty the question says that it cannot tell,
// otherwise that the files differ.
struct ConsistencyQuestion {
    bool ask = false;
    wxString message;
};
ConsistencyQuestion consistencyQuestion(const std::string& sampleDataFile, const std::string& loadedDataFile);

// ---- Messages -----------------------------------------------------------------------

inline const char* const kCFactorCaption = "WARNING: 'C' not found";
// The warning shown when a data file read gives no c factor above 0.
wxString cFactorWarning();

inline const char* const kMcmcHelpCaption = "MCMC format help";
wxString mcmcHelpText();

inline const char* const kSessionUnrestoredCaption = "Session not restored";
// The box after a session load that could not read every file the session
// says was loaded, or found lists that did not fit: the session file and, a
// line each, the files and then the lists.
wxString unrestoredSessionMessage(const wxString& session, const std::vector<std::string>& files,
                                  const std::vector<std::string>& unfitLists = {});

inline const char* const kOverwriteSessionCaption = "Overwrite session?";
// The box that refuses a write whose file names the file cannot store.
inline const char* const kUnstorableNameCaption = "File name not stored";
// The text that refuses a write into `file` ("a session file") whose file
// names (`names`, UTF-8) hold a line break: each stands on one line of the
// file, and would be read back as another name. Empty when `names` is.
std::string unstorableNamesMessage(const std::vector<std::string>& names, const std::string& file);
// The question before a save replaces a session file that could not be
// restored in full.
wxString overwriteUnrestoredQuestion(const wxString& session);

inline const char* const kInputHelpCaption = "Input format help";
inline const char* const kInputHelpText = "For more detailed help, see the manual.";
inline const char* const kDataFormatHelpText =
    "This is the helpfile for data input.  It has not yet been written.  Sadly, you re on your own.";

} // namespace filemanager
