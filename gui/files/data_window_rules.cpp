/*
 * The file manager's rules that do not need its window: reading numbers out of box text, writing
 * values back into boxes, mapping tree-type combo texts to codes, checking sample-run parameters,
 * deciding whether to question a sample's data file, and building message texts. Each function
 * stands alone and keeps no state. The window reads a box through leadingInt or leadingNumber,
 * reports a failure with noNumberLine, and rewrites the box with intText, numberText or
 * sixDecimalsText.
 */
#include "data_window_rules.h"

#include "leading_number.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine_drivers.h"
#include "file_identity.h"
#include "text_items.h"

namespace filemanager {

std::optional<int> leadingInt(const wxString& text)
{
    // The global qualifier reaches the parser from leading_number.h; unqualified, the call would
    // pick this overload and call itself forever. The wx text is handed over as UTF-8 bytes.
    return ::leadingInt(text.utf8_string());
}

std::optional<double> leadingNumber(const wxString& text)
{
    return ::leadingNumber(text.utf8_string());
}

std::string noNumberLine(const std::string& caption, const wxString& typed)
{
    return caption + " \"" + typed.utf8_string() + "\" is not a number. The value in force is kept.";
}

const char* sessionReadStatus(SessionLoadResult result)
{
    // Only loaded and failed have a status of their own; notOpened, notSession, incomplete and any
    // value outside the enum all end with the plain read failure.
    switch (result) {
    case SessionLoadResult::loaded:
        return kStatusMetafileReadSuccess;
    case SessionLoadResult::failed:
        return kStatusMetafileReadCaught;
    case SessionLoadResult::notOpened:
    case SessionLoadResult::notSession:
    case SessionLoadResult::incomplete:
        break;
    }
    return kStatusMetafileReadFailure;
}

wxString intText(int value)
{
    return wxString::Format("%d", value);
}

wxString numberText(double value)
{
    // "%g" keeps six significant digits, so 0.0123456789 shows as "0.0123457"; a value written
    // here and read back from the box may differ from the stored one.
    return wxString::Format("%g", value);
}

wxString sixDecimalsText(double value)
{
    // Always six decimals: 0.5 shows as "0.500000" and 1e-7 as "0.000000".
    return wxString::Format("%f", value);
}

int treeTypeFromChoice(const wxString& text)
{
    // The match is exact, so "observed" or "Observed " gives code 3, the full hill climb.
    if (text == kTreeTypeChoices[0]) {
        return 1;
    }
    if (text == kTreeTypeChoices[1]) {
        return 2;
    }
    return 3;
}

wxString treeTypeChoice(int treetype)
{
    // Codes 1..3 index the choices from 0; for example, 0 or 7 shows "Full Hill Climb".
    if (treetype >= 1 && treetype <= 3) {
        return kTreeTypeChoices[treetype - 1];
    }
    return kTreeTypeChoices[2];
}

bool sampleParametersRunnable(int burnin, int runLength, int skip)
{
    // Burn-in 0, run length 1 and skip 1 pass; skip 0 or run length 0 is refused.
    return burnin >= 0 && runLength >= 1 && skip >= 1;
}

ConsistencyQuestion consistencyQuestion(const std::string& sampleDataFile, const std::string& loadedDataFile)
{
    ConsistencyQuestion question;
    // The sample may name its data file otherwise than it was read (by a
    // relative path, or from before its folder moved beside a session).
    if (sameExistingFile(sampleDataFile, loadedDataFile)) {
        // A question left at its defaults (ask false, empty message) lets the read or build go on
        // without a box.
        return question;
    }
    // A result of 0 goes on without a question, -1 asks about a different file, and any other
    // result asks whether it can tell at all.
    switch (compareDataFileNames(sampleDataFile, loadedDataFile)) {
    case 0:
        break;
    case -1:
        question.ask = true;
        question.message = "WARNING: The MCMC appears to have been run on a different data file.  If this is "
                           "the case, you may experience strange clustering.";
        break;
    default:
        question.ask = true;
        question.message = "WARNING: Cannot determine if the MCMC was run on this data file.";
        break;
    }
    return question;
}

std::string unstorableNamesMessage(const std::vector<std::string>& names, const std::string& file)
{
    // Empty names give empty text, the same as "no refusal"; the window does not call this when
    // there are none.
    if (names.empty()) {
        return std::string();
    }
    // A single name gets one sentence; two or more get a heading, one name per line, then the
    // closing sentence.
    if (names.size() == 1) {
        return "The name of the file " + names[0] + " holds a line break, which " + file +
               " cannot store. Nothing was written: rename the file, or choose another.";
    }
    std::string text = "The names of these files hold a line break, which " + file + " cannot store:\n";
    for (const std::string& name : names) {
        text += name + "\n";
    }
    return text + "Nothing was written: rename the files, or choose others.";
}

wxString cFactorWarning()
{
    return "The datafile you have loaded does not contain an estimate of 'C'. If you have used Pelloran to "
           "to create this file, you should use 'Pellomix' to estimate 'C'.  This is necessary for Karvex to "
           "correctly compute the variance expected in the data. If you cannot use Pellomix, you can "
           "manually set 'C': the theoretical value if the data are strongly linked is 1, and if the data "
           "are completely unlinked it is 1/(N-1).  You should understand the implications of it being set "
           "incorrectly.\n For details, see the documentation of Pellomix.";
}

wxString mcmcHelpText()
{
    return "  General help:\n\n  1) If you have already generated an MCMC file, e.g. using the Karvex "
           "command line, then 'Change File' to this file and press 'Read Pairwise Coincidence'.  This is "
           "all you need to do.  For more help on how to use the Karvex command line, see the manual.\n\n  "
           "2) If you want to generate an MCMC sample, think about your data. How many individuals do you "
           "have?  If it is more than a few hundred, you will need to run Karvex for a long time (days).\n  "
           "\t a) You should not have to worry about \"c\" factors if you used Pellomix to generate your "
           "data.  You can however change this in the data section if you want to e.g. explore how it "
           "affects inference.\n  \t b) For small easy datasets (100 individuals or less), you should set "
           "burnin and runtime to around 100000; 10x longer if the populations are not well defined.  Larger "
           "datasets (e.g. 1000 individuals) have been successfully mixed in 10,000,000 iterations (each for "
           "burnin and runtime).  You probably want S=1000 MCMC samples for a publication and S=100 for "
           "exploration; set the skip so that S='runtime/skip'.\n  \t c) When you are done, press 'Generate "
           "Sample'.  If you aren't sure if the MCMC has mixed, you should generate a second dataset with "
           "identical parameters (Main Window->File->Second Dataset), and display it on the second diagonal "
           "(Main Window->Second View->Enable Alternative Diaglonal View, and then Main Window->Second "
           "View->Use Second Dataset).\n  ";
}

wxString unrestoredSessionMessage(const wxString& session, const std::vector<std::string>& files,
                                  const std::vector<std::string>& unfitLists)
{
    wxString text = "The session " + session + " could not be restored in full.";
    // The heading comes only with files to list; the unfit-list lines follow the files and have no
    // heading.
    if (!files.empty()) {
        text += " These files could not be read:";
    }
    for (const std::string& file : files) {
        // Each file name is passed through textitems::pathText and then turned from UTF-8 into a
        // wx string before it is added on its own line.
        text += "\n" + wxString::FromUTF8(textitems::pathText(file));
    }
    for (const std::string& line : unfitLists) {
        text += "\n" + wxString::FromUTF8(line);
    }
    return text;
}

wxString overwriteUnrestoredQuestion(const wxString& session)
{
    return "The session " + session + " could not be restored in full. Overwrite it?";
}

} // namespace filemanager
