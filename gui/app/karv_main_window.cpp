// The main window's construction: documents, menus, the two scrolling areas
// and the display, then the side panel.
#include "karv_main_window.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>

#include "data_sets_changed.h"
#include "display_settings.h"
#include "file_guard.h"
#include "handler_guard.h"
#include "input_data.h"
#include "karv_display.h"
#include "main_window_ids.h"
#include "program_data.h"
#include "settings_metafile.h"
#include "show_tree.h"
#include "side_column_frame.h"

using namespace mainids;

KarvMainWindow::KarvMainWindow(const wxString& title)
    : wxFrame(nullptr, wxID_ANY, title, wxDefaultPosition, wxSize(280, 180), wxDEFAULT_FRAME_STYLE)
{
    primaryData = new InputData();
    secondaryData = new InputData();
    secondaryData->dataSetName = "second";
    primaryData->setFileScope(this);
    secondaryData->setFileScope(this);
    settingsMetafile = nullptr;
    // A write refused over a file in use is told over the window whose
    // button asked for it, in the box the file managers ask their questions
    // with.
    fileguard::setTeller([this](const std::string& message) {
        wxWindow* asking = guardedHandlerWindow();
        DataWindow::askUser(wxString::FromUTF8(message), fileguard::kFileInUseCaption,
                            wxOK | wxICON_ERROR | wxCENTRE, asking ? asking : this);
    });

    menuBar = new wxMenuBar();
    fileMenu = new wxMenu();
    organiseMenu = new wxMenu();
    viewMenu = new wxMenu();
    secondViewMenu = new wxMenu();
    plotMenu = new wxMenu();

    secondDatasetSeeded = false;
    displayEnabled = false;

    setProgramIcon(this);
    buildMenus();
    bindMenus();

    scrollUnit = 50;
    const SideColumnFrame skeleton = buildSideColumnFrame(this, scrollUnit);
    mainPanel = skeleton.mainPanel;
    mainSizer = skeleton.topSizer;
    sideArea = skeleton.sideArea;
    sidePanel = skeleton.sidePanel;
    displayArea = skeleton.contentArea;

    display = new KarvDisplay(primaryData, secondaryData, displayArea, wxID_ANY);
    // The classification colours follow their individuals when the data are
    // read again, as the classification does.
    primaryData->rowsReplaced = [this](const std::vector<int>& rowBefore) {
        std::vector<wxColour>& colours = display->settings->classificationColours;
        if (!colours.empty()) {
            colours = carriedRows(colours, rowBefore, wxColour(0, 0, 0));
        }
    };
    for (ShowTree* strip : {display->leftTree, display->topTree}) {
        strip->onReorderRequest = [this](const ReorderRequest& request) { openReorderEditor(request); };
    }
    // The View items as a fresh session has them.
    showViews();
    placeContent(skeleton, display);

    buildSidePanel();

    sideSizer->AddGrowableCol(0, 1);
    sidePanel->SetSizer(sideSizer);
    sideSizer->Fit(sidePanel);
    // The controls need more room than the panel's first size: the side
    // area must scroll over all of them, or the last ones cannot be reached.
    sidePanel->SetMinSize(sidePanel->GetSize());
    sideArea->FitInside();
    mainPanel->SetSizer(mainSizer);

    display->layout(false);
    Update();
    Refresh(true);

    bindSidePanel();
    Centre(wxBOTH);
    setSidePanelTooltips();
}

KarvMainWindow::~KarvMainWindow()
{
    // The child windows and the windows without a parent hold pointers into
    // the documents: they go first.
    closeDetached();
    DestroyChildren();
    fileguard::setTeller(nullptr);
    delete settingsMetafile;
    delete primaryData;
    delete secondaryData;
}

void KarvMainWindow::adoptDetached(wxTopLevelWindow* window)
{
    // Forget the windows that have gone, so the list stays short.
    std::vector<wxWeakRef<wxTopLevelWindow>> open;
    for (const wxWeakRef<wxTopLevelWindow>& ref : detachedWindows) {
        if (ref) {
            open.push_back(ref);
        }
    }
    open.emplace_back(window);
    detachedWindows.swap(open);
}

void KarvMainWindow::dataSetsChanged()
{
    tellOpenWindows(DataChange::replaced);
}

void KarvMainWindow::dataEdited()
{
    tellOpenWindows(DataChange::edited);
}

void KarvMainWindow::tellOpenWindows(DataChange change)
{
    // A window may show a box while it follows: the list is walked as it
    // was when the notice went out.
    const std::vector<wxWeakRef<wxTopLevelWindow>> windows = detachedWindows;
    for (const wxWeakRef<wxTopLevelWindow>& ref : windows) {
        wxTopLevelWindow* window = ref.get();
        if (window != nullptr && !wxTheApp->IsScheduledForDestruction(window)) {
            tellDataSetsChanged(window, change);
        }
    }
}

void KarvMainWindow::closeDetached()
{
    std::vector<wxWeakRef<wxTopLevelWindow>> windows;
    windows.swap(detachedWindows);
    for (const wxWeakRef<wxTopLevelWindow>& ref : windows) {
        wxTopLevelWindow* window = ref.get();
        // A window closed before waits for the toolkit to delete it; it
        // touches no document when it goes. Any other is deleted now, not
        // with Destroy(), which would wait until the documents are gone.
        if (window != nullptr && !wxTheApp->IsScheduledForDestruction(window)) {
            delete window;
        }
    }
}

void KarvMainWindow::buildMenus()
{
    fileMenu->Append(kNewSession, "&New Session", "");
    fileMenu->Append(kManageFiles, "Manage &Files", "");
    fileMenu->Append(kManageSecondDataset, "Manage Second dataset", "");
    fileMenu->Append(kExportImage, "&Export to image", "");
    fileMenu->AppendSeparator();
    quitItem = new wxMenuItem(fileMenu, kQuit, "&Quit\tCtrl+W");
    fileMenu->Append(quitItem);

    organiseMenu->Append(kRenameIndividuals, "Rename Individuals", "");
    organiseMenu->Append(kRenamePopulations, "Rename Populations", "");
    organiseMenu->Append(kReorderContinents, "Reorder Continents", "");
    organiseMenu->Append(kClassifyIndividuals, "Classify Individuals", "");
    organiseMenu->Append(kChangeColourScale, "Change colour scale", "");

    auto checkItem = [](wxMenu* menu, int id, const char* text) {
        auto* item = new wxMenuItem(menu, id, text, "TEST", wxITEM_CHECK);
        menu->Append(item);
        return item;
    };
    viewRawItem = checkItem(viewMenu, kViewRaw, "Raw copy data");
    viewAggregatedItem = checkItem(viewMenu, kViewAggregated, "Aggregated copy data");
    viewAggregatedAltItem = checkItem(viewMenu, kViewAggregatedAlt, "Aggregated (alternative)");
    viewPairwiseItem = checkItem(viewMenu, kViewPairwise, "Pairwise Coincidence");

    altDiagonalItem = checkItem(secondViewMenu, kAltDiagonal, "Enable Alternative Diagonal View");
    useSecondDatasetItem = checkItem(secondViewMenu, kUseSecondDataset, "Use second dataset");
    secondRawItem = checkItem(secondViewMenu, kSecondRaw, "Raw copy data");
    secondAggregatedItem = checkItem(secondViewMenu, kSecondAggregated, "Aggregated copy data");
    secondPairwiseItem = checkItem(secondViewMenu, kSecondPairwise, "Pairwise Coincidence");

    mcmcTracesItem = new wxMenuItem(plotMenu, kMcmcTraces, "MCMC traces", "TEST");
    plotMenu->Append(mcmcTracesItem);
    pcaItem = new wxMenuItem(plotMenu, kPca, "Principal Components Analysis", "TEST");
    plotMenu->Append(pcaItem);

    menuBar->Append(fileMenu, "&File");
    menuBar->Append(organiseMenu, "&Organise");
    menuBar->Append(viewMenu, "&View");
    menuBar->Append(secondViewMenu, "&Second View");
    menuBar->Append(plotMenu, "&Plot");
    SetMenuBar(menuBar);
}

void KarvMainWindow::bindMenus()
{
    Bind(wxEVT_MENU, &KarvMainWindow::onNewSession, this, kNewSession);
    Bind(wxEVT_MENU, &KarvMainWindow::onManageFiles, this, kManageFiles);
    Bind(wxEVT_MENU, &KarvMainWindow::onManageSecondDataset, this, kManageSecondDataset);
    Bind(wxEVT_MENU, &KarvMainWindow::onExportImage, this, kExportImage);
    Bind(wxEVT_MENU, &KarvMainWindow::onQuit, this, kQuit);
    Bind(wxEVT_MENU, &KarvMainWindow::onRenameIndividuals, this, kRenameIndividuals);
    Bind(wxEVT_MENU, &KarvMainWindow::onRenamePopulations, this, kRenamePopulations);
    Bind(wxEVT_MENU, &KarvMainWindow::onReorderContinents, this, kReorderContinents);
    Bind(wxEVT_MENU, &KarvMainWindow::onClassifyIndividuals, this, kClassifyIndividuals);
    Bind(wxEVT_MENU, &KarvMainWindow::onChangeColourScale, this, kChangeColourScale);
    Bind(wxEVT_MENU, &KarvMainWindow::onViewRaw, this, kViewRaw);
    Bind(wxEVT_MENU, &KarvMainWindow::onViewAggregated, this, kViewAggregated);
    Bind(wxEVT_MENU, &KarvMainWindow::onViewAggregatedAlt, this, kViewAggregatedAlt);
    Bind(wxEVT_MENU, &KarvMainWindow::onViewCoincidence, this, kViewPairwise);
    Bind(wxEVT_MENU, &KarvMainWindow::onEnableAltDiagonal, this, kAltDiagonal);
    Bind(wxEVT_MENU, &KarvMainWindow::onUseSecondDataset, this, kUseSecondDataset);
    Bind(wxEVT_MENU, &KarvMainWindow::onSecondViewRaw, this, kSecondRaw);
    Bind(wxEVT_MENU, &KarvMainWindow::onSecondViewAggregated, this, kSecondAggregated);
    Bind(wxEVT_MENU, &KarvMainWindow::onSecondViewCoincidence, this, kSecondPairwise);
    Bind(wxEVT_MENU, &KarvMainWindow::onMcmcTraces, this, kMcmcTraces);
    Bind(wxEVT_MENU, &KarvMainWindow::onPca, this, kPca);
}
