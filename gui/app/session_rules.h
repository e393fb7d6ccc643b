#pragma once
// The text rules of the session file, apart from any window: the line form
// of a value, how list values are split and joined, how numbers are written
// and read back, the colour-scale texts, and when a saved population order
// may be applied to the tree in force.
//
// A value stands on one line, "<key>value</key>", written as it is but for
// its '&', written "&amp;" (escapeXmlText) so that XML tools read the file;
// the reader gives the value back unescaped, before a list is split. A
// value can hold no line end, and a list item no ";". The writer therefore
// replaces what would break the file and says so with a "WARNING: " line on
// standard output, so that reading the file back never shifts a list.
#include <string>
#include <vector>

#include "colour_scale.h"

namespace sessionrules {

// "<key>value</key>" and a line end, the value as XML text (each '&' as
// "&amp;"). Line ends inside the value become blanks, with a warning naming
// the key.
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

// printf's "%d" and "%g".
std::string intToString(int value);
std::string realToString(double value);

// The colour stops as "r,g,b" ("%g" each) joined by ";", and the lengths
// as "%g" joined by ";": the "scalecolours" and "scaletimes" values.
std::string colourStopsText(const std::vector<ColourStop>& stops);
std::string lengthsText(const std::vector<double>& lengths);

// Whether a saved population order map fits a tree of `populations`
// populations whose continents are `continents`: a permutation of
// 0..populations-1 whose first entries are exactly the continents.
bool orderFitsTree(const std::vector<int>& order, int populations, const std::vector<int>& continents);

} // namespace sessionrules
