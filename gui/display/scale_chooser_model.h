#pragma once
// What the colour-scale editor edits, without its window: the stops as
// integer red, green and blue (normally 0 to 255) with their relative
// lengths, the texts its four-column grid shows for them, and the rules for
// editing a cell, moving and deleting a stop, the presets and what "Apply"
// hands to the heat map. The window keeps one of these, rebuilds its grid
// from it after every structural change and rewrites a single row after a
// cell edit.
//
// The grid has one row per stop and an empty final row for adding a stop;
// before any stop was ever loaded it has no row at all. Columns: "Order"
// (the row's index), "Length", "RGB" (the three ints joined by ", ") and
// "Colour" (no text, the stop's colour as background, white on the final
// row). The last stop's length is carried along but belongs to no segment;
// "Apply" sends it as 0.
//
// The stops follow the rule a scale needs to show its colours: at least two
// colours, every length a number from 0 to ColourScale::kLongestLength, and
// the lengths of the segments (every stop but the last) adding up to more
// than 0. An edit that would break it (a typed length, a Delete) is refused
// where it is made, the scale left as it was, and the window says why with
// refusalMessage(); so what the editor shows can always be applied.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class ScaleChooserModel {
  public:
    using Rgb = std::array<int, 3>;
    using Stop = std::vector<double>; // channels from 0 to 1, as the heat map holds them

    enum Column { kOrderColumn = 0, kLengthColumn = 1, kRgbColumn = 2, kColourColumn = 3, kColumnCount = 4 };

    // The preset box's choices, in this order: "Custom", "Simple",
    // "High Contrast 1".
    static const std::array<const char*, 3> presetNames;
    static constexpr const char* kHighContrastColours =
        "1,1,1;1,0.921569,0.411765;0.823529,0.784314,0;1,0.521569,0;1,0,0;1,0,1;0.47451,0,1;0,0,1;"
        "0.00784314,0,0.556863;0.227451,0.227451,0.227451;0,0,0";
    static constexpr const char* kHighContrastTimes = "0.1;0.1;0.1;0.1;0.1;1;1;1;1;1;0";

    // The column titles, blanks included.
    static const char* columnTitle(int column);

    // The three ints joined by ", " ("255, 128, 0").
    static std::string colourToText(const Rgb& colour);
    // The colour a cell shows for a stop: the low eight bits of each int.
    static std::array<unsigned char, 3> makeColour(const Rgb& colour);
    // A heat-map stop as ints: each of the first three channels times 255,
    // truncated toward zero (a missing channel is 0). A channel that is not
    // finite gives 0, and one beyond the int range the nearest int.
    static Rgb stopToInts(const Stop& stop);
    // The leading integer of a cell text: blanks skipped, one sign allowed,
    // nothing without a digit; saturated at the int range.
    static std::optional<int> leadingInt(const std::string& text);
    // The colour of an RGB text: split at "," (empty pieces between commas
    // count, those after the last non-empty piece do not), each of the first
    // three pieces read with leadingInt and kept to 0 ... 255. Nothing for
    // fewer than three pieces or a piece among them that holds no number.
    static std::optional<Rgb> rgbFromText(const std::string& text);
    // The line written to standard output when Delete is pressed on `row`.
    static std::string deletingLine(long long row);
    // The caption and text of the box that tells an edit was refused
    // because it would break the rule the lengths follow (see above).
    static constexpr const char* kRefusalCaption = "Change refused";
    static std::string refusalMessage();

    // Loads a heat-map scale: nothing happens for an empty stop list (the
    // model keeps what it has), otherwise the stops become ints and the
    // model is filled with them and `lengths`. Reset and the presets use
    // this.
    void setScale(const std::vector<Stop>& stops, const std::vector<double>& lengths);
    // Replaces the model; the grid then has stopCount() + 1 rows. The two
    // lists must have the same count (throws TextError otherwise).
    void fillGrid(const std::vector<Rgb>& colours, const std::vector<double>& lengths);

    const std::vector<Rgb>& colours() const { return colours_; }
    const std::vector<double>& lengths() const { return lengths_; }
    std::size_t stopCount() const { return colours_.size(); }
    // stopCount() + 1 once the model was filled, 0 before.
    std::size_t rowCount() const { return filled_ ? colours_.size() + 1 : 0; }
    bool isFinalRow(long long row) const { return filled_ && row == static_cast<long long>(colours_.size()); }

    // The text of a cell after a rebuild: "%u" of the row, "%g" of the
    // length, the colour text, and nothing in the Colour column or on the
    // final row. Throws TextError for a row or column outside the grid.
    std::string cellText(std::size_t row, int column) const;
    // The Colour cell's background: the stop's colour, white on the final row.
    std::array<unsigned char, 3> cellColour(std::size_t row) const;

    // Whether a left click opens the colour chooser: the Colour column of a
    // stop's row, or anywhere in the final row. Other clicks go to the grid.
    bool clickOpensChooser(long long row, int column) const;
    // The colour chosen for `row` was confirmed. On the final row a new stop
    // of length 0 is appended first, and a last stop of length exactly 0
    // before it gets length 1. False (nothing changes) for a row that is
    // neither a stop's nor the final one. The grid is then rebuilt.
    bool chooseColour(long long row, const Rgb& colour);
    // Entry `row` of the colours := `colour` (a stop's row only).
    void setRowColour(std::size_t row, const Rgb& colour);

    // What the window does with the edited cell afterwards.
    struct EditOutcome {
        bool rebuildGrid = false;   // the stops changed order or count
        bool rewriteCell = false;   // the cell shows `cellText` instead of what was typed
        std::string cellText;       // the edited cell's new text when rewriteCell
        bool colourChanged = false; // the row's Colour cell takes the new colour
        bool refused = false;       // a length that breaks the rule: the window shows refusalMessage()
    };
    // The user typed `text` into cell (row, column). On a stop's row: Order
    // moves the stop (moveRow), Length stores the text's leading decimal
    // number and rewrites the cell with "%g" of it unless the whole text was
    // a clean number in the range of doubles; a text that holds no number
    // is put back silently, and a number that is not a length from 0 to
    // ColourScale::kLongestLength (one beyond the range of doubles too), or
    // one that leaves the segments without length, is refused (`refused`)
    // and the length in force put back. RGB
    // goes to parseRgbCell. On the final row there is no stop yet: an RGB
    // text of a colour (rgbFromText) adds a stop of that colour and a Length
    // text (of a length from 0 to ColourScale::kLongestLength) a white stop
    // of that length, each as a confirmed colour on the final row does; an
    // Order text or any other text adds nothing and the cell is emptied, a
    // number beyond that range refused (`refused`). Rows outside the grid
    // and the Colour column change nothing.
    EditOutcome editCell(long long row, int column, const std::string& text);

    // An RGB text for a stop's row: the colour rgbFromText reads becomes
    // the row's colour (true); a text that gives none leaves the colour as
    // it was (false). Either way the cell then shows colourToText of the
    // row's colour.
    bool parseRgbCell(std::size_t row, const std::string& text);
    // The Order cell of stop `row` was given `orderText`: t := its leading
    // int kept to 0 ... n - 1 (a text without one moves nothing); a copy of the stop is inserted in front of
    // position t and the stop removed from its old place. Moving up lands
    // on t, moving down on t - 1. A last stop moved away takes length 1 and
    // the new last stop length 0. Nothing for a row that holds no stop.
    void moveRow(std::size_t row, const std::string& orderText);
    // What Delete did on a row.
    enum class Deletion {
        none,    // the final row or a row outside the grid: no stop to remove
        deleted, // the stop is gone
        refused, // the scale without it would break the rule: it stays, and
                 // the window shows refusalMessage()
    };
    // Removes stop `row` and sets the last remaining length to 0, unless the
    // stops left would break the rule lengths follow: fewer than two, or
    // segments whose lengths add up to 0 (refused, nothing changes). Only
    // rows 0 ... n - 1 act.
    Deletion deleteRow(long long row);

    // A preset box choice: "Simple" loads the default scale and
    // "High Contrast 1" its own one (true); "Custom" and anything else
    // change nothing (false).
    bool selectPreset(const std::string& name);
    // The preset box's text: the last preset chosen until the next edit,
    // then "Custom".
    const std::string& presetShown() const { return presetShown_; }

    // What "Apply" and "Accept" write into the heat map: each colour's
    // channels divided by 255, and the lengths with the last one set to 0
    // (in the model too; the grid keeps its text until its next rebuild).
    // Nothing for fewer than two stops or lengths that would draw no colour
    // (ColourScale::drawableLengths).
    struct Applied {
        std::vector<Stop> stops;
        std::vector<double> lengths;
    };
    std::optional<Applied> apply();

  private:
    // Whether `lengths`, as Apply sends them (the last one 0), draw a scale
    // (ColourScale::drawableLengths): the rule itself.
    static bool sentLengthsDrawable(std::vector<double> lengths);
    // Every length drawable and, with two stops or more, the lengths as
    // Apply sends them (sentLengthsDrawable).
    bool lengthsDrawable() const;
    bool isStopRow(long long row) const { return row >= 0 && row < static_cast<long long>(colours_.size()); }
    void appendStop(const Rgb& colour, double length);
    void markCustom() { presetShown_ = presetNames[0]; }

    std::vector<Rgb> colours_;
    std::vector<double> lengths_;
    bool filled_ = false;
    std::string presetShown_ = "Custom";
};
