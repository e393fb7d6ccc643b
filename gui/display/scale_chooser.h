#pragma once
// The colour-scale editor: a frame in which the user edits the heat map's
// colour stops and their relative lengths in a four-column grid, picks one
// of the presets, and writes the result into the heat map with "Apply" or
// "Accept". Until then every edit stays in the window's own model
// (ScaleChooserModel), which holds all the editing rules; the window only
// rebuilds its grid from the model after a structural change, rewrites
// single cells after an edit and hands the model's result to the heat map.
//
// Several editors may be open at once, each with its own model. The frame
// is created on the heap and destroyed by the toolkit when it closes.
#include <functional>
#include <optional>

#include <wx/colour.h>
#include <wx/frame.h>

#include "scale_chooser_model.h"

class Heatmap;
class wxButton;
class wxComboBox;
class wxCommandEvent;
class wxFlexGridSizer;
class wxGrid;
class wxGridEvent;
class wxKeyEvent;
class wxPanel;
class wxSizeEvent;

class ScaleChooser : public wxFrame {
  public:
    // Opens on the scale `heatmap` has in force. `parent` (the main window)
    // is repainted after every "Apply".
    ScaleChooser(Heatmap* heatmap, wxWindow* parent, int id, const wxString& title);
    ~ScaleChooser() override;

    // Asks the user for a colour, starting from `start`; nothing when the
    // choice is cancelled. Defaults to the toolkit's modal colour dialog
    // (askColour); tests put their own answer here.
    using ColourChooser = std::function<std::optional<wxColour>(wxWindow* parent, const wxColour& start)>;
    ColourChooser chooseColour;
    static std::optional<wxColour> askColour(wxWindow* parent, const wxColour& start);

    const ScaleChooserModel& model() const { return model_; }

    wxPanel* buttonPanel;
    wxWindow* parentWindow;
    wxGrid* grid;
    wxComboBox* presetBox;
    wxButton* acceptButton;
    wxButton* applyButton;
    wxButton* cancelButton;
    wxButton* resetButton;
    wxFlexGridSizer* mainSizer;
    wxFlexGridSizer* buttonSizer;
    Heatmap* heatmap;

  private:
    ScaleChooserModel model_;

    // Brings the grid to the model: one row per stop and the empty final
    // row, every cell rewritten. Nothing before the model was first filled.
    void fillGrid();
    // The preset box shows the model's preset text.
    void showPreset();
    // Says why the model refused an edit (ScaleChooserModel::refusalMessage).
    void tellRefused();
    // Writes the model into the heat map and repaints; nothing while the
    // model holds no stop.
    void applyToHeatmap();

    void onAccept(wxCommandEvent& event);
    void onApply(wxCommandEvent& event);
    void onCancel(wxCommandEvent& event);
    void onReset(wxCommandEvent& event);
    void onPresetSelected(wxCommandEvent& event);
    void onCellLeftClick(wxGridEvent& event);
    void onKeyDown(wxKeyEvent& event);
    void onCellChange(wxGridEvent& event);
    void onSize(wxSizeEvent& event);
};
