#pragma once
// The text rules of the session file, apart from any window: the line form
// of a value, how list values are split and joined, how numbers are written
// and read back, the colour-scale texts, and when a saved population order
// may be applied to the tree in force.
//
// A value stands on one line, "<key>value</key>", written as it is but for
// its '&', '<' and '>', written "&amp;", "&lt;" and "&gt;" (escapeXmlText)
// so that XML tools read the file and no value ends before its own end;
// the reader gives the value back unescaped, before a list is split. A
// value can hold no line end, and a list item no ";". The writer therefore
// replaces what would break the file and says so with a "WARNING: " line on
// standard output, so that reading the file back never shifts a list.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "colour_scale.h"

class TagFileReader;
namespace sidepanel {
struct Option;
}

namespace sessionrules {

// "<key>value</key>" and a line end, the value as XML text (each '&', '<'
// and '>' as "&amp;", "&lt;" and "&gt;"). Line ends inside the value become
// blanks, with a warning naming the key.
std::string tagLine(const std::string& key, const std::string& value);

// How the line of a value, from its "<key>" on, is formed: `whole` when
// the value ends at the first "</key>" and only blanks follow it, `cut`
// when more text follows that "</key>" (a value that held the closing tag
// itself), `unclosed` without any "</key>". The value read is the text up
// to the first "</key>", or to the end of the line.
enum class TagLineForm { whole, cut, unclosed };
TagLineForm tagLineForm(const std::string& line, const std::string& key);

// The warning line for a value whose line is not whole: it names the key
// and says how much of the value is read. Empty for a whole line.
std::string tagLineWarning(const std::string& key, TagLineForm form);

// Whether `line` ends the block of keys it follows: the closing line of a
// data-set block or of the display options, the opening line of another
// block (a data-set block, the display options, the stored state and
// tree), or the closing line of the file. A block cut short, or one whose
// closing line was lost, ends there too, so no key is ever taken from the
// block after it.
bool endsBlock(const std::string& line);

// The line of `key` in the block whose opening line the reader found at
// `block`: the first line after it, before the line that ends the block,
// that holds "<key>" at its first '<'. Nothing when the block has no such
// line, or when there is no block (`block` negative): a key missing from
// one data set's block is never taken from the other's. The reader is left
// good at `block` (where it stood, without a block).
std::optional<std::string> lineInBlock(TagFileReader& reader, const std::string& key, long long block);

// What a load says of a file that holds no session (no "<kvgui_settings>"
// line), in its console line and its box.
std::string notSessionFileLine(const std::string& path);

// What a load says of a file that exists but cannot be opened or read
// (a folder, a file the user may not read), `why` saying what stands in
// the way.
std::string unreadableFileLine(const std::string& path, const std::string& why);

// How the first data-set block of a session stands: whole (a "<values>"
// line and, after it, a "</values>" line), missing (no "<values>" line) or
// unclosed (no "</values>" line after it: the file was cut short inside
// it).
enum class FirstBlock { whole, missing, unclosed };
// The first block at or after where the reader stands; the reader is left
// good where it stood.
FirstBlock firstBlockOf(TagFileReader& reader);
// What a load says of a session whose first block is missing or unclosed.
std::string cutShortSessionLine(const std::string& path, FirstBlock block);

// The items of a list value, split at ";" from the left: an empty item
// between two ";" counts, a ";" at the very end adds none, an empty text
// has no items.
std::vector<std::string> splitList(const std::string& text);

// The items of a list of names (of rows, populations, classification
// labels), where an empty name is a name: as splitList, but a ";" at the
// very end ends an empty last item, so that every list of names that
// joinList writes reads back item for item (save, load, save gives the
// same bytes). The one list it cannot tell from none is a single empty
// name, written as an empty text.
std::vector<std::string> splitNameList(const std::string& text);

// The items joined by ";". A ";" inside an item becomes "," with a warning
// naming the key and the item.
std::string joinList(const std::vector<std::string>& items, const std::string& key);

// The leading integer of a text: blanks, one sign, then decimal digits up
// to the first other character; 0 without digits; clamped to the int range.
int toInt(const std::string& text);

// The leading decimal number of a text ([sign] digits [. digits]
// [e|E [sign] digits]); 0 without one.
double toReal(const std::string& text);

// A flag (a tick, a switch, a label shown or hidden): 0 or 1 by the
// leading-integer reading; nothing for any other text, "yes" and "2"
// among them.
std::optional<bool> readFlag(const std::string& text);

// A classification index of a row: -1 (no label) or the index of one of
// `labels` labels; nothing for any other text.
std::optional<int> readLabelIndex(const std::string& text, std::size_t labels);

// Refuses the value `text` of `key` as an unreadable key: prints
// "key=text: why" on standard output and throws TextError
// "Invalid key read", which the key's guard prints as the second line.
[[noreturn]] void refuse(const std::string& key, const std::string& text, const std::string& why);

// The flag `text` of `key`; any other text is refused.
bool flagOf(const std::string& key, const std::string& text);

// Refuses a value of a side-panel option that its control would refuse: a
// tick anything but 0 or 1, a number box a text without a number or a
// value outside its range, a scale bound a text without a number (any
// number is a bound; a negative one means automatic). The scale format
// takes any text here.
void checkOptionValue(const sidepanel::Option& option, const std::string& text);

// printf's "%d" and "%g".
std::string intToString(int value);
std::string realToString(double value);

// The colour stops as "r,g,b" joined by ";", each channel written so that
// the session reads it back as the same double
// (ColourScale::storedColoursText), and the lengths as "%g" joined by ";":
// the "scalecolours" and "scaletimes" values.
std::string colourStopsText(const std::vector<ColourStop>& stops);
std::string lengthsText(const std::vector<double>& lengths);

// How the rows a session's per-row lists were saved over ("indnames",
// "classificationindex", "classificationcolours") lie in the data read.
// The session keeps the data's own row names ("copynames") beside those
// lists, so each entry goes back to its individual wherever its row stands
// now; without them (a session written before they were kept) the lists
// can only be taken row by row.
struct RowPairing {
    enum class Fit {
        paired,       // rowOf says where each saved row lies
        countDiffers, // the session was saved over `savedRows` rows
        nameMissing,  // the data have no row of the saved own name `name`
        nameRepeated, // the session gives the own name `name` to `given` rows, the data to `held`
        rowsMoved,    // saved row `row` is named `name`, the own name of another row
    };
    Fit fit = Fit::paired;
    std::vector<int> rowOf; // paired: the data row of each saved row
    std::size_t savedRows = 0;
    std::string name;
    std::size_t row = 0;
    std::size_t given = 0;
    std::size_t held = 0;
};

// Pairs the saved rows with the data's rows. `savedOwn` holds the own names
// the session kept (nothing for a session without them), `savedNames` its
// row names ("indnames"), `own` the data's own names in row order. With
// own names, the saved rows pair with the rows of the same names, and own
// names that are not exactly the data's (a row added, removed or renamed)
// do not fit. Without them, saved row i is row i, unless the saved name of
// a row is the own name of another row of the data: then the rows have
// moved and nothing fits. A single empty name is written as an empty text.
RowPairing pairRows(const std::optional<std::vector<std::string>>& savedOwn,
                    const std::vector<std::string>& savedNames, const std::vector<std::string>& own);

// Whether a saved population order map fits a tree of `populations`
// populations whose continents are `continents`: a permutation of
// 0..populations-1 whose first entries are exactly the continents.
bool orderFitsTree(const std::vector<int>& order, int populations, const std::vector<int>& continents);

} // namespace sessionrules
