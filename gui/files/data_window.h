#pragma once
// The file manager of one data set ("Manage Files"). Through it the user
// names the session file, the copy-count data file with its optional
// super-individual ("fixed") file, the MCMC file and the tree file, sets the
// parameters of the sampler and of the tree builder, reads data, generates or
// reads an MCMC sample, generates, reads or writes the population tree, and
// sees on the status line how the last action ended. A successful load in
// the first data set's window switches the main window to the view that
// suits it: raw copy data after a data file, pairwise coincidence after a
// sample, aggregated copy data after a tree.
//
// The window works on a document that the main window owns and writes into
// it at once; it owns nothing of what it is given. The boxes show the
// document's values when the window is built, and again whenever something
// else changes them (the main window tells its file managers after a session
// load, a new session and the seeding of the second data set); the actions
// write back what they change. No button writes over a file in use (see
// file_guard.h): a run or a tree build is refused before it starts. The
// window of the second data set hides the session-file section and leaves
// the main window's views alone.
//
// The controls are public: the session file reads its values into them.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/frame.h>
#include <wx/string.h>

#include "input_data.h"
#include "main_window_link.h"
#include "view_mode.h"

class KarvDisplay;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;
class wxFileName;
class wxFlexGridSizer;
class wxPanel;
class wxStaticText;
class wxTextCtrl;

class DataWindow : public wxFrame {
  public:
    // Asks the user with a message box and returns the code of the button
    // pressed (wxOK, wxCANCEL, ...), as wxMessageBox does.
    using AskUser =
        std::function<int(const wxString& message, const wxString& caption, long style, wxWindow* parent)>;
    // Runs the sampler (or the tree build) of a document under a progress
    // display over parent; true when the run completed.
    using SampleRunner = std::function<bool(InputData& data, wxWindow* parent)>;

    // How every window asks the user (the c-factor warning, the data-file
    // question, the MCMC help). The toolkit's message box by default.
    static AskUser askUser;
    // How the "Help" button shows its help: the program's help box, with
    // the picture of this window, by default.
    static AskUser showHelp;
    // How "Generate sample" runs the sampler: the document's run under its
    // progress dialog by default. Tests replace it to cancel a run.
    static SampleRunner runSample;
    // How "Generate tree" builds the tree: the document's build under its
    // progress dialog by default. Tests replace it to build from a state of
    // their own.
    static SampleRunner runTreeBuild;

    // Builds the window hidden and centred over its parent; the caller
    // shows it. sessionFile is the session file's name, shared with the
    // session code; when null the window keeps a name of its own
    // ("./kvgui_settings.xml"). displayPanel and link (the main window) may
    // be null: nothing outside this window then changes after a load.
    DataWindow(wxFileName* sessionFile, InputData* document, KarvDisplay* displayPanel, bool primary,
               MainWindowLink* link, wxWindow* parent, wxWindowID id, const wxString& title);
    ~DataWindow() override;

    DataWindow(const DataWindow&) = delete;
    DataWindow& operator=(const DataWindow&) = delete;

    bool isPrimary;
    MainWindowLink* mainWindow;
    wxPanel* mainPanel;
    wxStaticText* statusText;
    wxFlexGridSizer* topSizer;
    wxFlexGridSizer* settingsSizer;
    wxFlexGridSizer* dataSizer;
    wxFlexGridSizer* mcmcSizer;
    wxFlexGridSizer* treeSizer;
    wxCheckBox* settingsCheck;
    wxCheckBox* dataCheck;
    wxCheckBox* useFixedCheck;
    wxCheckBox* mcmcCheck;
    wxCheckBox* treeCheck;
    wxPanel* settingsPanel;
    wxPanel* dataPanel;
    wxPanel* mcmcPanel;
    wxPanel* treePanel;
    wxPanel* extraPanel;
    wxTextCtrl* settingsFileText;
    wxButton* changeSettingsButton;
    wxButton* readSettingsButton;
    wxButton* writeSettingsButton;
    wxButton* changeDataButton;
    wxButton* readDataButton;
    wxTextCtrl* dataFileText;
    wxTextCtrl* skipLinesText;
    wxCheckBox* xLabelsCheck;
    wxCheckBox* yLabelsCheck;
    wxCheckBox* extraOptionsCheck;
    wxButton* changeFixedButton;
    wxTextCtrl* fixedFileText;
    wxButton* changeMcmcButton;
    wxButton* generateMcmcButton;
    wxTextCtrl* mcmcFileText;
    wxTextCtrl* burninText;
    wxTextCtrl* runtimeText;
    wxTextCtrl* skipText;
    wxTextCtrl* cText;
    wxButton* readMcmcButton;
    wxButton* mcmcHelpButton;
    wxButton* changeTreeButton;
    wxButton* generateTreeButton;
    wxTextCtrl* treeFileText;
    wxTextCtrl* maxStatesText;
    wxTextCtrl* hillClimbText;
    wxButton* readTreeButton;
    wxButton* writeTreeButton;
    wxComboBox* treeTypeCombo;
    InputData* inputData;
    wxButton* helpButton;
    wxButton* doneButton;
    wxFileName* settingsFile; // the session file's name (never null)
    KarvDisplay* display;

    // Shows `text` on the status line.
    void setStatus(const wxString& text);

    // Tells how a load of the session file `session` ended, as "Read file"
    // tells it: `showStatus` gets the status line, then a session that
    // could not be restored in full says so in one box over `parent`,
    // naming the files it could not read and the lists that did not fit,
    // and a file that holds no session says that in one box.
    static void tellSessionLoad(const SessionLoadOutcome& outcome, const wxString& session, wxWindow* parent,
                                const std::function<void(const wxString&)>& showStatus);

    // Hands the session file's name to the main window, which keeps it.
    void shareSessionFile();
    // Every box and check box of the data set's names and parameters shows
    // the document's value again ("Skip lines" included), so that every
    // button uses what the window shows.
    void showDocumentValues();
    // The four file-name boxes and "Use fixed" show the document's names
    // and tick again (a read may have found a file beside the session file,
    // which gives its folder and, rarely, its name).
    void showDocumentNames();

    // Reads the name that `box` now holds and puts the box back into the
    // form "Filename: " + name (undoing an edit of the prefix by keeping
    // `currentName`), without raising its change event; the caret stays
    // where it was but at least one character into the name.
    wxString filenameFromText(wxTextCtrl* box, const wxString& currentName);

    // Whether the MCMC sample on show belongs to the loaded data, asking
    // the user to go on or not when it cannot tell (no sample on show) or
    // the names differ. Without data the loaded file's name counts as empty.
    bool checkMcmcDataConsistency();
    // The same for a sample whose header names `sampleDataFile`, in the
    // folder `sampleFolder`.
    bool checkMcmcDataConsistency(const wxString& sampleDataFile, const wxString& sampleFolder);
    // Refuses a write into `file` ("a tree file") whose header would hold
    // the file names `names` (InputData::unstorableHeaderNames), with the
    // box Write file shows for such names; whether it refused.
    bool refusesUnstorableNames(const std::vector<std::string>& names, const std::string& file);

    // The help on the data format; no control shows it.
    void onDataFormatHelp(wxCommandEvent& event);
    // Closes the window as "Done" does; no control calls it.
    void onClose(wxCommandEvent& event);

  private:
    void buildSettingsSection();
    void buildDataSection();
    void buildMcmcSection();
    void buildTreeSection();
    void bindHandlers();
    void setTooltips();
    // The frame's minimum size and size follow the shown sections.
    void refit();
    void toggleSection(wxCheckBox* check, wxPanel* panel);

    // What a successful load changes outside this window: the open plots
    // follow it, in either data set; in the first data set's window, the
    // main window shows the raw view after a data file, the coincidence
    // after a sample, the aggregated view after a tree.
    void afterLoad(ViewMode view);
    // The display's cell grid and labels for the view just set.
    void updateGrid();
    // Repaints the main window, background erased.
    void refreshMainWindow();

    // Section toggles and the data section's boxes.
    void onToggleSettingsSection(wxCommandEvent& event);
    void onToggleDataSection(wxCommandEvent& event);
    void onToggleMcmcSection(wxCommandEvent& event);
    void onToggleTreeSection(wxCommandEvent& event);
    void onUseFixed(wxCommandEvent& event);
    // Ticks "Use fixed" or not; the super-individual file's button and box
    // can be used exactly while it is ticked.
    void showUseFixed(bool ticked);
    void onEnableExtraOptions(wxCommandEvent& event);
    void onDone(wxCommandEvent& event);

    // File choosers and file-name boxes (data_window_files.cpp).
    void onChangeSettingsFile(wxCommandEvent& event);
    void onChangeDataFile(wxCommandEvent& event);
    void onChangeFixedFile(wxCommandEvent& event);
    void onChangeMcmcFile(wxCommandEvent& event);
    void onChangeTreeFile(wxCommandEvent& event);
    void onSettingsFileText(wxCommandEvent& event);
    void onDataFileText(wxCommandEvent& event);
    void onFixedFileText(wxCommandEvent& event);
    void onMcmcFileText(wxCommandEvent& event);
    void onTreeFileText(wxCommandEvent& event);
    // Shows a file dialog; on OK stores its folder and name and shows the
    // name in `box`. False when the user cancelled.
    bool chooseFile(const wxString& title, wxString& dir, wxString& name, long style, wxTextCtrl* box);

    // Data, sample and tree actions (data_window_actions.cpp).
    void onReadData(wxCommandEvent& event);
    void onGenerateMcmc(wxCommandEvent& event);
    void onReadMcmc(wxCommandEvent& event);
    void onMcmcHelp(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onReadTree(wxCommandEvent& event);
    void onGenerateTree(wxCommandEvent& event);
    void onWriteTree(wxCommandEvent& event);
    // The number a parameter box holds, as its action reads it. A box that
    // holds none shows `inForce` again and a line on standard error names
    // it: the action then runs nothing.
    std::optional<int> wholeNumberIn(wxTextCtrl* box, const std::string& caption, int inForce);
    std::optional<double> numberIn(wxTextCtrl* box, const std::string& caption, double inForce);
    // Session file (not wired yet).
    void onReadSettings(wxCommandEvent& event);
    void onWriteSettings(wxCommandEvent& event);

    std::unique_ptr<wxFileName> ownSettingsFile_; // used when no name is shared
    // The session box as the data-set boxes are: the folder of the session
    // file read or chosen, which a name typed into the box keeps, and the
    // name the box shows.
    wxString settingsFolder_;
    wxString settingsName_;
    // The folder of a session file as the session box keeps it.
    static wxString sessionFolderOf(const wxFileName& file);
    // The session box stands for the session file's folder and name, and
    // shows the name alone, as after a chooser.
    void settleSessionBox();
};
