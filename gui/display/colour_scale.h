#pragma once
// The heat map's colour scale: colour stops with relative lengths that turn a
// value into a colour. It needs no window, so the heat map, the scale panel,
// the colour-scale editor and the session file share it, and it is tested on
// its own.
//
// A stop is a list of doubles whose first three entries are red, green and
// blue from 0 to 1 (further entries are ignored). Length i is the extent of
// the segment from stop i to stop i + 1; the last length belongs to no
// segment but still counts in the total S. A fraction x of the range falls in
// segment i when the lengths before it sum to b and b / S < x <= (b + length
// i) / S, and its colour is interpolated linearly between the two stops.
//
// Text forms: the stops as "r,g,b" separated by ";" (session key
// "scalecolours"), the lengths separated by ";" ("scaletimes"). The default
// scale runs from yellow over red and magenta to blue.
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "rgb_colour.h"

using ColourStop = std::vector<double>;

class ColourScale {
  public:
    static constexpr const char* kDefaultColours = "1,1,0;1,0,0;1,0,1;0,0,1";
    static constexpr const char* kDefaultTimes = "1;1;1;0";

    // The stops of a "scalecolours" text: one stop per ";"-separated piece,
    // its first three ","-separated sub-pieces as the channels (missing ones
    // 0, further ones ignored). Nothing is range-checked.
    static std::vector<ColourStop> parseColours(const wxString& text);
    // The session's "scalecolours" value: each channel as storedChannelText
    // writes it, the channels of a stop joined by ",", the stops by ";".
    static std::string storedColoursText(const std::vector<ColourStop>& stops);
    // The stops of a session's "scalecolours" value: as parseColours splits
    // it, each channel read by readStoredChannel.
    static std::vector<ColourStop> readStoredColours(const wxString& text);
    // A channel as the session writes it: the shortest text in the style of
    // "%g" that readStoredChannel gives back as the very same double, so a
    // scale comes back from a session exactly and a session saved, read and
    // saved again keeps its bytes ("%#.17g" for the rare channel whose
    // shortest text would be read as a k/255 it is not).
    static std::string storedChannelText(double channel);
    // A channel of a session's text: the leading decimal number of `piece`
    // (blanks skipped), or k/255 when that number, as written, lies within
    // its precision (half a unit of its last digit) of k/255 for one k from
    // 0 to 255 and no other. So a colour the editor stored as k/255 comes
    // back as the editor showed it from a text of fewer digits than a double
    // holds (a session written with six digits among them), while a text
    // that singles out no one k ("0.5", "1") is read as written.
    static double readStoredChannel(std::string_view piece);
    // The lengths of a "scaletimes" text, one per ";"-separated piece.
    // Pieces are split as the toolkit's tokenizer splits: an empty piece
    // between two ";" counts, ";" at the end add none, a text of only ";"
    // gives one empty piece and an empty text none. Each piece reads as its leading decimal number (blanks
    // skipped), 0 when it has none.
    static std::vector<double> parseTimes(const wxString& text);
    // Whether every piece of a "scaletimes" text, as parseTimes splits it,
    // begins (blanks skipped) with a number as a box reads one
    // (leadingNumber): a length that is no number ("inf", "nan", a word,
    // nothing) is refused, not read as 0.
    static bool readableTimes(const wxString& text);
    // The rule readableColours checks, in words.
    static constexpr const char* kColourRule =
        "each colour must be three numbers from 0 to 1 separated by ','";
    // Whether every stop of a "scalecolours" text, as parseColours splits
    // it, is a colour as the colour-scale editor's RGB cells take one: at
    // least three ','-separated pieces, each of the first three beginning
    // (blanks skipped) with a number (leadingNumber) from 0 to 1, the
    // cells' 0 to 255. A stop of fewer pieces or of a piece without a
    // number is refused, not read as black, and a channel beyond the range
    // is refused, not drawn wrapped around.
    static bool readableColours(const wxString& text);
    // Pieces of `text` between `delimiter`s, as the toolkit's tokenizer
    // returns them for a delimiter that is not white space: empty pieces
    // between two delimiters count, delimiters at the end add none, and a
    // text made only of delimiters gives one empty piece (an empty text none).
    static std::vector<std::string> splitPieces(const std::string& text, char delimiter);
    static std::vector<ColourStop> defaultColourList();
    static std::vector<double> defaultTimes();

    // The longest length a stop may have.
    static constexpr double kLongestLength = 1e6;
    // The rule drawableLengths checks, in words.
    static constexpr const char* kLengthRule =
        "lengths must be numbers from 0 to 1e+06 and those of the segments must add up to more than 0";
    // Whether a scale with these lengths shows its colours: every length a
    // number from 0 to kLongestLength, and the segments' lengths (all but
    // the last) adding up to more than 0. The colour-scale editor and the
    // session file refuse other lengths.
    static bool lengthDrawable(double length);
    static bool drawableLengths(const std::vector<double>& lengths);

    // Installs a scale. False, keeping the old one, when the counts differ or
    // a stop has fewer than three channels.
    bool setColours(const std::vector<ColourStop>& stops, const std::vector<double>& lengths);

    // The colour of fraction x of the scale: white at or below -1e-6, black
    // beyond the last segment (or for x not a number, or fewer than two
    // stops). A segment of length 0 or less gives the colour of the stop
    // before it, and the fraction that ends a segment the stop it ends on.
    // Between, a channel is (p + t (q - p)) * 255 truncated. A channel is
    // kept to its low eight bits, so channels outside 0 to 1 wrap around; one
    // that is not finite is 0. A stop's own channel k/255 gives k.
    RgbColour colourAt(double x) const;

    // The colour of a raw value under the range [rangeMin, rangeMax]: white
    // for an empty or reversed range and below the range, black above it.
    RgbColour colourFor(double v, double rangeMin, double rangeMax) const;

    const std::vector<ColourStop>& colourStops() const { return stops_; }
    const std::vector<double>& stopLengths() const { return lengths_; }
    double lengthSum() const { return lengthSum_; }

  private:
    // Segment i runs from stop i to stop i + 1 over the fractions
    // (start, end]; stretch turns a fraction past start into t.
    struct Segment {
        double end;
        double start;
        double stretch;
        bool flat; // length 0 or less
    };

    std::vector<ColourStop> stops_;
    std::vector<Segment> segments_;
    std::vector<double> lengths_;
    double lengthSum_ = 0.0;
};
