#pragma once
// The text rules of the names and classification editors, apart from any
// window: which names can be stored, the number-free part of a name that
// "Guess" proposes, the population name guessed from its members, the
// distinct labels of a classification, and where a renamed population
// stands in the population order map.
#include <cstddef>
#include <vector>

#include <wx/string.h>

// Whether `name` can be stored as an item of the session file's name lists:
// it holds no ';' (the item separator), no '<' (the start of a tag) and no
// line end.
bool isStorableName(const wxString& name);

// The positions (0-based) of the names that cannot be stored, in order.
std::vector<int> unstorableNames(const std::vector<wxString>& names);

// The message that refuses the names at `rows` (0-based positions, shown
// counted from 1): the first twenty rows, then how many more there are.
wxString unstorableNamesMessage(const std::vector<int>& rows);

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
