/*
 * Indexes a newick text's ',', ')' and ':' by parenthesis depth in one pass, then tells for each
 * slice where its split comma, length and label stand. The constructor lists commas by their
 * depth, closes by the depth they bring back, and each colon with the last ')' before it. parts
 * takes the slice's depth from depthAt and queries those lists. Both the list searches and depthAt
 * go on from their previous answer.
 */
#include "newick_index.h"

#include <algorithm>

namespace {

constexpr int kNowhere = -1;

} // namespace

// ---- Marks by depth ------------------------------------------------------------

void NewickIndex::DepthLists::build(const std::vector<std::pair<int, Mark>>& entries, int depths)
{
    // A counting sort: first[d + 1] counts the marks at depth d, and the prefix sums make first[d]
    // the start of group d. Example: depths {1, 0, 1} with depths 2 give counts {0, 1, 2}, then
    // {0, 1, 3}, so group 0 is marks[0, 1) and group 1 is marks[1, 3).
    first.assign(static_cast<std::size_t>(depths) + 1, 0);
    for (const auto& entry : entries)
        ++first[static_cast<std::size_t>(entry.first) + 1];
    for (std::size_t d = 1; d < first.size(); ++d)
        first[d] += first[d - 1];
    marks.resize(entries.size());
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    // Entries come in text order, so each group keeps text order, which the binary steps of search
    // need.
    for (const auto& entry : entries)
        marks[next[static_cast<std::size_t>(entry.first)]++] = entry.second;
    cursor.assign(static_cast<std::size_t>(depths), 0);
}

NewickIndex::Mark NewickIndex::DepthLists::firstFrom(int d, int position)
{
    const std::size_t i = search(d, position);
    // An i equal to the group's size means every mark at d stands before position.
    if (i >= size(d))
        return {kNowhere, 0};
    return marks[first[static_cast<std::size_t>(d)] + i];
}

NewickIndex::Mark NewickIndex::DepthLists::lastBefore(int d, int position)
{
    const std::size_t i = search(d, position);
    if (i == 0 || i > size(d))
        return {kNowhere, 0};
    return marks[first[static_cast<std::size_t>(d)] + i - 1];
}

std::size_t NewickIndex::DepthLists::size(int d) const
{
    if (d < 0 || static_cast<std::size_t>(d) >= cursor.size())
        return 0;
    return first[static_cast<std::size_t>(d) + 1] - first[static_cast<std::size_t>(d)];
}

std::size_t NewickIndex::DepthLists::search(int d, int position)
{
    const std::size_t size = this->size(d);
    if (size == 0)
        return 0;
    const Mark* list = marks.data() + first[static_cast<std::size_t>(d)];
    std::size_t& hint = cursor[static_cast<std::size_t>(d)];
    // From the last answer in doubling steps, then by halving: a reader that
    // moves through the text in order finds each answer near the last one.
    std::size_t low = 0;     // every mark before `low` stands before position
    std::size_t high = size; // the mark at `high`, if any, does not
    std::size_t step = 1;
    // When the mark at the hint stands before position, the answer is later and the window moves
    // forward; otherwise it moves back. A hint equal to size, left by an earlier search, takes the
    // backward branch.
    if (hint < size && list[hint].position < position) {
        low = hint + 1;
        high = low;
        while (high < size && list[high].position < position) {
            low = high + 1;
            high = low + step;
            step *= 2;
        }
        high = std::min(high, size);
    } else {
        high = std::min(hint, size);
        low = high;
        while (low > 0 && list[low - 1].position >= position) {
            high = low - 1;
            low = high > step ? high - step : 0;
            step *= 2;
        }
    }
    const Mark* found = std::lower_bound(list + low, list + high, position,
                                         [](const Mark& mark, int at) { return mark.position < at; });
    hint = static_cast<std::size_t>(found - list);
    return hint;
}

// ---- The index -------------------------------------------------------------------

NewickIndex::NewickIndex(std::string_view text) : text(text)
{
    std::vector<std::pair<int, Mark>> commas;
    std::vector<std::pair<int, Mark>> closes;
    int d = 0;
    int deepest = 0;
    int lastClose = kNowhere;
    // The scan stops once a ')' has no '(' before it; d then stays negative and balanced is false.
    for (std::size_t i = 0; i < text.size() && d >= 0; ++i) {
        // colons grows only after this, so here.colons counts the ':' before i.
        const Mark here{static_cast<int>(i), static_cast<int>(colons.size())};
        switch (text[i]) {
        case '(':
            deepest = std::max(deepest, ++d);
            break;
        case ')':
            // A ')' is listed at the depth after it: in "(a,b)" the ',' is at depth 1 and the ')'
            // at depth 0.
            closes.emplace_back(--d, here);
            lastClose = here.position;
            break;
        case ',':
            commas.emplace_back(d, here);
            break;
        case ':':
            colons.push_back({here.position, lastClose});
            break;
        default:
            break;
        }
    }
    balanced = d == 0;
    if (!balanced)
        return;
    commaLists.build(commas, deepest + 1);
    closeLists.build(closes, deepest + 1);
}

NewickIndex::Slice NewickIndex::whole() const
{
    return {0, static_cast<int>(text.size()), static_cast<int>(colons.size())};
}

NewickIndex::Parts NewickIndex::parts(const Slice& slice)
{
    const int start = slice.start;
    // d is the depth before the slice's start, so the '(' at the start opens depth d + 1, where
    // the split comma stands.
    const int d = depthAt(start);
    Parts parts;

    const Mark comma = commaLists.firstFrom(d + 1, start);
    if (comma.position != kNowhere && comma.position < slice.end) {
        parts.comma = comma.position - start;
        parts.left = {start + 1, comma.position, comma.colons};
    }

    // k: the last ':' of the slice (the last before its end), or the last
    // ')' back at the slice's depth when that comes later; with the last
    // ')' up to it.
    Mark k{kNowhere, 0};
    int closeUpToK = kNowhere;
    if (slice.colonsBefore > 0) {
        // The last ':' before the slice's end is colons[colonsBefore - 1]. It counts only if it
        // lies within the slice.
        const Colon& colon = colons[static_cast<std::size_t>(slice.colonsBefore) - 1];
        if (colon.position >= start) {
            k = {colon.position, slice.colonsBefore - 1};
            closeUpToK = colon.closeBefore;
        }
    }
    const Mark close = closeLists.lastBefore(d, slice.end);
    if (close.position >= start && close.position > k.position) {
        k = close;
        closeUpToK = close.position;
    }
    // A ':' at the slice's start counts as none, as in findTopLevelChar.
    if (k.position > start)
        parts.k = k.position - start;
    parts.e = parts.k;
    if (parts.k > parts.comma && closeUpToK > start + parts.comma)
        parts.e = closeUpToK - start;

    // The right child ends one before k, or one before the slice's end when
    // there is no k.
    const Mark kEnd = parts.k > 0 ? k : Mark{slice.end, slice.colonsBefore};
    // Example for "(a,b):1" as the whole text: comma 2 gives left [1, 2), "a". k is the ':' at 5
    // with the ')' at 4 before it, so e = 4. The right slice is [3, 4), "b", with no ':' before
    // its end.
    const int rightStart = start + parts.comma + 1;
    const int rightEnd = kEnd.position - 1;
    if (parts.comma > 0 && rightEnd >= rightStart) {
        // A ':' at rightEnd lies outside the right slice but was counted in kEnd.colons, so one is
        // taken off.
        const int colonAtEnd = text[static_cast<std::size_t>(rightEnd)] == ':' ? 1 : 0;
        parts.right = {rightStart, rightEnd, kEnd.colons - colonAtEnd};
    }
    return parts;
}

int NewickIndex::depthAt(int position)
{
    // An earlier position starts the count over from the text's start; a later one counts on from
    // counted.
    if (position < counted) {
        counted = 0;
        countedDepth = 0;
    }
    for (; counted < position; ++counted) {
        const char c = text[static_cast<std::size_t>(counted)];
        if (c == '(')
            ++countedDepth;
        else if (c == ')')
            --countedDepth;
    }
    return countedDepth;
}
