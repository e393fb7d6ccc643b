#pragma once
// The text rules of the names and classification editors, apart from any
// window: which names can be stored, the number-free part of a name that
// "Guess" proposes, the population name guessed from its members, the
// distinct labels of a classification, and where a renamed population
// stands in the population order map.
#include <cstddef>
#include <vector>

#include <wx/string.h>

// Whether `text` can be stored as a value of the session file: it holds no
// '<' (the start of a tag) and no line end. Every text a user types that a
// session keeps follows this rule.
bool isStorableText(const wxString& text);

// The part of `text` before its first character that a storable text
// cannot hold; all of it when it is storable.
wxString storablePart(const wxString& text);

// Whether `name` can be stored as an item of the session file's name lists
// (of individuals, populations, classification labels): a storable text
// that holds no ';' (the item separator) and, as no name the data reader
// takes does, no control character (textitems::isControlChar). The editors
// take a name by it, and the session's reader each name of its lists.
bool isStorableName(const wxString& name);

// The positions (0-based) of the names that cannot be stored, in order.
std::vector<int> unstorableNames(const std::vector<wxString>& names);

// The message that refuses the names at `rows` (0-based positions, shown
// counted from 1): the first twenty rows, then how many more there are.
// `what` names the texts ("Names", "Labels").
wxString unstorableNamesMessage(const std::vector<int>& rows, const wxString& what = "Names");

// The message that refuses a single text that is not storable; `what` names
// it ("The scale format").
wxString unstorableTextMessage(const wxString& what);

// `text` without the characters "0123456789.-", the others kept in order.
wxString withoutNumbers(const wxString& text);

// The population name guessed from its members' names joined by ",": the
// number-free text split at each ',' (an empty token before a comma counts,
// trailing commas give none), each distinct token kept once in the order of
// its first appearance, joined by ",".
wxString guessPopName(const wxString& members);

// Distinct labels of a classification: `labels` holds the texts in the
// order of their first appearance, `index` for each row the position of its
// text in `labels`.
struct LabelTable {
    std::vector<wxString> labels;
    std::vector<int> index;
};
LabelTable makeLabelTable(const std::vector<wxString>& rowLabels);

// The position of the population order map `poporder` at which population
// `pop` stands, as the document's renaming reads the map: a position within
// the map names the population stored there, a position beyond it the
// population of that number. -1 when `pop` is no population below
// `popCount` or no position below `popCount` names it.
int positionNaming(int pop, const std::vector<int>& poporder, std::size_t popCount);
