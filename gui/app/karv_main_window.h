#pragma once
// The program's main frame. It owns the two data-set documents, builds the
// menu bar, and lays out two scrolling areas side by side: the side panel of
// display options on the left, the display on the right. Every tool window
// of the program is opened from its menus.
//
// The side panel's controls edit the display options at once: a check box
// when it is clicked, a text box when Enter is pressed in it. A refused
// value puts the value in force back into its box. While the display is
// switched off (the "Display" box) options are still stored and laid out,
// but nothing is repainted.
//
// The documents are created here and live for the rest of the run: windows
// opened without a parent hold pointers to them.
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "data_sets_changed.h"
#include "data_window.h"
#include "main_window_link.h"
#include "session_window.h"
#include "view_menu_state.h"

class InputData;
class KarvDisplay;
class LabelWindow;
class NamesWindow;
class PopsWindow;
class ScaleChooser;
class SettingsMetafile;
class ShowLabels;
class ShowTree;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxPanel;
class wxScrolledWindow;
class wxSizer;
class wxStaticText;
class wxTextCtrl;
class wxWindow;
struct ReorderRequest;

class KarvMainWindow : public wxFrame, public MainWindowLink, public SessionWindow {
  public:
    // Builds the whole frame and returns it hidden, with the display off.
    explicit KarvMainWindow(const wxString& title);
    ~KarvMainWindow() override;

    wxMenuBar* menuBar;
    wxMenu* fileMenu;
    wxMenuItem* quitItem;
    wxMenu* organiseMenu;
    wxMenu* viewMenu;
    wxMenuItem* viewRawItem;
    wxMenuItem* viewPairwiseItem;
    wxMenuItem* viewAggregatedItem;
    wxMenuItem* viewAggregatedAltItem;
    wxMenu* secondViewMenu;
    wxMenuItem* altDiagonalItem;
    wxMenuItem* useSecondDatasetItem;
    wxMenuItem* secondRawItem;
    wxMenuItem* secondPairwiseItem;
    wxMenuItem* secondAggregatedItem;
    wxMenu* plotMenu;
    wxMenuItem* mcmcTracesItem;
    wxMenuItem* pcaItem;
    int scrollUnit = 50;
    wxPanel* mainPanel;
    wxPanel* sidePanel;
    wxFlexGridSizer* mainSizer;
    wxFlexGridSizer* sideSizer;
    wxScrolledWindow* displayArea;
    wxScrolledWindow* sideArea;

    // Side-panel controls.
    wxCheckBox* displayCheck;
    wxButton* refreshButton;
    wxTextCtrl* treeXsizeText;
    wxTextCtrl* treeYsizeText;
    wxTextCtrl* labelXsizeText;
    wxTextCtrl* labelYsizeText;
    wxTextCtrl* wholeXsizeText;
    wxTextCtrl* wholeYsizeText;
    wxCheckBox* showXlabCheck;
    wxCheckBox* showYlabCheck;
    wxCheckBox* showXtreeCheck;
    wxCheckBox* showYtreeCheck;
    wxCheckBox* showScaleCheck;
    wxTextCtrl* treePenWidthText;
    wxTextCtrl* fontSizeText;
    wxCheckBox* usePopLabelsCheck;
    wxCheckBox* perpPopLabelsCheck;
    wxCheckBox* showClassificationCheck;
    wxTextCtrl* classificationSizeText;
    wxTextCtrl* scaleWidthText;
    wxTextCtrl* scaleBarSizeText;
    wxTextCtrl* scaleTextSizeText;
    wxTextCtrl* scaleFormatText;
    wxTextCtrl* scaleMinText;
    wxTextCtrl* scaleMaxText;
    wxTextCtrl* contsizeText;
    wxCheckBox* sepcontscaleCheck;
    wxCheckBox* showContinentRowsCheck;
    wxCheckBox* showContinentColsCheck;
    wxTextCtrl* popsizescaleText;

    KarvDisplay* display;
    InputData* primaryData;
    InputData* secondaryData;
    // The file manager of each data set while it is open: one a data set,
    // brought to the front by its menu item when open.
    wxWeakRef<DataWindow> dataWindow;
    wxWeakRef<DataWindow> secondDataWindow;
    NamesWindow* namesWindow = nullptr;
    LabelWindow* labelWindow = nullptr;
    ScaleChooser* scaleChooser = nullptr;
    PopsWindow* popsWindow = nullptr;
    SettingsMetafile* settingsMetafile = nullptr; // handed over after construction; owned
    bool secondDatasetSeeded = false;
    bool displayEnabled = false;

    // Names of the first data set's files, split into folder and name;
    // nothing is read. The fixed file is also switched on.
    void setDataFile(const wxString& path);
    void setFixedFile(const wxString& path);
    void setMcmcFile(const wxString& path);
    void setTreeFile(const wxString& path);
    // Copies the first data set's file names into the second, once a
    // session, and only while the second has no names of its own (none
    // read from a session, no data read). True when it copied them.
    bool seedSecondDataset();
    // Every file manager open shows its document's names, ticks and
    // settings again, after something other than itself changed them.
    void showFileManagerValues();
    void keepSecondDataSetNames() override;
    // Clears both data sets, hides the strips and disables the views; file
    // names, parameters, side-panel values and the colour scale stay.
    void newSession() override;
    // Reads every text box of the side panel again and applies it as its
    // own Enter would; with show, shows the display at the end.
    void applySettings(bool show) override;
    // The display's whole size, its minimum size and the scroll range.
    void resizeDisplay(int width, int height);
    // Optionally lays the display out, then repaints while the display is on.
    void redraw(bool relayout);
    // The View and Second View menus (view_menu_state.h). Each step below
    // runs the menus' rule and shows the result on the items and in the
    // display settings; a view chosen also repaints, without a new layout
    // (the menu commands lay the display out after it).
    const ViewMenuState& viewMenuState() const override { return views; }
    // After a load into the first data set: the raw copy data (a data
    // file), the coincidence (an MCMC sample) or the aggregated view (a
    // tree) enabled and chosen, and the display matrices built again as a
    // refresh builds them (the continents rescaled over the scale ends in
    // force).
    void viewLoaded(ViewMode view) override;
    void enableViewsFor(ViewMode loaded) override;
    // The population view also ticks "Population labels?".
    void selectMainView(ViewMode view) override;
    void selectSecondView(ViewMode view) override;
    void setAltDiagonal(bool on) override;
    // Follows what the second data set holds now.
    void setUseSecondDataset(bool on) override;
    // Why the second data set cannot serve the second view (it holds no
    // data, or other individuals than the first's) while it is chosen; ""
    // when it can.
    std::string secondDatasetProblem() const;
    // While the second data set is in use but holds no data or not the
    // first data set's individuals (the upper triangle then does not show
    // it), says why: one line on standard output and a message box over
    // `parent`. Says nothing while it is not in use, while the first data
    // set holds no data beside a second that does, or when the two hold the
    // same individuals in any order.
    void tellSecondDatasetFit(wxWindow* parent);
    void dataSetRead(wxWindow* fileManager) override;
    // After a load into the second data set: the Second View items follow
    // what it holds, and the first data set's display matrices are built
    // again as a refresh builds them; the views stay as they are.
    void secondDataSetLoaded() override;
    // Tells every adopted window still open that the data changed (see
    // data_sets_changed.h): after a file manager's load, a session load and
    // a new session.
    void dataSetsChanged() override;
    void viewsAvailable(bool sample, bool tree) override;
    void tickStrip(Strip strip) override;
    // The "Display" switch: on applies the settings and shows the display,
    // off hides it.
    void switchDisplay(bool on) override;
    bool isDisplayEnabled() const override { return displayEnabled; }
    wxWindow* linkWindow() override { return this; }
    const InputData* dataSetDocument(int which) const override;
    // Applies the side-panel control `id` (a text box or a check box of
    // main_window_ids.h) as its own handler does, from what it shows now.
    // Ids without a handler body of their own change nothing.
    void applyControl(int id);
    // What the control of option `id` shows: "1" or "0" for a check box,
    // the text of a text box as typed; "" for an id without one.
    std::string sidePanelText(int id) const override;
    // Puts `text` into the control of option `id` (a check box is ticked
    // when the text's leading integer is not 0), and nothing more.
    void showSidePanelText(int id, const std::string& text) override;
    // A value read from a session file: shown in its control, then applied
    // as the control's own handler applies it, except that a strip's box
    // only shows or hides its strip (the display lays out when it is
    // switched on).
    void applySidePanelText(int id, const std::string& text) override;

    // The rest of what the session file uses (session_window.h).
    InputData* firstDataSet() override { return primaryData; }
    InputData* secondDataSet() override { return secondaryData; }
    double popSizeScale() const override;
    void setClassificationSize(int size) override;
    std::vector<std::string> classificationColourTexts() const override;
    void setClassificationColours(const std::vector<std::string>& texts) override;
    std::string scaleColoursText() const override;
    std::string scaleTimesText() const override;
    void applyColourScale(const std::string& colours, const std::string& times) override;
    void updateGrid() override;
    void refreshDisplay() override;

    // The session file (settings_metafile.h), for the file manager.
    wxString sessionFile() const override;
    void setSessionFile(const wxString& path) override;
    bool saveSession() override;
    SessionLoadOutcome loadSession(wxWindow* progressParent,
                                   const std::function<void(int which)>& valuesLoaded) override;
    // The one load of a session file, for "Read file" and for the session
    // named on the command line alike: the same steps, checks and console
    // lines. The display is switched off during the load when
    // displayOffDuringLoad and on after it when displayOnAfter ("Read file"
    // does both; start-up as the command line says).
    SessionLoadOutcome loadSession(wxWindow* progressParent,
                                   const std::function<void(int which)>& valuesLoaded,
                                   bool displayOffDuringLoad, bool displayOnAfter);
    // How a session load that no file manager showed (the start-up load)
    // failed, as the file manager's status line says it; the next file
    // manager of the first data set opened shows it. Empty otherwise.
    wxString sessionStatusUnseen;
    bool saveReplacesUnrestoredSession() const override;
    bool sessionFileMayBeReplaced() const override;
    std::string sessionSaveRefusal() const override;

    // Takes note of a tool window that works on the documents (an editor, a
    // plot). Those still open are told when the data change
    // (dataSetsChanged, dataEdited), and those still open when the main
    // window goes are closed before the documents are freed; a window that
    // was closed before is simply forgotten.
    void adoptDetached(wxTopLevelWindow* window);
    // The user changed what is loaded through an editor (populations renamed
    // or reordered): the open plots show the change; the editors go on.
    void dataEdited();

  private:
    // Tells every adopted window still open of `change`.
    void tellOpenWindows(DataChange change);

    std::vector<wxWeakRef<wxTopLevelWindow>> detachedWindows;
    ViewMenuState views;

    // Copies the view state onto the menu items and into the display
    // settings.
    void showViews();
    // Tells the menus' rule what the second data set holds now, and shows
    // the result.
    void followSecondDataset();

    // Deletes every adopted window still open, at once.
    void closeDetached();
    // Opens the population or individual order editor that a tree strip or
    // the "Reorder Continents" menu asks for, on the first data set.
    void openReorderEditor(const ReorderRequest& request);

    void buildMenus();
    void bindMenus();
    // The side panel's controls from its table (side_panel_options.h).
    wxCheckBox* makeTick(int id);
    wxTextCtrl* makeBox(int id, const wxString& text);
    void buildSidePanel();
    void bindSidePanel();
    void setSidePanelTooltips();
    // The strip a "Show ...?" box shows; nullptr for another id.
    wxWindow* stripOf(int id) const;

    // Handler bodies, shared by the Enter handlers and applySettings.
    void enterWholeXSize();
    void enterWholeYSize();
    void enterTreeXSize();
    void enterTreeYSize();
    void enterTreePenWidth();
    void enterLabelXSize();
    void enterLabelYSize();
    void enterFontSize();
    void enterClassificationSize();
    void enterScaleWidth();
    void enterScaleBarSize();
    void enterScaleTextSize();
    void enterScaleFormat();
    // Scale min and Scale max as their boxes hold them, checked and taken
    // together; `entered` is the box whose Return asked for it.
    void enterScaleEnds(wxTextCtrl* entered);
    void enterContSize();
    void enterPopSizeScale();
    void rescaleStep();
    void resizeStrip(wxWindow* strip, bool across, int* thickness, int value);
    void showStrip(wxWindow* strip, bool shown);
    void showWholeSize();
    // Runs a step behind the handler guard.
    void guarded(void (KarvMainWindow::*step)());

    // Side-panel handlers: the display switch, the refresh button, and one
    // for every check box and one for every text box of an option.
    void onDisplayToggle(wxCommandEvent& event);
    void onRefresh(wxCommandEvent& event);
    void onSideTick(wxCommandEvent& event);
    void onSideEnter(wxCommandEvent& event);

    // Menu commands.
    void onNewSession(wxCommandEvent& event);
    void onManageFiles(wxCommandEvent& event);
    void onManageSecondDataset(wxCommandEvent& event);
    void onExportImage(wxCommandEvent& event);
    void onQuit(wxCommandEvent& event);
    void onRenameIndividuals(wxCommandEvent& event);
    void onRenamePopulations(wxCommandEvent& event);
    void onReorderContinents(wxCommandEvent& event);
    void onClassifyIndividuals(wxCommandEvent& event);
    void onChangeColourScale(wxCommandEvent& event);
    void onViewRaw(wxCommandEvent& event);
    void onViewAggregated(wxCommandEvent& event);
    void onViewAggregatedAlt(wxCommandEvent& event);
    void onViewCoincidence(wxCommandEvent& event);
    void onEnableAltDiagonal(wxCommandEvent& event);
    void onUseSecondDataset(wxCommandEvent& event);
    void onSecondViewRaw(wxCommandEvent& event);
    void onSecondViewAggregated(wxCommandEvent& event);
    void onSecondViewCoincidence(wxCommandEvent& event);
    void onMcmcTraces(wxCommandEvent& event);
    void onPca(wxCommandEvent& event);

    // A view chosen in the menus: selected, then laid out and repainted.
    void chooseMainView(ViewMode view);
    void chooseSecondView(ViewMode view);
};
