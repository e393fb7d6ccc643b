#include "example_files.h"

#include <memory>

#include <wx/checkbox.h>
#include <wx/filename.h>

#include "file_guard.h"
#include "input_data.h"
#include "karv_main_window.h"
#include "lgamma_batch.h"
#include "lgamma_series.h"
#include "main_window_ids.h"
#include "progress.h"
#include "settings_metafile.h"
#include "text_error.h"

namespace examples {

namespace {

class NoProgress : public Progress {
  public:
    bool update(int, const wxString&) override { return true; }
    void pulse() override {}
};

// Ticks a side-panel box and applies it as a click does.
void tick(wxCheckBox* box)
{
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    box->ProcessWindowEvent(click);
}

} // namespace

void writeExampleFiles(const std::string& folder)
{
    // The same numbers on every processor.
    lgammaSeriesUsePath("scalar");
    lgammaBatchUsePath("scalar");

    // The window's documents seed the random generator afresh.
    const auto owner = std::make_unique<KarvMainWindow>("Karvex GUI");
    KarvMainWindow* window = owner.get();
    // A tool shows no box: a write refused over a file in use is only its
    // line on standard error, and the step that asked for it fails.
    fileguard::setTeller(nullptr);
    window->settingsMetafile = new SettingsMetafile(window);
    InputData& d = *window->primaryData;
    const wxString dir = wxString::FromUTF8(folder);
    d.copydir = dir;
    d.copyfile = kMatrix;
    d.fixeddir = dir;
    d.fixedfile = kSuper;
    d.usefixed = true;
    if (!d.readCopyData())
        throw TextError("Cannot read the example data");
    window->viewLoaded(ViewMode::Raw);

    // 100 records of a short run.
    d.mcmcdir = dir;
    d.mcmcfile = kMcmc;
    d.mcmcburnin = 1000;
    d.mcmcrunlength = 10000;
    d.mcmcskip = 100;
    NoProgress progress;
    if (!d.generateMcmc(progress) || !d.readMcmcFile())
        throw TextError("Cannot make the example sample");
    window->viewLoaded(ViewMode::Coincidence);

    d.treedir = dir;
    d.treefile = kTree;
    d.treetype = 3;
    d.treehillclimbsteps = 1000;
    if (!d.generateTree(progress))
        throw TextError("Cannot make the example tree");
    window->viewLoaded(ViewMode::Aggregated);

    // The tree beside the heat map, with individual labels.
    for (wxCheckBox* box :
         {window->showXtreeCheck, window->showYtreeCheck, window->showXlabCheck, window->showYlabCheck})
        tick(box);

    window->settingsMetafile->fileName = wxFileName(dir, kSession);
    if (!window->settingsMetafile->save())
        throw TextError("Cannot write the example session");
}

} // namespace examples
