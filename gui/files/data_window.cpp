// The file manager's construction, its section toggles and the update of
// the main window after a load.
#include "data_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data_window_ids.h"
#include "data_window_rules.h"
#include "file_name_box_edit.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "main_window_link.h"
#include "program_data.h"
#include "wx_help_dialog_ex.h"

using namespace datawindowids;
using namespace filemanager;

namespace {

// Sizes of the sections and controls, in pixels.
const wxSize kButtonSize(150, 30);
const wxSize kSmallBox(60, 20);
const wxSize kNumberBox(100, 20);

} // namespace

// The toolkit's standard message box: it wraps a long text to a readable
// width, where the program's own dialog is as wide as the longest line.
DataWindow::AskUser DataWindow::askUser = [](const wxString& message, const wxString& caption, long style,
                                             wxWindow* parent) {
    // Passes its four arguments on unchanged and returns the pressed button's code; askUser is a
    // static std::function, so a replacement assigned to it takes effect for every window at once.
    return wxMessageBox(message, caption, style, parent);
};
// Has the same signature as askUser, so one std::function type serves both; by default it goes to
// wxHelpBoxEx instead of wxMessageBox.
DataWindow::AskUser DataWindow::showHelp = [](const wxString& message, const wxString& caption, long style,
                                              wxWindow* parent) {
    return wxHelpBoxEx(message, caption, style, parent);
};
// Returns whatever the document's generateMcmc reports, so a replacement hook alone decides
// whether "Generate sample" counts as completed.
DataWindow::SampleRunner DataWindow::runSample = [](InputData& data, wxWindow* parent) {
    return data.generateMcmc(parent);
};
// Mirrors runSample for the tree: the default forwards to the document's generateTree and returns
// its result unchanged.
DataWindow::SampleRunner DataWindow::runTreeBuild = [](InputData& data, wxWindow* parent) {
    return data.generateTree(parent);
};

// The order of steps matters. The section builders create the section sizers that the
// growable-column loop and topSizer later use. refit needs every panel in place and any hiding
// done. setTooltips dereferences every control. No Show call is made here.
DataWindow::DataWindow(wxFileName* sessionFile, InputData* document, KarvDisplay* displayPanel, bool primary,
                       MainWindowLink* link, wxWindow* parent, wxWindowID id, const wxString& title)
    : wxFrame(parent, id, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE), isPrimary(primary),
      mainWindow(link), inputData(document), settingsFile(sessionFile), display(displayPanel)
{
    // The fallback name is the main window's session file if there is a main window, else the
    // fixed default. settingsFile then points into ownSettingsFile_, which lives as long as the
    // window, so later uses (GetFullPath in shareSessionFile, onReadSettings) never see null.
    if (!settingsFile) {
        // The main window keeps the session file's name; without one the
        // window keeps a name of its own.
        ownSettingsFile_ = std::make_unique<wxFileName>(mainWindow ? mainWindow->sessionFile()
                                                                   : wxString("./kvgui_settings.xml"));
        settingsFile = ownSettingsFile_.get();
    }
    // Folder and bare name are split before buildSettingsSection runs, because the session box is
    // built showing settingsName_ alone while a name typed later keeps settingsFolder_.
    settingsFolder_ = sessionFolderOf(*settingsFile);
    settingsName_ = settingsFile->GetFullName();
    setProgramIcon(this);

    // Every section panel and command control is parented here, and this panel carries the frame's
    // one sizer; wxTAB_TRAVERSAL lets the Tab key move between its controls.
    mainPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
    // One column holds every row; a flexible grid declared with fewer rows
    // than items asserts, so the row count follows the items.
    topSizer = new wxFlexGridSizer(0, 1, 10, 10);
    // With the only column growable, the section panels, added with wxEXPAND, widen when the frame
    // does.
    topSizer->AddGrowableCol(0);

    // Each section check box's id is bound in bindHandlers to its toggle handler, which reads the
    // tick to show or hide the panel below it.
    settingsCheck = new wxCheckBox(mainPanel, kSettingsSection, "Meta file:");
    dataCheck = new wxCheckBox(mainPanel, kDataSection, "Raw data file:");
    mcmcCheck = new wxCheckBox(mainPanel, kMcmcSection, "MCMC output file:");
    treeCheck = new wxCheckBox(mainPanel, kTreeSection, "Processed Tree file:");
    // Every section gets a sunken, bordered panel of the given size; the controls of a section are
    // parented to its panel by the matching build method.
    auto sectionPanel = [this](const wxSize& size) {
        auto* panel = new wxPanel(mainPanel, wxID_ANY, wxDefaultPosition, size, wxSUNKEN_BORDER);
        panel->SetMinSize(size);
        return panel;
    };
    // All four are 600 wide so the sections line up in the single column. Heights 65, 135, 100 and
    // 100 go with grids of 2, 4, 3 and 3 rows, counted from the items each builder adds in two
    // columns.
    settingsPanel = sectionPanel(wxSize(600, 65));
    dataPanel = sectionPanel(wxSize(600, 135));
    mcmcPanel = sectionPanel(wxSize(600, 100));
    treePanel = sectionPanel(wxSize(600, 100));
    // Ticked matches the panels, which start shown. SetValue raises no checkbox event, and the
    // handlers are not bound yet in any case.
    for (wxCheckBox* check : {settingsCheck, dataCheck, mcmcCheck, treeCheck}) {
        check->SetValue(true);
    }

    // These must run after the panels exist, since each parents its controls to one. They must
    // also run before the growable-column loop, which dereferences the sizers they create.
    buildSettingsSection();
    buildDataSection();
    buildMcmcSection();
    buildTreeSection();

    // The status line starts with kStatusNothing; setStatus replaces its label after each action.
    statusText = new wxStaticText(mainPanel, wxID_ANY, kStatusNothing);
    doneButton = new wxButton(mainPanel, kDone, "Done", wxDefaultPosition, kButtonSize);
    helpButton = new wxButton(mainPanel, kHelp, "Help", wxDefaultPosition, kButtonSize);
    // One row of three equal cells, filled left to right: Done, Help, then the status text.
    auto* commandRow = new wxGridSizer(1, 3, 0, 0);
    commandRow->Add(doneButton);
    commandRow->Add(helpButton);
    commandRow->Add(statusText);

    // Add order is on-screen order: the command row, then each section's check box directly above
    // its panel. wxEXPAND stretches the panels to the column width.
    topSizer->Add(commandRow);
    topSizer->Add(settingsCheck);
    topSizer->Add(settingsPanel, 1, wxEXPAND);
    topSizer->Add(dataCheck);
    topSizer->Add(dataPanel, 1, wxEXPAND);
    topSizer->Add(mcmcCheck);
    topSizer->Add(mcmcPanel, 1, wxEXPAND);
    topSizer->Add(treeCheck);
    topSizer->Add(treePanel, 1, wxEXPAND);
    // An empty 600-wide bordered strip closes the column; no member keeps it, so nothing ever
    // changes it after this.
    auto* bottomPanel = new wxPanel(mainPanel, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER);
    bottomPanel->SetMinSize(wxSize(600, 30));
    topSizer->Add(bottomPanel);

    // Column 1 of each section grid holds the file-name boxes and the second-column rows, so it
    // takes the spare width; the loop dereferences all four sizers, so every builder must have
    // run.
    for (wxFlexGridSizer* grid : {settingsSizer, dataSizer, mcmcSizer, treeSizer}) {
        grid->AddGrowableCol(1);
    }
    // Sizes mainPanel to topSizer's minimum with every section shown; refit then sizes the frame
    // itself.
    mainPanel->SetSizerAndFit(topSizer);

    // The second data set's window drops the session section. The check box is greyed so the panel
    // cannot be brought back, and the hidden panel counts for nothing when refit asks topSizer for
    // its minimum.
    if (!isPrimary) {
        settingsCheck->Disable();
        settingsPanel->Hide();
    }
    // refit comes after the hide, so the first frame size already leaves out a hidden session
    // section; Centre follows refit so it centres the final size.
    refit();
    bindHandlers();
    Centre(wxBOTH);
    setTooltips();
}

DataWindow::~DataWindow() = default;

void DataWindow::buildSettingsSection()
{
    // Declared 3 by 2 but fed four items, so two rows fill left to right: "Change file" beside the
    // name box, then "Read file" beside "Write file".
    settingsSizer = new wxFlexGridSizer(3, 2, 6, 6);
    changeSettingsButton = new wxButton(settingsPanel, kChangeSettings, "Change file");
    // The box starts from settingsName_, the bare name split off in the constructor; its id ties
    // its text events to onSettingsFileText.
    settingsFileText = new wxTextCtrl(settingsPanel, kSettingsFileText, fileNameBoxText(settingsName_),
                                      wxDefaultPosition, wxSize(515, 30));
    readSettingsButton = new wxButton(settingsPanel, kReadSettings, "Read file");
    writeSettingsButton = new wxButton(settingsPanel, kWriteSettings, "Write file");
    settingsSizer->Add(changeSettingsButton);
    settingsSizer->Add(settingsFileText);
    settingsSizer->Add(readSettingsButton);
    settingsSizer->Add(writeSettingsButton);
    settingsPanel->SetSizerAndFit(settingsSizer);
}

void DataWindow::buildDataSection()
{
    // A const view of the document: building only reads values into the controls and never changes
    // the document.
    const InputData& d = *inputData;
    // Eight items fill four rows: fixed tick and chooser beside the fixed name, the data buttons
    // beside the data name, an empty label beside extraPanel, and the extra-options tick beside
    // the two label checks.
    dataSizer = new wxFlexGridSizer(4, 2, 6, 6);
    changeDataButton =
        new wxButton(dataPanel, kChangeData, "Change data file", wxDefaultPosition, kButtonSize);
    readDataButton = new wxButton(dataPanel, kReadData, "Read data file", wxDefaultPosition, kButtonSize);
    dataFileText = new wxTextCtrl(dataPanel, kDataFileText, fileNameBoxText(d.copyfile), wxDefaultPosition,
                                  wxSize(300, 30));

    // Skip lines and c share this panel, so a single Enable or Disable covers both boxes.
    extraPanel = new wxPanel(dataPanel, wxID_ANY);
    // The value reaches the document when data are read; the box shows the
    // one the data on show were read with.
    skipLinesText = new wxTextCtrl(extraPanel, wxID_ANY, intText(d.copyskip), wxDefaultPosition, kSmallBox);
    auto* skipLabel = new wxStaticText(extraPanel, wxID_ANY, "Skip lines:");
    auto* cLabel = new wxStaticText(extraPanel, wxID_ANY, "Inflation 'c':");
    cText = new wxTextCtrl(extraPanel, wxID_ANY, numberText(d.inflation), wxDefaultPosition, kSmallBox);
    auto* extraBox = new wxBoxSizer(wxHORIZONTAL);
    extraBox->Add(skipLabel);
    extraBox->Add(skipLinesText);
    extraBox->Add(cLabel);
    extraBox->Add(cText);
    extraPanel->SetSizerAndFit(extraBox);

    xLabelsCheck = new wxCheckBox(dataPanel, wxID_ANY, "X labels present?");
    yLabelsCheck = new wxCheckBox(dataPanel, wxID_ANY, "Y labels present?");
    xLabelsCheck->SetValue(d.copyxhead);
    yLabelsCheck->SetValue(d.copyyhead);
    // These start greyed, matching extraOptionsCheck, which is created unticked;
    // onEnableExtraOptions enables all three together with the tick.
    extraPanel->Disable();
    xLabelsCheck->Disable();
    yLabelsCheck->Disable();
    extraOptionsCheck = new wxCheckBox(dataPanel, kExtraOptions, "Enable extra options?");

    useFixedCheck = new wxCheckBox(dataPanel, kUseFixed, "Use fixed:               ");
    changeFixedButton =
        new wxButton(dataPanel, kChangeFixed, "Change fixed file", wxDefaultPosition, kButtonSize);
    fixedFileText = new wxTextCtrl(dataPanel, kFixedFileText, fileNameBoxText(d.fixedfile), wxDefaultPosition,
                                   wxSize(300, 30));
    // Called only after the tick, button and box exist, since it touches all three; with the
    // document's usefixed false, the fixed chooser and name box start greyed.
    showUseFixed(d.usefixed);
    // Fills column 0 of the third grid row so that extraPanel lands in column 1, under the
    // file-name boxes.
    auto* emptyLabel = new wxStaticText(dataPanel, wxID_ANY, wxString());

    auto* fixedBox = new wxBoxSizer(wxHORIZONTAL);
    fixedBox->Add(useFixedCheck);
    fixedBox->Add(changeFixedButton);
    auto* dataBox = new wxBoxSizer(wxHORIZONTAL);
    dataBox->Add(changeDataButton);
    dataBox->Add(readDataButton);
    auto* labelsBox = new wxBoxSizer(wxHORIZONTAL);
    labelsBox->Add(xLabelsCheck);
    labelsBox->Add(yLabelsCheck);

    dataSizer->Add(fixedBox);
    dataSizer->Add(fixedFileText);
    dataSizer->Add(dataBox);
    dataSizer->Add(dataFileText);
    dataSizer->Add(emptyLabel);
    dataSizer->Add(extraPanel);
    dataSizer->Add(extraOptionsCheck);
    dataSizer->Add(labelsBox);
    dataPanel->SetSizerAndFit(dataSizer);
}

void DataWindow::buildMcmcSection()
{
    const InputData& d = *inputData;
    // Five items in two columns leave "Read Pairwise Coincidence" alone in column 0 of the last
    // row.
    mcmcSizer = new wxFlexGridSizer(3, 2, 6, 6);
    changeMcmcButton = new wxButton(mcmcPanel, kChangeMcmc, "Change file");
    generateMcmcButton = new wxButton(mcmcPanel, kGenerateMcmc, "Generate sample");
    mcmcFileText = new wxTextCtrl(mcmcPanel, kMcmcFileText, fileNameBoxText(d.mcmcfile), wxDefaultPosition,
                                  wxSize(330, 30));
    readMcmcButton = new wxButton(mcmcPanel, kReadMcmc, "Read Pairwise Coincidence");
    mcmcHelpButton = new wxButton(mcmcPanel, kMcmcHelp, "Help on MCMC options");
    // Burnin, runtime and skip get wxID_ANY because no edit handler is bound to them; the actions
    // read the members when they run.
    burninText = new wxTextCtrl(mcmcPanel, wxID_ANY, intText(d.mcmcburnin), wxDefaultPosition, kNumberBox);
    runtimeText =
        new wxTextCtrl(mcmcPanel, wxID_ANY, intText(d.mcmcrunlength), wxDefaultPosition, kNumberBox);
    skipText = new wxTextCtrl(mcmcPanel, wxID_ANY, intText(d.mcmcskip), wxDefaultPosition, kSmallBox);
    auto* burninLabel = new wxStaticText(mcmcPanel, wxID_ANY, "Burnin:");
    auto* runtimeLabel = new wxStaticText(mcmcPanel, wxID_ANY, "Runtime:");
    auto* skipLabel = new wxStaticText(mcmcPanel, wxID_ANY, "Skip:");

    auto* fileBox = new wxBoxSizer(wxHORIZONTAL);
    fileBox->Add(changeMcmcButton);
    fileBox->Add(mcmcHelpButton);
    auto* generateBox = new wxBoxSizer(wxHORIZONTAL);
    generateBox->Add(generateMcmcButton);
    generateBox->Add(burninLabel);
    generateBox->Add(burninText);
    auto* runBox = new wxBoxSizer(wxHORIZONTAL);
    runBox->Add(runtimeLabel);
    runBox->Add(runtimeText);
    runBox->Add(skipLabel);
    runBox->Add(skipText);

    mcmcSizer->Add(fileBox);
    mcmcSizer->Add(mcmcFileText);
    mcmcSizer->Add(generateBox);
    mcmcSizer->Add(runBox);
    mcmcSizer->Add(readMcmcButton);
    mcmcPanel->SetSizerAndFit(mcmcSizer);
}

void DataWindow::buildTreeSection()
{
    const InputData& d = *inputData;
    // Six items fill the 3 by 2 grid exactly: the chooser and name, the generate row with max
    // states, then the read/write pair with hill climbing.
    treeSizer = new wxFlexGridSizer(3, 2, 6, 6);
    changeTreeButton = new wxButton(treePanel, kChangeTree, "Change file");
    generateTreeButton = new wxButton(treePanel, kGenerateTree, "Generate tree");
    treeFileText = new wxTextCtrl(treePanel, kTreeFileText, fileNameBoxText(d.treefile), wxDefaultPosition,
                                  wxSize(335, 30));
    maxStatesText =
        new wxTextCtrl(treePanel, wxID_ANY, intText(d.treetestmax), wxDefaultPosition, kNumberBox);
    auto* maxStatesLabel = new wxStaticText(treePanel, wxID_ANY, "Max states per merge:");
    hillClimbText =
        new wxTextCtrl(treePanel, wxID_ANY, intText(d.treehillclimbsteps), wxDefaultPosition, kNumberBox);
    auto* hillClimbLabel = new wxStaticText(treePanel, wxID_ANY, "Hill climbing Iterations:");
    // The list comes from kTreeTypeChoices. The starting value is treeTypeChoice of the document's
    // tree type, and wxCB_READONLY lets the user pick only a listed entry, never type one.
    wxArrayString choices;
    for (const char* choice : kTreeTypeChoices) {
        choices.Add(choice);
    }
    treeTypeCombo = new wxComboBox(treePanel, wxID_ANY, treeTypeChoice(d.treetype), wxDefaultPosition,
                                   wxSize(130, 20), choices, wxCB_READONLY);
    auto* typeLabel = new wxStaticText(treePanel, wxID_ANY, "Type:");
    readTreeButton = new wxButton(treePanel, kReadTree, "Read Tree");
    writeTreeButton = new wxButton(treePanel, kWriteTree, "Write Tree");

    auto* generateBox = new wxBoxSizer(wxHORIZONTAL);
    generateBox->Add(generateTreeButton);
    generateBox->Add(typeLabel);
    generateBox->Add(treeTypeCombo);
    auto* maxStatesBox = new wxBoxSizer(wxHORIZONTAL);
    maxStatesBox->Add(maxStatesLabel);
    maxStatesBox->Add(maxStatesText);
    auto* fileBox = new wxBoxSizer(wxHORIZONTAL);
    fileBox->Add(readTreeButton);
    fileBox->Add(writeTreeButton);
    auto* hillClimbBox = new wxBoxSizer(wxHORIZONTAL);
    hillClimbBox->Add(hillClimbLabel);
    hillClimbBox->Add(hillClimbText);

    treeSizer->Add(changeTreeButton);
    treeSizer->Add(treeFileText);
    treeSizer->Add(generateBox);
    treeSizer->Add(maxStatesBox);
    treeSizer->Add(fileBox);
    treeSizer->Add(hillClimbBox);
    treePanel->SetSizerAndFit(treeSizer);
}

// Every binding is on the frame by control id; command events from controls inside the panels
// propagate up to the frame, so one Bind per id suffices. An id here that differs from the one a
// control was created with leaves that control unhandled.
void DataWindow::bindHandlers()
{
    Bind(wxEVT_CHECKBOX, &DataWindow::onToggleSettingsSection, this, kSettingsSection);
    Bind(wxEVT_CHECKBOX, &DataWindow::onToggleDataSection, this, kDataSection);
    Bind(wxEVT_CHECKBOX, &DataWindow::onToggleMcmcSection, this, kMcmcSection);
    Bind(wxEVT_CHECKBOX, &DataWindow::onToggleTreeSection, this, kTreeSection);
    Bind(wxEVT_CHECKBOX, &DataWindow::onUseFixed, this, kUseFixed);
    Bind(wxEVT_CHECKBOX, &DataWindow::onEnableExtraOptions, this, kExtraOptions);
    Bind(wxEVT_BUTTON, &DataWindow::onDone, this, kDone);

    Bind(wxEVT_BUTTON, &DataWindow::onChangeSettingsFile, this, kChangeSettings);
    Bind(wxEVT_BUTTON, &DataWindow::onChangeDataFile, this, kChangeData);
    Bind(wxEVT_BUTTON, &DataWindow::onChangeFixedFile, this, kChangeFixed);
    Bind(wxEVT_BUTTON, &DataWindow::onChangeMcmcFile, this, kChangeMcmc);
    Bind(wxEVT_BUTTON, &DataWindow::onChangeTreeFile, this, kChangeTree);
    // wxEVT_TEXT fires on typing and on SetValue but not on ChangeValue, which is why
    // showDocumentNames and showDocumentValues use ChangeValue: refreshing a box does not re-enter
    // these handlers.
    Bind(wxEVT_TEXT, &DataWindow::onSettingsFileText, this, kSettingsFileText);
    Bind(wxEVT_TEXT, &DataWindow::onDataFileText, this, kDataFileText);
    Bind(wxEVT_TEXT, &DataWindow::onFixedFileText, this, kFixedFileText);
    Bind(wxEVT_TEXT, &DataWindow::onMcmcFileText, this, kMcmcFileText);
    Bind(wxEVT_TEXT, &DataWindow::onTreeFileText, this, kTreeFileText);

    Bind(wxEVT_BUTTON, &DataWindow::onReadData, this, kReadData);
    Bind(wxEVT_BUTTON, &DataWindow::onGenerateMcmc, this, kGenerateMcmc);
    Bind(wxEVT_BUTTON, &DataWindow::onReadMcmc, this, kReadMcmc);
    Bind(wxEVT_BUTTON, &DataWindow::onMcmcHelp, this, kMcmcHelp);
    Bind(wxEVT_BUTTON, &DataWindow::onHelp, this, kHelp);

    Bind(wxEVT_BUTTON, &DataWindow::onReadTree, this, kReadTree);
    Bind(wxEVT_BUTTON, &DataWindow::onGenerateTree, this, kGenerateTree);
    Bind(wxEVT_BUTTON, &DataWindow::onWriteTree, this, kWriteTree);

    Bind(wxEVT_BUTTON, &DataWindow::onReadSettings, this, kReadSettings);
    Bind(wxEVT_BUTTON, &DataWindow::onWriteSettings, this, kWriteSettings);
}

void DataWindow::setTooltips()
{
    // Every control gets its tip here, including those of a hidden session section, so this must
    // run after all four builders.
    settingsCheck->SetToolTip("Hide/Show the Karvex internal file format options");
    dataCheck->SetToolTip("Hide/Show the input data file section");
    mcmcCheck->SetToolTip("Hide/Show the MCMC options for Karvex");
    treeCheck->SetToolTip("Hide/Show the Tree options for Karvex");
    useFixedCheck->SetToolTip("Use a fixed continent file?");
    helpButton->SetToolTip("Help on all options");
    doneButton->SetToolTip("Dismiss this window (all useful settings are maintained)");
    changeSettingsButton->SetToolTip("Choose the Karvex settings file to read or write");
    readSettingsButton->SetToolTip("Load the chosen file (which must exist)");
    writeSettingsButton->SetToolTip("Save to the chosen file (which will be overwritten)");
    settingsFileText->SetToolTip("Currently chosen Karvex settings file");
    changeDataButton->SetToolTip("Choose an input data file (but don't yet read it)");
    readDataButton->SetToolTip("Read the copy file with the currently chosen settings");
    dataFileText->SetToolTip("Currently chosen input file");
    skipLinesText->SetToolTip("Choose the number of lines in the input file to skip (not necessary if you "
                              "used Pelloran to generate the files)");
    xLabelsCheck->SetToolTip(
        "Does the input file have row names? (Not necessary if you used Pelloran to generate the files)");
    yLabelsCheck->SetToolTip(
        "Does the input file have column names? (Not necessary if you used Pelloran to generate the files)");
    extraOptionsCheck->SetToolTip("Enable extra options that are not necessary for normal usage");
    changeFixedButton->SetToolTip(
        "Change the fixed population (\"Continent\") file, (read only if \"Use fixed\" enabled)");
    fixedFileText->SetToolTip("Currently chosen fixed population file");
    changeMcmcButton->SetToolTip("Change the MCMC file name (without reading or writing to it)");
    generateMcmcButton->SetToolTip("Generate a new MCMC sample with the currently chosen parameters "
                                   "(overwrites the file and loads the results)");
    mcmcFileText->SetToolTip("Currently chosen MCMC file name");
    burninText->SetToolTip("Set the MCMC burnin iterations");
    runtimeText->SetToolTip("Set the MCMC number of iterations for sampling");
    skipText->SetToolTip("Set the number of iterations between samples being taken");
    cText->SetToolTip("The value of \"c\" that has been read from the data.  You can set a new value to "
                      "perform MCMC, but the default should be correct.");
    readMcmcButton->SetToolTip("Read the currently selected MCMC file");
    mcmcHelpButton->SetToolTip("More help on MCMC options");
    changeTreeButton->SetToolTip("Change the Tree file name (without reading or writing to it)");
    generateTreeButton->SetToolTip("Generate a new Tree with the currently chosen parameters (overwrites the "
                                   "file and loads the results)");
    treeFileText->SetToolTip("Currently chosen tree file name");
    maxStatesText->SetToolTip(
        "Maximum number of states to consider for each merge of the tree.  Set this to > "
        "N(N-1)/2 to get all possiblities");
    hillClimbText->SetToolTip("Number of iterations for hill-climbing.");
    readTreeButton->SetToolTip("Read a tree from the currently selected file.");
    writeTreeButton->SetToolTip(
        "Write the current tree to the selected file, overwriting it.  Do this after changing tree order.");
    treeTypeCombo->SetToolTip(
        "How to generate the tree.  Full hill climb does a greedy search for a best population, merge forces "
        "merges only (so guarentees consistency with the sample) and observed uses the best state in the "
        "sample.");
}

void DataWindow::refit()
{
    // Both layouts run before GetMinSize, so the minimum reflects the sections now shown or
    // hidden.
    Layout();
    topSizer->Layout();
    // A hidden section counts for nothing. The client area, not the outer
    // frame, is fitted, so window decorations never cut off the last rows.
    const wxSize minimum = topSizer->GetMinSize();
    // Setting the minimum and the size together makes hiding a section shrink the frame and
    // showing one grow it, while the user cannot drag it below the shown sections.
    SetMinClientSize(minimum);
    SetClientSize(minimum);
}

void DataWindow::toggleSection(wxCheckBox* check, wxPanel* panel)
{
    // The panel follows the tick's current value instead of toggling its own state, so panel and
    // check box cannot drift apart.
    panel->Show(check->GetValue());
    refit();
}

void DataWindow::onToggleSettingsSection(wxCommandEvent&)
{
    toggleSection(settingsCheck, settingsPanel);
}

void DataWindow::onToggleDataSection(wxCommandEvent&)
{
    toggleSection(dataCheck, dataPanel);
}

void DataWindow::onToggleMcmcSection(wxCommandEvent&)
{
    toggleSection(mcmcCheck, mcmcPanel);
}

void DataWindow::onToggleTreeSection(wxCommandEvent&)
{
    toggleSection(treeCheck, treePanel);
}

void DataWindow::onUseFixed(wxCommandEvent&)
{
    // The tick goes into the document at once; showUseFixed then enables or greys the chooser and
    // box. Its SetValue raises no event, so the handler does not loop.
    inputData->usefixed = useFixedCheck->GetValue();
    showUseFixed(inputData->usefixed);
}

void DataWindow::showUseFixed(bool ticked)
{
    // The tick set in code raises no event: the controls under it follow
    // here, whoever sets it (the user, the document at building, a session).
    useFixedCheck->SetValue(ticked);
    changeFixedButton->Enable(ticked);
    fixedFileText->Enable(ticked);
}

void DataWindow::onEnableExtraOptions(wxCommandEvent&)
{
    // Only enables or greys the panel and the two label checks; their values stay as they are.
    const bool ticked = extraOptionsCheck->GetValue();
    extraPanel->Enable(ticked);
    xLabelsCheck->Enable(ticked);
    yLabelsCheck->Enable(ticked);
}

void DataWindow::onDone(wxCommandEvent&)
{
    // Passing true makes the close event one that cannot be vetoed.
    Close(true);
}

void DataWindow::onClose(wxCommandEvent&)
{
    Close(true);
}

void DataWindow::setStatus(const wxString& text)
{
    statusText->SetLabel(text);
}

void DataWindow::refreshMainWindow()
{
    // Without a main window nothing outside this window is repainted; true erases the background
    // first.
    if (mainWindow) {
        mainWindow->linkWindow()->Refresh(true);
    }
}

void DataWindow::updateGrid()
{
    // Loads set views other than the population view, whose grid is the
    // uniform one: the display's own grid step does exactly that.
    display->updateGrid();
}

void DataWindow::afterLoad(ViewMode view)
{
    // With no main window a load changes nothing outside this window, not even the open plots.
    if (!mainWindow) {
        return;
    }
    // Open plots show what either data set holds now.
    mainWindow->dataSetsChanged();
    if (!isPrimary) {
        // The views stay the user's: the menus follow what the second data
        // set holds, and what it loaded is drawn as a refresh draws it.
        mainWindow->secondDataSetLoaded();
        refreshMainWindow();
        return;
    }
    // From here on only the first data set's window acts, and it needs the display for the grid
    // step.
    if (!display) {
        return;
    }
    // The main window puts the view in force first: the grid and the strips
    // are laid out for it.
    mainWindow->viewLoaded(view);
    if (view == ViewMode::Raw) {
        // New data may have dropped the sample and the tree.
        mainWindow->viewsAvailable(!inputData->pairwiseCoincidence.empty(), inputData->tree != nullptr);
        updateGrid();
        mainWindow->tickStrip(MainWindowLink::Strip::xLabels);
        mainWindow->tickStrip(MainWindowLink::Strip::yLabels);
    } else if (view == ViewMode::Aggregated) {
        mainWindow->tickStrip(MainWindowLink::Strip::xTree);
        mainWindow->tickStrip(MainWindowLink::Strip::yTree);
        updateGrid();
    }
    // A data read repaints the main window in every case, after this.
    if (view != ViewMode::Raw) {
        refreshMainWindow();
    }
}

void DataWindow::shareSessionFile()
{
    // Sends the full path, folder included. settingsFile is never null, so only a missing main
    // window skips the call.
    if (mainWindow)
        mainWindow->setSessionFile(settingsFile->GetFullPath());
}

void DataWindow::showDocumentNames()
{
    const InputData& d = *inputData;
    // Each box is paired with the document field it shows, so all four go through the same
    // compare-and-set step.
    const std::pair<wxTextCtrl*, wxString> boxes[] = {{dataFileText, d.copyfile},
                                                      {fixedFileText, d.fixedfile},
                                                      {mcmcFileText, d.mcmcfile},
                                                      {treeFileText, d.treefile}};
    for (const auto& [box, name] : boxes) {
        // A box that shows the name already keeps its caret.
        const wxString text = fileNameBoxText(name);
        if (box->GetValue() != text) {
            // ChangeValue raises no wxEVT_TEXT, so the file-name handlers do not run again on this
            // refresh.
            box->ChangeValue(text);
        }
    }
    // Follows the names so the fixed chooser's enabled state matches the fixed name just shown.
    showUseFixed(d.usefixed);
}

void DataWindow::showDocumentValues()
{
    const InputData& d = *inputData;
    // Names and the fixed tick first, then each parameter box. Text boxes use ChangeValue and
    // check boxes SetValue, neither of which raises its control's edit event.
    showDocumentNames();
    skipLinesText->ChangeValue(intText(d.copyskip));
    xLabelsCheck->SetValue(d.copyxhead);
    yLabelsCheck->SetValue(d.copyyhead);
    cText->ChangeValue(numberText(d.inflation));
    burninText->ChangeValue(intText(d.mcmcburnin));
    runtimeText->ChangeValue(intText(d.mcmcrunlength));
    skipText->ChangeValue(intText(d.mcmcskip));
    maxStatesText->ChangeValue(intText(d.treetestmax));
    hillClimbText->ChangeValue(intText(d.treehillclimbsteps));
    treeTypeCombo->SetValue(treeTypeChoice(d.treetype));
}

void DataWindow::onReadSettings(wxCommandEvent&)
{
    // The session read, however its load ends, is the file the box stands
    // for: a name typed next keeps its folder, whether the name read was
    // typed with a folder of its own or chosen.
    settleSessionBox();
    runGuarded(this, [this] {
        shareSessionFile();
        // Stays default-constructed when there is no main window, and that default is what
        // tellSessionLoad then reports.
        SessionLoadOutcome outcome;
        // The main window shows what was loaded in every file manager open,
        // this one included.
        if (mainWindow) {
            outcome = mainWindow->loadSession(this, nullptr);
        }
        // The status callback writes into this window's status line; tellSessionLoad is static and
        // holds no window state, so another caller can pass its own line and parent.
        tellSessionLoad(outcome, settingsFile->GetFullPath(), this,
                        [this](const wxString& status) { setStatus(status); });
    });
    Refresh(true);
}

void DataWindow::tellSessionLoad(const SessionLoadOutcome& outcome, const wxString& session, wxWindow* parent,
                                 const std::function<void(const wxString&)>& showStatus)
{
    // The status line is always set first. At most one box follows, for incomplete or notSession,
    // and any other result gets the status line alone. For example, an incomplete load with two
    // unread files names both in one error box.
    showStatus(sessionReadStatus(outcome.result));
    if (outcome.result == SessionLoadResult::incomplete) {
        askUser(unrestoredSessionMessage(session, outcome.unreadFiles, outcome.unfitLists),
                kSessionUnrestoredCaption, wxOK | wxICON_ERROR | wxCENTRE, parent);
    } else if (outcome.result == SessionLoadResult::notSession) {
        // The error is held as UTF-8 bytes and converted explicitly, so non-ASCII characters in it
        // show as written.
        askUser(wxString::FromUTF8(outcome.error), kSessionUnrestoredCaption, wxOK | wxICON_ERROR | wxCENTRE,
                parent);
    }
}

void DataWindow::onWriteSettings(wxCommandEvent&)
{
    // Checks run in order: file in use, then a refused name, then the question about an unrestored
    // session; the first that stops returns before saveSession. Without a main window every check
    // passes, written is false, and the status shows failure.
    runGuarded(this, [this] {
        // The name is shared before the checks, so the main window judges and saves the file this
        // window names.
        shareSessionFile();
        // A file in use is refused before anything is asked.
        if (mainWindow && !mainWindow->sessionFileMayBeReplaced()) {
            setStatus(kStatusMetafileWriteFailure);
            return;
        }
        // An empty refusal lets the save go on; without a main window the refusal is always empty.
        if (const std::string refused = mainWindow ? mainWindow->sessionSaveRefusal() : std::string();
            !refused.empty()) {
            askUser(wxString::FromUTF8(refused), kUnstorableNameCaption, wxOK | wxICON_ERROR | wxCENTRE,
                    this);
            setStatus(kStatusMetafileWriteFailure);
            return;
        }
        // A session that could not be restored is not replaced unasked.
        if (mainWindow && mainWindow->saveReplacesUnrestoredSession() &&
            askUser(overwriteUnrestoredQuestion(mainWindow->sessionFile()), kOverwriteSessionCaption,
                    wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION | wxCENTRE, this) != wxYES) {
            return;
        }
        // Short-circuits to false without a main window, so the failure status is shown and
        // nothing is written.
        const bool written = mainWindow && mainWindow->saveSession();
        setStatus(written ? kStatusMetafileWriteSuccess : kStatusMetafileWriteFailure);
    });
}
