// The program end to end, as a user works with it: it starts on the example
// session, reads a simulated data set of 300 individuals in the file
// manager, generates a short sample and a tree, switches the views (the
// heat map's and the alternative diagonal's), changes two display options
// in the side panel, goes to the population view, renames a population,
// moves one in the population order editor, exports the picture, saves the
// session and quits. A
// second start on the saved session must show all of it again: the same
// picture, pixel for pixel, and the same session file, byte for byte, when
// saved again.
//
// The test (the parent) prepares its folder and starts a private X server,
// then runs the program twice as a new process each time: this binary again,
// with "--karv-e2e-run=first" or "=second", which runs the application
// object of the program (KarvGui: its start-up with the command line
// "-f <session>", its event loop, its end) and a user driver inside its
// event loop (user_driver.h). Each run checks what the user sees as it goes
// and is a test of its own in the child process; the parent checks how each
// run ended and what it left on disk.
//
// What is real input and what is not:
// - clicks on buttons, check boxes, text boxes, grid cells and list entries
//   are mouse events at the control's place on the screen, and text is
//   typed key by key (the X test extension, wxUIActionSimulator), in the
//   program's own windows and in the toolkit's file dialog;
// - menu items are chosen by queueing the command the item sends: a menu is
//   pulled down by the toolkit in a window of its own, which the pointer
//   cannot be aimed at from the program.
//
// The runs have the X server to themselves: under CTest other window tests
// run side by side on the shared display, and their windows could take the
// pointer's clicks or the keyboard. There is no window manager, so the
// keyboard goes to the window under the pointer.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "data.h"
#include "data_window.h"
#include "data_window_rules.h"
#include "display_settings.h"
#include "input_data.h"
#include "karv_display.h"
#include "karv_gui.h"
#include "karv_main_window.h"
#include "main_window_ids.h"
#include "pops_window.h"
#include "reorder_all.h"
#include "scale.h"
#include "simulate.h"
#include "test_workdir.h"
#include "text_test_support.h"
#include "user_driver.h"

namespace fs = std::filesystem;
using apptest::UserDriver;

namespace {

using testsupport::linesOf;
using testsupport::readText;

// ---- The files of the session ---------------------------------------------

constexpr const char* kExampleSession = "examples/example_session.xml";
constexpr const char* kDataName = "sim300.csv"; // written beside the example files
constexpr int kIndividuals = 300;
// The sessions saved, typed into the Meta file box as names alone: each lies
// in the folder of the session read, beside the example's files.
constexpr const char* kSavedName = "saved_session.xml";             // the first run's save
constexpr const char* kResavedName = "resaved_session.xml";         // the second run's
constexpr const char* kSavedSession = "examples/saved_session.xml"; // where they go
constexpr const char* kResavedSession = "examples/resaved_session.xml";
constexpr const char* kFirstPicture = "1st.png"; // exported into the data folder
constexpr const char* kSecondPicture = "2nd.png";
constexpr const char* kOrderSeen = "order_seen.txt"; // the order editor's entries after the move
constexpr const char* kNewName = "Highlanders";
constexpr const char* kExportTitle = "Select file for image export (supported formats: .png, .bmp, .jpg)";
constexpr int kNewWidth = 1100;

// The sampler and tree builder's settings typed into the file manager:
// short runs.
constexpr const char* kBurnin = "200";
constexpr const char* kRunLength = "400";
constexpr const char* kThinning = "20";
constexpr const char* kTreeStates = "50";
constexpr const char* kHillClimb = "50";

// The first of `lines` that `text` does not hold in this order as the
// beginnings of its lines (others may come between), or "" when it holds
// them all.
std::string missingInOrder(const std::string& text, const std::vector<std::string>& lines)
{
    const std::vector<std::string> have = linesOf(text);
    auto at = have.begin();
    for (const std::string& line : lines) {
        at = std::find_if(at, have.end(), [&line](const std::string& h) { return h.rfind(line, 0) == 0; });
        if (at == have.end())
            return line;
        ++at;
    }
    return "";
}

// ---- The program's runs (child processes) ---------------------------------

std::string phaseOf(int argc, char** argv)
{
    const std::string flag = "--karv-e2e-run=";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind(flag, 0) == 0)
            return a.substr(flag.size());
    }
    return "";
}

bool gScriptFinished = false;

// The program's application object with the user driver in its loop.
class DrivenApp : public KarvGui {
  public:
    explicit DrivenApp(std::string phase) : phase_(std::move(phase)) {}

    bool OnInit() override
    {
        driver_ = std::make_unique<UserDriver>();
        if (!KarvGui::OnInit())
            return false;
        if (phase_ == "first")
            firstRun();
        else
            secondRun();
        driver_->start();
        return true;
    }

    int OnExit() override
    {
        gScriptFinished = driver_ && driver_->allActed();
        driver_.reset();
        return KarvGui::OnExit();
    }

  private:
    KarvMainWindow* frame() const { return mainWindow(); }
    InputData& data() const { return *mainWindow()->primaryData; }
    DisplaySettings& settings() const { return *mainWindow()->display->settings; }

    std::string status() const
    {
        return frame()->dataWindow ? frame()->dataWindow->statusText->GetLabel().utf8_string()
                                   : "(no file manager)";
    }

    // The file manager as "Manage Files" opens it, ready for input.
    void openFileManager()
    {
        fileManager_ = nullptr;
        driver_->add(
            "File > Manage Files", [this] { driver_->choose(frame(), mainids::kManageFiles); },
            [this] { return openFileManagerWindow() != nullptr; }, {},
            [this] {
                fileManager_ = frame()->dataWindow;
                EXPECT_EQ(fileManager_->GetTitle().utf8_string(), "Input Karvex data");
                EXPECT_EQ(status(), filemanager::kStatusNothing);
            });
    }

    // The file manager on the screen, as the main window knows it.
    DataWindow* openFileManagerWindow() const
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (w == frame()->dataWindow && !wxTheApp->IsScheduledForDestruction(w) && driver_->ready(w))
                return frame()->dataWindow;
        return nullptr;
    }

    // Presses a file manager button and waits for the status line to say
    // `expected` (or anything else new, which fails).
    void pressForStatus(const std::string& what, wxButton* DataWindow::*button, const std::string& expected,
                        int timeoutMs = 20000)
    {
        driver_->add(
            what,
            [this, button] {
                statusBefore_ = status();
                driver_->click(fileManager_->*button);
            },
            [this] { return status() != statusBefore_; }, [this] { return status(); },
            [this, expected] { EXPECT_EQ(status(), expected); }, timeoutMs);
    }

    // Replaces a file manager number box's text.
    void typeNumber(const std::string& what, wxTextCtrl* DataWindow::*box, const std::string& text)
    {
        driver_->add(
            what, [this, box, text] { driver_->replaceText(fileManager_->*box, text); },
            [this, box, text] { return (fileManager_->*box)->GetValue().utf8_string() == text; },
            [this, box] { return (fileManager_->*box)->GetValue().utf8_string(); }, {});
    }

    // Types a new name into the session file box; the session file is then
    // `path`.
    void nameSession(const std::string& name, const std::string& path)
    {
        driver_->add(
            "type \"" + name + "\" into the Meta file box",
            [this, name] {
                const std::size_t shown = frame()->sessionFile().length();
                driver_->retypeName(fileManager_->settingsFileText, shown, name);
            },
            [this, path] { return frame()->sessionFile().utf8_string() == path; },
            [this] { return fileManager_->settingsFileText->GetValue().utf8_string(); },
            [this, name] {
                EXPECT_EQ(fileManager_->settingsFileText->GetValue().utf8_string(), "Filename: " + name);
            });
    }

    // File > Export to image, the file name typed into the file dialog.
    void exportPicture(const std::string& name)
    {
        driver_->add(
            "File > Export to image", [this] { driver_->choose(frame(), mainids::kExportImage); },
            [this] {
                auto* dialog = dynamic_cast<wxFileDialog*>(driver_->modals.current());
                return dialog != nullptr && !UserDriver::serverWindowRect(kExportTitle).IsEmpty();
            },
            {},
            [this] {
                auto* dialog = static_cast<wxFileDialog*>(driver_->modals.current());
                EXPECT_EQ(dialog->GetMessage().utf8_string(), kExportTitle);
                EXPECT_EQ(dialog->GetFilename().utf8_string(), "screenshot.png");
            });
        // The name box is the dialog's first row, across its whole width.
        driver_->add(
            "type \"" + name + "\" as the file's name in the file dialog and press Enter",
            [this, name] {
                const wxRect r = UserDriver::serverWindowRect(kExportTitle);
                driver_->clickScreen(wxPoint(r.x + r.width / 2, r.y + 25));
                driver_->key('A', wxMOD_CONTROL);
                driver_->type(name);
                driver_->key(WXK_RETURN);
            },
            [this, name] {
                return driver_->modals.current() == nullptr && fs::exists(fs::path("examples") / name);
            },
            [this] { return std::string(driver_->modals.current() ? "the dialog is open" : "no file"); },
            [name] { EXPECT_GT(fs::file_size(fs::path("examples") / name), 0u); });
    }

    void quit()
    {
        driver_->add(
            "File > Quit", [this] { driver_->choose(frame(), mainids::kQuit); }, [] { return true; });
    }

    // ---- The first run ----------------------------------------------------

    void firstRun()
    {
        driver_->add(
            "look at the example session", [] {},
            [this] { return driver_->ready(frame()) && driver_->ready(frame()->display); }, {},
            [this] {
                EXPECT_EQ(frame()->GetTitle().utf8_string(), "Karvex GUI");
                EXPECT_EQ(frame()->sessionFile().utf8_string(), kExampleSession);
                ASSERT_NE(data().copyData, nullptr);
                EXPECT_EQ(data().copyfile.utf8_string(), "example_matrix.csv");
                EXPECT_EQ(data().popnames.size(), 6u);
                EXPECT_TRUE(frame()->viewAggregatedItem->IsChecked());
                EXPECT_EQ(settings().mainView, ViewMode::Aggregated);
            });
        openFileManager();
        driver_->add(
            "untick \"Use fixed\"", [this] { driver_->click(fileManager_->useFixedCheck); },
            [this] { return !data().usefixed; }, {},
            [this] { EXPECT_FALSE(fileManager_->useFixedCheck->GetValue()); });
        driver_->add(
            std::string("type \"") + kDataName + "\" as the data file's name",
            [this] { driver_->retypeName(fileManager_->dataFileText, data().copyfile.length(), kDataName); },
            [this] { return data().copyfile.utf8_string() == kDataName; },
            [this] { return fileManager_->dataFileText->GetValue().utf8_string(); },
            [this] {
                EXPECT_EQ(fileManager_->dataFileText->GetValue().utf8_string(),
                          std::string("Filename: ") + kDataName);
            });
        pressForStatus("press \"Read\" (data)", &DataWindow::readDataButton, filemanager::kStatusDataSuccess);
        driver_->add(
            "look at the data read", [] {}, [] { return true; }, {},
            [this] {
                ASSERT_NE(data().copyData, nullptr);
                EXPECT_EQ(data().copyData->numRows, kIndividuals);
                EXPECT_EQ(fileManager_->cText->GetValue().utf8_string(), "1.000000");
                EXPECT_TRUE(frame()->viewRawItem->IsChecked());
                EXPECT_EQ(settings().mainView, ViewMode::Raw);
            });
        typeNumber("type the burn-in", &DataWindow::burninText, kBurnin);
        typeNumber("type the run length", &DataWindow::runtimeText, kRunLength);
        typeNumber("type the thinning", &DataWindow::skipText, kThinning);
        pressForStatus("press \"Generate\" (sample)", &DataWindow::generateMcmcButton,
                       filemanager::kStatusSampleSuccess, 40000);
        driver_->add(
            "look at the sample", [] {}, [] { return true; }, {},
            [this] {
                EXPECT_EQ(data().mcmcburnin, 200);
                EXPECT_EQ(data().mcmcrunlength, 400);
                EXPECT_EQ(data().mcmcskip, 20);
                EXPECT_TRUE(frame()->viewPairwiseItem->IsChecked());
                EXPECT_EQ(settings().mainView, ViewMode::Coincidence);
                EXPECT_TRUE(fs::exists("examples/example_mcmc.xml"));
            });
        typeNumber("type the tree's states to test", &DataWindow::maxStatesText, kTreeStates);
        typeNumber("type the tree's hill-climb steps", &DataWindow::hillClimbText, kHillClimb);
        pressForStatus("press \"Generate\" (tree)", &DataWindow::generateTreeButton,
                       filemanager::kStatusTreeGenerationSuccess, 40000);
        driver_->add(
            "look at the tree", [] {}, [] { return true; }, {},
            [this] {
                EXPECT_TRUE(frame()->viewAggregatedItem->IsChecked());
                EXPECT_EQ(settings().mainView, ViewMode::Aggregated);
                ASSERT_GE(data().popnames.size(), 2u) << "the tree must have populations to rename";
            });
        driver_->add(
            "press \"Done\"",
            [this] {
                closing_ = fileManager_;
                driver_->click(fileManager_->doneButton);
            },
            [this] { return !closing_; });

        driver_->add(
            "View > Pairwise Coincidence", [this] { driver_->choose(frame(), mainids::kViewPairwise); },
            [this] { return settings().mainView == ViewMode::Coincidence; }, {},
            [this] {
                EXPECT_TRUE(frame()->viewPairwiseItem->IsChecked());
                EXPECT_FALSE(frame()->viewAggregatedItem->IsChecked());
            });
        driver_->add(
            "Second View > Enable Alternative Diagonal View",
            [this] { driver_->choose(frame(), mainids::kAltDiagonal); },
            [this] { return frame()->secondAggregatedItem->IsEnabled(); }, {},
            [this] {
                EXPECT_TRUE(frame()->altDiagonalItem->IsChecked());
                EXPECT_TRUE(frame()->secondRawItem->IsEnabled());
                EXPECT_TRUE(frame()->secondPairwiseItem->IsEnabled());
            });
        driver_->add(
            "Second View > Aggregated copy data",
            [this] { driver_->choose(frame(), mainids::kSecondAggregated); },
            [this] { return settings().secondView == ViewMode::Aggregated; }, {},
            [this] { EXPECT_TRUE(frame()->secondAggregatedItem->IsChecked()); });
        driver_->add(
            "type the display's width into the side panel and press Enter",
            [this] {
                driver_->replaceText(frame()->wholeXsizeText, std::to_string(kNewWidth));
                driver_->key(WXK_RETURN);
            },
            [this] { return frame()->display->wholeWidth == kNewWidth; },
            [this] { return frame()->wholeXsizeText->GetValue().utf8_string(); });
        driver_->add(
            "untick \"Show scale?\" in the side panel", [this] { driver_->click(frame()->showScaleCheck); },
            [this] { return !frame()->showScaleCheck->GetValue(); }, {},
            [this] { EXPECT_FALSE(frame()->display->scale->IsShown()); });
        // The population view, where the populations are moved below: it
        // takes the alternative diagonal away.
        driver_->add(
            "View > Aggregated (alternative)",
            [this] { driver_->choose(frame(), mainids::kViewAggregatedAlt); },
            [this] { return settings().mainView == ViewMode::Populations; }, {},
            [this] { expectPopulationView(); });

        renamePopulation();
        movePopulation();

        exportPicture(kFirstPicture);
        openFileManager();
        driver_->add(
            "look at the file manager again", [] {}, [] { return true; }, {},
            [this] {
                EXPECT_EQ(fileManager_->dataFileText->GetValue().utf8_string(),
                          std::string("Filename: ") + kDataName);
                EXPECT_EQ(fileManager_->settingsFileText->GetValue().utf8_string(),
                          "Filename: " + fs::path(kExampleSession).filename().string());
            });
        nameSession(kSavedName, kSavedSession);
        pressForStatus("press \"Write file\"", &DataWindow::writeSettingsButton,
                       filemanager::kStatusMetafileWriteSuccess);
        quit();
    }

    // The View menu and the side panel in the population view.
    void expectPopulationView()
    {
        EXPECT_EQ(settings().mainView, ViewMode::Populations);
        EXPECT_TRUE(frame()->viewAggregatedAltItem->IsChecked());
        for (wxMenuItem* other :
             {frame()->viewRawItem, frame()->viewPairwiseItem, frame()->viewAggregatedItem})
            EXPECT_FALSE(other->IsChecked()) << other->GetItemLabelText().utf8_string();
        EXPECT_TRUE(frame()->usePopLabelsCheck->GetValue());
        EXPECT_FALSE(frame()->menuBar->IsEnabledTop(mainids::kSecondViewMenuPosition));
        EXPECT_FALSE(frame()->altDiagonalItem->IsChecked());
        EXPECT_EQ(settings().secondView, ViewMode::SecondOff);
    }

    void renamePopulation()
    {
        driver_->add(
            "Organise > Rename Populations",
            [this] { driver_->choose(frame(), mainids::kRenamePopulations); },
            [this] { return frame()->popsWindow && driver_->ready(frame()->popsWindow->grid); }, {},
            [this] {
                wxGrid* grid = frame()->popsWindow->grid;
                ASSERT_EQ(grid->GetNumberRows(), static_cast<int>(data().popnames.size()));
                EXPECT_EQ(grid->GetCellValue(0, PopsWindow::kNewColumn), data().getPopName(0, true));
            });
        driver_->add(
            std::string("type \"") + kNewName + "\" as the first population's new name",
            [this] {
                wxGrid* grid = frame()->popsWindow->grid;
                const wxRect cell = grid->CellToRect(0, PopsWindow::kNewColumn);
                wxWindow* cells = grid->GetGridWindow();
                driver_->clickAt(cells, grid->CalcScrolledPosition(cell.GetPosition()) +
                                            wxSize(cell.width / 2, cell.height / 2));
                driver_->type(kNewName);
                driver_->key(WXK_RETURN);
            },
            [this] {
                wxGrid* grid = frame()->popsWindow->grid;
                return !grid->IsCellEditControlEnabled() &&
                       grid->GetCellValue(0, PopsWindow::kNewColumn) == kNewName;
            },
            [this] {
                return frame()->popsWindow->grid->GetCellValue(0, PopsWindow::kNewColumn).utf8_string();
            });
        driver_->add(
            "press \"Accept\" (names)",
            [this] {
                closing_ = frame()->popsWindow;
                driver_->click(frame()->popsWindow->acceptButton);
            },
            [this] { return !closing_; }, {},
            [this] { EXPECT_EQ(data().getPopName(0, true).utf8_string(), kNewName); });
    }

    static ReorderAll* orderEditor()
    {
        for (wxWindow* w : wxTopLevelWindows)
            if (auto* editor = dynamic_cast<ReorderAll*>(w))
                return editor;
        return nullptr;
    }

    static std::vector<std::string> entries(wxListBox* list)
    {
        std::vector<std::string> texts;
        for (unsigned i = 0; i < list->GetCount(); ++i)
            texts.push_back(list->GetString(i).utf8_string());
        return texts;
    }

    void openOrderEditor()
    {
        driver_->add(
            "Organise > Reorder Continents",
            [this] { driver_->choose(frame(), mainids::kReorderContinents); },
            [this] { return orderEditor() && driver_->ready(orderEditor()->listBox); }, {},
            [this] {
                ASSERT_EQ(orderEditor()->listBox->GetCount(), data().popnames.size());
                EXPECT_EQ(orderEditor()->GetTitle().utf8_string(), "Reorder Continents / PCA order");
            });
    }

    void movePopulation()
    {
        openOrderEditor();
        driver_->add(
            "click the first population in the list",
            [this] { driver_->clickAt(orderEditor()->listBox, wxPoint(40, 8)); },
            [this] { return orderEditor()->listBox->GetSelection() == 0; },
            [this] { return std::to_string(orderEditor()->listBox->GetSelection()); },
            [this] { before_ = entries(orderEditor()->listBox); });
        driver_->add(
            "press \"Down\"", [this] { driver_->click(orderEditor()->downButton); },
            [this] { return orderEditor()->listBox->GetSelection() == 1; },
            [this] { return std::to_string(orderEditor()->listBox->GetSelection()); },
            [this] {
                const std::vector<std::string> after = entries(orderEditor()->listBox);
                ASSERT_EQ(after.size(), before_.size());
                EXPECT_EQ(after[0], before_[1]);
                EXPECT_EQ(after[1], before_[0]);
                EXPECT_NE(after[1].find(kNewName), std::string::npos) << after[1];
                std::ofstream out(kOrderSeen);
                for (const std::string& e : after)
                    out << e << "\n";
                movedOrder_ = orderEditor()->getNewOrder();
            });
        driver_->add(
            "press \"Accept\" (order)",
            [this] {
                closing_ = orderEditor();
                driver_->click(orderEditor()->acceptButton);
            },
            [this] { return !closing_; }, {},
            [this] {
                EXPECT_EQ(data().poporder, movedOrder_);
                EXPECT_EQ(data().getPopName(1, true).utf8_string(), kNewName);
            });
    }

    // ---- The second run ---------------------------------------------------

    void secondRun()
    {
        driver_->add(
            "look at the saved session", [] {},
            [this] { return driver_->ready(frame()) && driver_->ready(frame()->display); }, {},
            [this] {
                EXPECT_EQ(frame()->sessionFile().utf8_string(), kSavedSession);
                ASSERT_NE(data().copyData, nullptr);
                EXPECT_EQ(data().copyData->numRows, kIndividuals);
                expectPopulationView();
                EXPECT_EQ(frame()->wholeXsizeText->GetValue().utf8_string(), std::to_string(kNewWidth));
                EXPECT_EQ(frame()->display->wholeWidth, kNewWidth);
                EXPECT_FALSE(frame()->showScaleCheck->GetValue());
                EXPECT_FALSE(frame()->display->scale->IsShown());
                EXPECT_EQ(data().getPopName(1, true).utf8_string(), kNewName);
            });
        driver_->add(
            "Organise > Rename Populations",
            [this] { driver_->choose(frame(), mainids::kRenamePopulations); },
            [this] { return frame()->popsWindow && driver_->ready(frame()->popsWindow->grid); }, {},
            [this] {
                wxGrid* grid = frame()->popsWindow->grid;
                ASSERT_GE(grid->GetNumberRows(), 2);
                EXPECT_EQ(grid->GetCellValue(1, PopsWindow::kInitialColumn).utf8_string(), kNewName);
            });
        driver_->add(
            "press \"Cancel\" (names)",
            [this] {
                closing_ = frame()->popsWindow;
                driver_->click(frame()->popsWindow->cancelButton);
            },
            [this] { return !closing_; });
        openOrderEditor();
        driver_->add(
            "read the population order", [] {}, [] { return true; }, {},
            [this] { EXPECT_EQ(entries(orderEditor()->listBox), linesOf(readText(kOrderSeen))); });
        driver_->add(
            "press \"Cancel\" (order)",
            [this] {
                closing_ = orderEditor();
                driver_->click(orderEditor()->cancelButton);
            },
            [this] { return !closing_; });

        exportPicture(kSecondPicture);
        driver_->add(
            "compare the two pictures", [] {}, [] { return true; }, {},
            [] {
                wxImage first(wxString("examples/") + kFirstPicture, wxBITMAP_TYPE_PNG);
                wxImage second(wxString("examples/") + kSecondPicture, wxBITMAP_TYPE_PNG);
                ASSERT_TRUE(first.IsOk() && second.IsOk());
                ASSERT_EQ(first.GetSize(), second.GetSize());
                const std::size_t bytes = static_cast<std::size_t>(first.GetWidth()) *
                                          static_cast<std::size_t>(first.GetHeight()) * 3;
                std::size_t differing = 0;
                for (std::size_t i = 0; i < bytes; ++i)
                    differing += first.GetData()[i] != second.GetData()[i];
                EXPECT_EQ(differing, 0u) << "of " << bytes << " colour bytes";
                // The width typed into the side panel before the restart.
                EXPECT_EQ(second.GetWidth(), kNewWidth);
            });
        openFileManager();
        driver_->add(
            "look at the file manager after the restart", [] {}, [] { return true; }, {},
            [this] {
                auto text = [](wxTextCtrl* box) { return box->GetValue().utf8_string(); };
                EXPECT_EQ(text(fileManager_->settingsFileText), std::string("Filename: ") + kSavedName);
                EXPECT_EQ(text(fileManager_->dataFileText), std::string("Filename: ") + kDataName);
                EXPECT_FALSE(fileManager_->useFixedCheck->GetValue());
                EXPECT_EQ(text(fileManager_->burninText), kBurnin);
                EXPECT_EQ(text(fileManager_->runtimeText), kRunLength);
                EXPECT_EQ(text(fileManager_->skipText), kThinning);
                EXPECT_EQ(text(fileManager_->maxStatesText), kTreeStates);
                EXPECT_EQ(text(fileManager_->hillClimbText), kHillClimb);
            });
        nameSession(kResavedName, kResavedSession);
        pressForStatus("press \"Write file\"", &DataWindow::writeSettingsButton,
                       filemanager::kStatusMetafileWriteSuccess);
        driver_->add(
            "compare the two session files", [] {}, [] { return true; }, {},
            [] {
                const std::string first = readText(kSavedSession);
                const std::string second = readText(kResavedSession);
                EXPECT_FALSE(first.empty());
                EXPECT_TRUE(first == second) << "the session saved after the restart differs";
            });
        quit();
    }

    std::string phase_;
    std::unique_ptr<UserDriver> driver_;
    DataWindow* fileManager_ = nullptr;
    wxWeakRef<wxWindow> closing_; // a window the user closes
    std::string statusBefore_;
    std::vector<std::string> before_;
    std::vector<int> movedOrder_;
};

class ProgramRun : public ::testing::Test {
  public:
    explicit ProgramRun(std::string phase) : phase_(std::move(phase)) {}

    void TestBody() override
    {
        const std::string session = phase_ == "first" ? kExampleSession : kSavedSession;
        std::vector<std::string> texts = {"karvgui", "-f", session};
        std::vector<char*> args;
        for (std::string& t : texts)
            args.push_back(t.data());
        args.push_back(nullptr);
        int argc = static_cast<int>(texts.size());
        wxApp::SetInstance(new DrivenApp(phase_));
        const int code = wxEntry(argc, args.data());
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(gScriptFinished) << "the program ended before the user quit it";
    }

  private:
    std::string phase_;
};

// The program runs at most this long; then it is stopped and the run fails.
constexpr int kRunSeconds = 120;

int runTheProgram(int argc, char** argv, const std::string& phase)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::GTEST_FLAG(filter) = "ProgramRun.*";
    ::testing::RegisterTest("ProgramRun", phase.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                            [phase]() -> ProgramRun* { return new ProgramRun(phase); });
    // A last resort against a run that hangs outside the driver's reach.
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::seconds(kRunSeconds));
        std::cout << "[  FAILED  ] the run did not end within " << kRunSeconds << " s" << std::endl;
        std::_Exit(4);
    }).detach();
    return RUN_ALL_TESTS();
}

// ---- The parent ---------------------------------------------------------------

// A private X server (Xvfb), chosen by the server itself among the free
// display numbers.
class PrivateDisplay {
  public:
    PrivateDisplay()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
                   "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            name_ = ":" + number;
    }
    ~PrivateDisplay()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    const std::string& name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

// Runs this binary as the program for `phase` in the working directory, on
// `display`; its output goes to <phase>.out. Returns its exit status (-1
// when it had to be stopped).
int runProgram(const std::string& phase, const std::string& display)
{
    const std::string out = phase + ".out";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        setenv("DISPLAY", display.c_str(), 1);
        // The toolkit's file dialog keeps its recent files and settings in
        // the home folder: a folder of the test's own.
        const std::string home = (fs::current_path() / "home").string();
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("KARVGUI_DATA_DIR", KARV_SOURCE_DIR "/resources", 1);
        setenv("NO_AT_BRIDGE", "1", 1);
        setenv("GSETTINGS_BACKEND", "memory", 1);
        setenv("GTK_USE_PORTAL", "0", 1);
        const std::string flag = "--karv-e2e-run=" + phase;
        execl("/proc/self/exe", "user_session_test", flag.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds + 30);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UserSession, EverythingTheUserDidIsThereAfterARestart)
{
    // The example session and its files, and the simulated data beside them.
    fs::remove_all("examples");
    fs::remove_all("home");
    for (const char* f :
         {kSavedSession, kResavedSession, kOrderSeen, "first.out", "second.out", "failure.png"})
        fs::remove(f);
    fs::create_directories("examples");
    fs::create_directories("home");
    for (const fs::directory_entry& e : fs::directory_iterator(KARV_SOURCE_DIR "/examples"))
        if (e.path().extension() != ".md")
            fs::copy_file(e.path(), fs::path("examples") / e.path().filename());
    SimParams p;
    p.individuals = kIndividuals;
    p.populations = 4;
    p.continents = 2;
    p.seed = 11;
    p.ownWeight = 0.8;
    p.cFactor = 1.0;
    writeMatrixFile(simulateCopyMatrix(p), std::string("examples/") + kDataName);

    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "no private X server (Xvfb)";

    // The console shows each load and run in the order the user asked for
    // them.
    const int first = runProgram("first", display.name());
    const std::string firstOut = readText("first.out");
    ASSERT_EQ(first, 0) << firstOut;
    EXPECT_EQ(
        missingInOrder(
            firstOut,
            {"Will try to load file examples/example_session.xml",
             "reading copy data: examples/example_matrix.csv", "Reading tree: examples/example_session.xml",
             "[ user     ] press \"Read\" (data)", "reading copy data: examples/sim300.csv", "success...",
             "[ user     ] press \"Generate\" (sample)", "generating mcmc: examples/example_mcmc.xml",
             "success!", "reading MCMC data: examples/example_mcmc.xml",
             "[ user     ] press \"Generate\" (tree)", "generating tree from examples/example_mcmc.xml",
             "success!", "[ user     ] File > Quit", "[       OK ] ProgramRun.first"}),
        "")
        << firstOut;
    ASSERT_TRUE(fs::exists(kSavedSession));

    const int second = runProgram("second", display.name());
    const std::string secondOut = readText("second.out");
    ASSERT_EQ(second, 0) << secondOut;
    EXPECT_EQ(missingInOrder(secondOut, {"Will try to load file examples/saved_session.xml",
                                         "reading copy data: examples/sim300.csv", "success...",
                                         "reading MCMC data: examples/example_mcmc.xml",
                                         "Reading tree: examples/saved_session.xml", "success!",
                                         "[ user     ] look at the saved session", "[ user     ] File > Quit",
                                         "[       OK ] ProgramRun.second"}),
              "")
        << secondOut;

    // What the second run compared, once more from here.
    EXPECT_EQ(readText(kSavedSession), readText(kResavedSession));
}

} // namespace

int main(int argc, char** argv)
{
    const std::string phase = phaseOf(argc, argv);
    if (!phase.empty())
        return runTheProgram(argc, argv, phase);
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::enterOwnWorkingDirectory();
    return RUN_ALL_TESTS();
}
