/*
 * Implements the window-free text rules: a scan that cuts a text at its first '<' or line end, the
 * storability checks built on that scan, the refusal messages, number stripping and the
 * population-name guess that relies on it, the label table, and the search of the population order
 * map. Each function reads only its arguments and the constant set of number characters.
 */
#include "name_rules.h"

#include <algorithm>

#include "text_items.h"

namespace {

const wxString kNumberChars = "0123456789.-";

} // namespace

// Stops at the first '<', '\n' or '\r', so "ab<c" gives "ab" and "ab" gives all of it.
wxString storablePart(const wxString& text)
{
    wxString part;
    for (const wxUniChar c : text) {
        if (c == '<' || c == '\n' || c == '\r') {
            break;
        }
        part += c;
    }
    return part;
}

bool isStorableText(const wxString& text)
{
    // Storable exactly when the scan ran to the end, since any cut makes the part shorter; the
    // empty text is storable.
    return storablePart(text).length() == text.length();
}

bool isStorableName(const wxString& name)
{
    return isStorableText(name) && name.Find(';') == wxNOT_FOUND &&
           std::none_of(name.begin(), name.end(), [](const wxUniChar c) {
               // Only ASCII characters are narrowed to char for the control check, so narrowing
               // never drops bits of a wider code point.
               return c.IsAscii() && textitems::isControlChar(static_cast<char>(c.GetValue()));
           });
}

std::vector<int> unstorableNames(const std::vector<wxString>& names)
{
    std::vector<int> rows;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!isStorableName(names[i])) {
            rows.push_back(static_cast<int>(i));
        }
    }
    return rows;
}

wxString unstorableNamesMessage(const std::vector<int>& rows, const wxString& what)
{
    // A whole data set of rows would make a box taller than the screen: the
    // first rows stand for the rest.
    constexpr std::size_t kListed = 20;
    wxString list;
    // Positions are shown counted from 1: rows {0, 4, 7} read "1, 5, 8", and with 25 rows the
    // first 20 are listed, followed by " and 5 more".
    for (std::size_t i = 0; i < rows.size() && i < kListed; ++i) {
        list += (list.empty() ? "" : ", ") + wxString::Format("%d", rows[i] + 1);
    }
    if (rows.size() > kListed) {
        list += wxString::Format(" and %d more", static_cast<int>(rows.size() - kListed));
    }
    return what +
           " cannot hold ';', '<', line breaks or other control characters. Nothing was changed; please edit "
           "row(s) " +
           list + ".";
}

wxString unstorableTextMessage(const wxString& what)
{
    return what + " cannot hold '<' or line breaks. Nothing was changed; please edit it.";
}

wxString withoutNumbers(const wxString& text)
{
    wxString kept;
    for (const wxUniChar c : text) {
        // Each character is looked up in the number set, so "Pop1-2.b" keeps "Popb".
        if (kNumberChars.Find(c) == wxNOT_FOUND) {
            kept += c;
        }
    }
    return kept;
}

wxString guessPopName(const wxString& members)
{
    const wxString text = withoutNumbers(members);
    std::vector<wxString> tokens;
    wxString token;
    bool open = false; // characters (or nothing) seen since the last comma
    // "A1,A2,B3" becomes "A,A,B", which gives the tokens A, A, B and the result "A,B". "A1," gives
    // only "A", because a trailing comma leaves nothing open, while ",A" keeps an empty first
    // token and gives ",A".
    for (const wxUniChar c : text) {
        if (c == ',') {
            tokens.push_back(token);
            token.clear();
            open = false;
        } else {
            token += c;
            open = true;
        }
    }
    if (open) {
        tokens.push_back(token);
    }
    std::vector<wxString> kept;
    for (const wxString& t : tokens) {
        // Linear search over the tokens kept so far, so the first appearance decides the order.
        if (std::find(kept.begin(), kept.end(), t) == kept.end()) {
            kept.push_back(t);
        }
    }
    wxString joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        joined += (i == 0 ? "" : ",") + kept[i];
    }
    return joined;
}

LabelTable makeLabelTable(const std::vector<wxString>& rowLabels)
{
    LabelTable table;
    table.index.reserve(rowLabels.size());
    for (const wxString& text : rowLabels) {
        // For the labels "x", "y", "x" the table holds labels {x, y} and index {0, 1, 0}: a
        // repeated text reuses the position the search found.
        const auto at = std::find(table.labels.begin(), table.labels.end(), text);
        if (at != table.labels.end()) {
            table.index.push_back(static_cast<int>(at - table.labels.begin()));
        } else {
            table.index.push_back(static_cast<int>(table.labels.size()));
            table.labels.push_back(text);
        }
    }
    return table;
}

int positionNaming(int pop, const std::vector<int>& poporder, std::size_t popCount)
{
    if (pop < 0 || static_cast<std::size_t>(pop) >= popCount) {
        return -1;
    }
    // Only positions below both the map's size and popCount are searched.
    const std::size_t limit = std::min(poporder.size(), popCount);
    for (std::size_t r = 0; r < limit; ++r) {
        if (poporder[r] == pop) {
            return static_cast<int>(r);
        }
    }
    // A miss names the population only from a position beyond the map, which is the population's
    // own number. With map {1, 0} and popCount 3, pop 0 is found at 1 and pop 2 gives 2. A pop
    // below the map's size that is not found gives -1.
    return static_cast<std::size_t>(pop) >= poporder.size() ? pop : -1;
}
