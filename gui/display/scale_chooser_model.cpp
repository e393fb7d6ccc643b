/*
 * Holds the colour-scale editor's working copy: one integer RGB triple and one length per stop, in
 * two parallel vectors that every edit keeps the same size, plus the preset name to show. The grid
 * it describes has one row per stop and a final empty row through which a stop is added. cellText
 * and cellColour read the rows, while editCell, chooseColour, moveRow, deleteRow and selectPreset
 * change them and report what the window must redraw. A stop's length belongs to the segment
 * leading to the next stop, so the last length is unused; deleteRow and apply set it to 0.
 */
#include "scale_chooser_model.h"

#include "leading_number.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "colour_scale.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// %g gives six significant digits: 0.25 shows as "0.25" and 1234567 as "1.23457e+06".
std::string formatG(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The leading decimal number of a Length text (blanks skipped; nothing
// when it holds none or one beyond the range of doubles) and whether the
// whole text was that number: not empty, nothing left over, not
// underflowing to 0 or a denormal.
std::optional<double> readLength(const std::string& text, bool& clean)
{
    const std::optional<double> value = leadingNumber(text);
    const std::string_view rest = withoutLeadingBlanks(text);
    const std::size_t length = textitems::decimalPrefixLength(rest);
    clean = value && length == rest.size();
    // Below DBL_MIN covers 0 and denormals: "0.000" stays clean, while "1e-400", which underflows,
    // has a 1 before its exponent and is not clean.
    if (clean && std::fabs(*value) < DBL_MIN) {
        // Zero is clean only when every mantissa digit is zero.
        for (char c : rest.substr(0, length)) {
            if (c == 'e' || c == 'E') {
                break;
            }
            if (c >= '1' && c <= '9') {
                clean = false;
                break;
            }
        }
    }
    return value;
}

// Whether a Length text begins (blanks skipped) with a decimal number,
// within the range of doubles or not: one the rule refuses is told, while a
// text without one is only put back.
bool writtenAsNumber(const std::string& text)
{
    return textitems::decimalPrefixLength(withoutLeadingBlanks(text)) > 0;
}

int clampChannel(int value)
{
    // For example, 300 becomes 255 and -5 becomes 0.
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

} // namespace

// selectPreset tells presets apart by index: entry 0 only names hand edits, while entries 1 and 2
// load scales.
const std::array<const char*, 3> ScaleChooserModel::presetNames = {"Custom", "Simple", "High Contrast 1"};

const char* ScaleChooserModel::columnTitle(int column)
{
    switch (column) {
    case kOrderColumn:
        return "Order";
    case kLengthColumn:
        return "Length";
    case kRgbColumn:
        // The RGB and Colour titles are padded with blanks, which widens those columns when the
        // grid auto-sizes them.
        return "          RGB         ";
    case kColourColumn:
        return "         Colour       ";
    default:
        throw TextError("Colour scale grid: no column " + std::to_string(column));
    }
}

std::string ScaleChooserModel::colourToText(const Rgb& colour)
{
    return std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " + std::to_string(colour[2]);
}

std::array<unsigned char, 3> ScaleChooserModel::makeColour(const Rgb& colour)
{
    std::array<unsigned char, 3> out{};
    for (std::size_t k = 0; k < 3; ++k) {
        // Only the low eight bits are kept: 256 becomes 0, and -1, once converted to unsigned,
        // becomes 255.
        out[k] = static_cast<unsigned char>(static_cast<unsigned int>(colour[k]) & 0xFFu);
    }
    return out;
}

ScaleChooserModel::Rgb ScaleChooserModel::stopToInts(const Stop& stop)
{
    Rgb out{0, 0, 0};
    for (std::size_t k = 0; k < 3 && k < stop.size(); ++k) {
        // Stop values are scaled by 255 and truncated, so 0.5 gives 127 and 1.0 gives 255. A stop
        // with fewer than three values leaves the missing channels at 0.
        const double v = stop[k] * 255.0;
        if (!std::isfinite(v)) {
            out[k] = 0;
        } else if (v >= static_cast<double>(INT_MAX)) {
            out[k] = INT_MAX;
        } else if (v <= static_cast<double>(INT_MIN)) {
            out[k] = INT_MIN;
        } else {
            out[k] = static_cast<int>(v); // truncates toward zero
        }
    }
    return out;
}

std::optional<int> ScaleChooserModel::leadingInt(const std::string& text)
{
    return ::leadingInt(text);
}

std::optional<ScaleChooserModel::Rgb> ScaleChooserModel::rgbFromText(const std::string& text)
{
    const std::vector<std::string> pieces = ColourScale::splitPieces(text, ',');
    // Pieces after the third are ignored. Each of the first three must start with an integer,
    // which is then clamped to 0..255.
    if (pieces.size() < 3) {
        return std::nullopt;
    }
    Rgb colour{};
    for (std::size_t k = 0; k < 3; ++k) {
        const std::optional<int> channel = leadingInt(pieces[k]);
        if (!channel) {
            return std::nullopt;
        }
        colour[k] = clampChannel(*channel);
    }
    return colour;
}

std::string ScaleChooserModel::deletingLine(long long row)
{
    return " deleting " + std::to_string(row);
}

std::string ScaleChooserModel::refusalMessage()
{
    return std::string("The colour scale stays as it was: it needs at least two colours, and its ") +
           ColourScale::kLengthRule + ".";
}

void ScaleChooserModel::setScale(const std::vector<Stop>& stops, const std::vector<double>& lengths)
{
    // An empty list keeps the model as it was.
    if (stops.empty()) {
        return;
    }
    std::vector<Rgb> colours;
    colours.reserve(stops.size());
    for (const Stop& stop : stops) {
        colours.push_back(stopToInts(stop));
    }
    fillGrid(colours, lengths);
}

void ScaleChooserModel::fillGrid(const std::vector<Rgb>& colours, const std::vector<double>& lengths)
{
    // The counts are checked before anything is stored, so a mismatch leaves the model unchanged.
    if (colours.size() != lengths.size()) {
        throw TextError("Colour scale: " + std::to_string(colours.size()) + " colours but " +
                        std::to_string(lengths.size()) + " lengths");
    }
    colours_ = colours;
    lengths_ = lengths;
    filled_ = true;
}

std::string ScaleChooserModel::cellText(std::size_t row, int column) const
{
    if (row >= rowCount() || column < 0 || column >= kColumnCount) {
        throw TextError("Colour scale grid: no cell (" + std::to_string(row) + ", " + std::to_string(column) +
                        ")");
    }
    // Row colours_.size() is the empty final row, and every column of it reads as empty.
    if (row == colours_.size()) {
        return std::string();
    }
    switch (column) {
    case kOrderColumn: {
        char buffer[32];
        // Order shows the zero-based index; typing another index there moves the row.
        std::snprintf(buffer, sizeof buffer, "%u", static_cast<unsigned int>(row));
        return buffer;
    }
    case kLengthColumn:
        return formatG(lengths_[row]);
    case kRgbColumn:
        return colourToText(colours_[row]);
    default:
        return std::string();
    }
}

std::array<unsigned char, 3> ScaleChooserModel::cellColour(std::size_t row) const
{
    if (row >= rowCount()) {
        throw TextError("Colour scale grid: no row " + std::to_string(row));
    }
    if (row == colours_.size()) {
        // The final row shows white, the colour a Length typed there starts its new stop with.
        return {255, 255, 255};
    }
    return makeColour(colours_[row]);
}

bool ScaleChooserModel::clickOpensChooser(long long row, int column) const
{
    // Any column of the final row opens the chooser, and the colour chosen there becomes a new
    // stop.
    return (column == kColourColumn && isStopRow(row)) || isFinalRow(row);
}

void ScaleChooserModel::appendStop(const Rgb& colour, double length)
{
    // The former last stop gains a segment, so its unused 0 becomes 1: lengths {2, 0} with a stop
    // of length 0 appended become {2, 1, 0}.
    if (!lengths_.empty() && lengths_.back() == 0.0) {
        lengths_.back() = 1.0;
    }
    colours_.push_back(colour);
    lengths_.push_back(length);
}

bool ScaleChooserModel::chooseColour(long long row, const Rgb& colour)
{
    if (isFinalRow(row)) {
        appendStop(colour, 0.0);
    } else if (!isStopRow(row)) {
        return false;
    }
    setRowColour(static_cast<std::size_t>(row), colour);
    markCustom();
    return true;
}

void ScaleChooserModel::setRowColour(std::size_t row, const Rgb& colour)
{
    if (row >= colours_.size()) {
        throw TextError("Colour scale: no stop " + std::to_string(row));
    }
    colours_[row] = colour;
}

ScaleChooserModel::EditOutcome ScaleChooserModel::editCell(long long row, int column, const std::string& text)
{
    EditOutcome outcome;
    const bool stopRow = isStopRow(row);
    const bool finalRow = isFinalRow(row);
    // Rows that are neither a stop nor the final row, and columns outside Order to RGB, give an
    // empty outcome and change nothing.
    if ((!stopRow && !finalRow) || column < kOrderColumn || column > kRgbColumn) {
        return outcome;
    }
    markCustom();
    if (finalRow) {
        // No stop holds this row yet: a usable RGB or Length text starts one.
        outcome.rewriteCell = true;
        if (column == kRgbColumn) {
            if (const std::optional<Rgb> colour = rgbFromText(text)) {
                appendStop(*colour, 0.0);
                outcome.rebuildGrid = true;
            }
        } else if (column == kLengthColumn) {
            bool clean = false;
            const std::optional<double> length = readLength(text, clean);
            if (length && ColourScale::lengthDrawable(*length)) {
                // The stop is appended with length 0, which turns the previous last 0 into 1, and
                // then takes the typed length: {2, 0} with 3 typed becomes {2, 1, 3}.
                appendStop({255, 255, 255}, 0.0);
                lengths_.back() = *length;
                outcome.rebuildGrid = true;
            } else {
                outcome.refused = writtenAsNumber(text);
            }
        }
        return outcome;
    }
    const auto r = static_cast<std::size_t>(row);
    switch (column) {
    case kOrderColumn:
        moveRow(r, text);
        markCustom();
        outcome.rebuildGrid = true;
        break;
    case kLengthColumn: {
        bool clean = false;
        const double inForce = lengths_[r];
        const std::optional<double> typed = readLength(text, clean);
        // The typed length is stored first, so lengthsDrawable judges the scale with it in place.
        lengths_[r] = typed.value_or(inForce);
        if (!typed || !lengthsDrawable()) {
            // No number, or a length that would leave the scale without
            // colours: the length in force is put back, and a number is
            // told why.
            lengths_[r] = inForce;
            clean = false;
            outcome.refused = writtenAsNumber(text);
        }
        // Text with something after the number, such as "2abc" stored as 2, is rewritten to the
        // formatted value.
        if (!clean) {
            outcome.rewriteCell = true;
            outcome.cellText = formatG(lengths_[r]);
        }
        break;
    }
    default:
        parseRgbCell(r, text);
        // The cell is always rewritten. Unreadable text shows the colour in force again, and
        // readable text shows its formatted form, so "10,20,300" shows "10, 20, 255".
        outcome.rewriteCell = true;
        outcome.cellText = colourToText(colours_[r]);
        outcome.colourChanged = true;
        break;
    }
    return outcome;
}

bool ScaleChooserModel::parseRgbCell(std::size_t row, const std::string& text)
{
    if (row >= colours_.size()) {
        throw TextError("Colour scale: no stop " + std::to_string(row));
    }
    const std::optional<Rgb> colour = rgbFromText(text);
    if (!colour) {
        return false;
    }
    colours_[row] = *colour;
    return true;
}

void ScaleChooserModel::moveRow(std::size_t row, const std::string& orderText)
{
    const std::size_t n = colours_.size();
    if (row >= n) {
        return;
    }
    const std::optional<int> typed = leadingInt(orderText);
    if (!typed) {
        return;
    }
    // The target is clamped to 0..n-1, so 99 moves a row to the end and a negative number moves it
    // to the start.
    const std::size_t t = *typed < 0 ? 0 : std::min(static_cast<std::size_t>(*typed), n - 1);
    const bool wasLast = row == n - 1;
    // The last row carries the unused 0, so it takes 1 while it moves and the new last row gets 0
    // afterwards. Moving row 3 of a, b, c, d to 1 inserts d at 1 and erases the old copy at 4,
    // giving a, d, b, c with c's length 0.
    if (wasLast) {
        lengths_[row] = 1.0;
    }
    const Rgb colour = colours_[row];
    const double length = lengths_[row];
    colours_.insert(colours_.begin() + static_cast<std::ptrdiff_t>(t), colour);
    lengths_.insert(lengths_.begin() + static_cast<std::ptrdiff_t>(t), length);
    // Inserting before the row shifts it one place down, so its old copy sits at row + 1.
    const std::size_t old = t < row ? row + 1 : row;
    colours_.erase(colours_.begin() + static_cast<std::ptrdiff_t>(old));
    lengths_.erase(lengths_.begin() + static_cast<std::ptrdiff_t>(old));
    if (wasLast) {
        lengths_.back() = 0.0;
    }
    markCustom();
}

ScaleChooserModel::Deletion ScaleChooserModel::deleteRow(long long row)
{
    if (!isStopRow(row)) {
        return Deletion::none;
    }
    // The lengths without the row are checked first, with the new last length sent as 0; a refusal
    // changes nothing.
    std::vector<double> left = lengths_;
    left.erase(left.begin() + static_cast<std::ptrdiff_t>(row));
    if (!sentLengthsDrawable(left)) {
        return Deletion::refused;
    }
    colours_.erase(colours_.begin() + static_cast<std::ptrdiff_t>(row));
    lengths_ = std::move(left);
    // The row left last takes the unused 0: {1, 2, 0} without row 2 becomes {1, 0}.
    lengths_.back() = 0.0;
    markCustom();
    return Deletion::deleted;
}

bool ScaleChooserModel::selectPreset(const std::string& name)
{
    if (name == presetNames[1]) {
        setScale(ColourScale::defaultColourList(), ColourScale::defaultTimes());
    } else if (name == presetNames[2]) {
        setScale(ColourScale::parseColours(kHighContrastColours),
                 ColourScale::parseTimes(kHighContrastTimes));
    } else {
        // "Custom" is only shown, and an unknown name leaves the shown text as it was; in both
        // cases nothing is loaded.
        if (name == presetNames[0]) {
            presetShown_ = name;
        }
        return false;
    }
    presetShown_ = name;
    return true;
}

bool ScaleChooserModel::sentLengthsDrawable(std::vector<double> lengths)
{
    // The last length belongs to no segment: Apply sends it as 0.
    if (!lengths.empty()) {
        // lengths is a copy, so the caller's vector keeps its last entry.
        lengths.back() = 0.0;
    }
    return ColourScale::drawableLengths(lengths);
}

bool ScaleChooserModel::lengthsDrawable() const
{
    for (double length : lengths_) {
        // Each length, the unused last one included, must pass lengthDrawable on its own.
        if (!ColourScale::lengthDrawable(length)) {
            return false;
        }
    }
    // Without a segment yet there is no sum to check.
    return lengths_.size() < 2 || sentLengthsDrawable(lengths_);
}

std::optional<ScaleChooserModel::Applied> ScaleChooserModel::apply()
{
    if (colours_.size() < 2 || !lengthsDrawable()) {
        return std::nullopt;
    }
    Applied applied;
    applied.stops.reserve(colours_.size());
    for (const Rgb& colour : colours_) {
        // Channels become fractions of 255, so 51 gives 0.2.
        applied.stops.push_back({colour[0] / 255.0, colour[1] / 255.0, colour[2] / 255.0});
    }
    // The stored last length is zeroed as well, so the model matches what the heat map receives.
    lengths_.back() = 0.0;
    applied.lengths = lengths_;
    return applied;
}
