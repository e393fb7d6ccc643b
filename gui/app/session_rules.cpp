/*
 * Implements the session file's text rules: writing and checking single value lines, finding a key
 * inside one block through a TagFileReader, building the load's message lines, splitting and
 * joining list values, reading and refusing numbers and flags, and pairing saved rows with the
 * data's rows. The functions that read ahead with the reader clear its state and move it back to
 * where they started, so one lookup never shifts the next. Numbers are read and written through
 * the sidepanel functions, so a session value and a side-panel box take the same text the same
 * way. A refused value prints the key and its text, then throws TextError.
 */
#include "session_rules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <unordered_map>

#include "file_text_rules.h"
#include "main_window_ids.h"
#include "population_order.h"
#include "row_match.h"
#include "side_panel_options.h"
#include "side_panel_rules.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"

namespace sessionrules {

std::string tagLine(const std::string& key, const std::string& value)
{
    // The value is copied so the caller's text is untouched. The search lets the warning appear
    // only when a line end exists: "a\r\nb" is saved as "a  b" (two blanks) with one warning.
    std::string text = value;
    if (text.find_first_of("\r\n") != std::string::npos) {
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::cout << "WARNING: line ends in the value of " << key << " are saved as blanks" << std::endl;
    }
    // Line ends are replaced before escaping, so the result is always a single line.
    return "<" + key + ">" + escapeXmlText(text) + "</" + key + ">\n";
}

TagLineForm tagLineForm(const std::string& line, const std::string& key)
{
    const std::string open = "<" + key + ">";
    const std::string close = "</" + key + ">";
    const std::size_t openAt = line.find(open);
    // Without "<key>", the search for "</key>" starts at the line's beginning. Otherwise it starts
    // after the opening tag, so a "</key>" before it is ignored.
    const std::size_t start = openAt == std::string::npos ? 0 : openAt + open.size();
    const std::size_t closeAt = line.find(close, start);
    if (closeAt == std::string::npos) {
        return TagLineForm::unclosed;
    }
    // For key k, "<k>a</k>b</k>" finds 'b' after the first "</k>" and is cut; "<k>a</k> \t" is
    // whole.
    const std::size_t rest = line.find_first_not_of(" \t", closeAt + close.size());
    return rest == std::string::npos ? TagLineForm::whole : TagLineForm::cut;
}

std::string tagLineWarning(const std::string& key, TagLineForm form)
{
    switch (form) {
    case TagLineForm::cut:
        return "WARNING: the value of " + key + " in the session file is not well formed; only the text " +
               "before its first \"</" + key + ">\" is read";
    case TagLineForm::unclosed:
        return "WARNING: the value of " + key + " in the session file has no \"</" + key +
               ">\"; the rest of its line is read";
    case TagLineForm::whole:
        break;
    }
    return std::string();
}

namespace {

// Whether `line`, from its first '<' on, begins with `tag` (as the reader
// finds a tag).
bool beginsWithTag(const std::string& line, const char* tag)
{
    // Only the first '<' is checked. Leading blanks are allowed, but a tag further along the line
    // is not found: "  <values>" matches "<values>", "x<a><values>" does not.
    const std::size_t first = line.find('<');
    return first != std::string::npos && line.compare(first, std::char_traits<char>::length(tag), tag) == 0;
}

} // namespace

bool endsBlock(const std::string& line)
{
    // Opening tags are listed as well as closing ones, so a block whose closing line was lost
    // still ends at the next block.
    static const char* const kBoundaries[] = {"</values>", "</values2>", "</settings>", "<values>",
                                              "<values2>", "<settings>", "<Iteration>", "</kvgui_settings>"};
    return std::any_of(std::begin(kBoundaries), std::end(kBoundaries),
                       [&line](const char* tag) { return beginsWithTag(line, tag); });
}

std::optional<std::string> lineInBlock(TagFileReader& reader, const std::string& key, long long block)
{
    // With no block, nothing is read and the reader is not moved.
    if (block < 0) {
        return std::nullopt;
    }
    const std::string open = "<" + key + ">";
    // Any end or failure state left by an earlier read is cleared first, so the move and the reads
    // start good.
    reader.clearState();
    reader.moveTo(block);
    reader.readLine(); // the block's own opening line
    std::optional<std::string> found;
    while (reader.good()) {
        // A key on the last line without a line end is read like any other.
        const std::string line = reader.readLine();
        // The key is tested before endsBlock, so a line that matches both is taken as the key.
        if (beginsWithTag(line, open.c_str())) {
            found = line;
            break;
        }
        if (endsBlock(line)) {
            break;
        }
    }
    // The reader is put back at the block, so the next key can be looked up in any order.
    reader.clearState();
    reader.moveTo(block);
    return found;
}

std::string notSessionFileLine(const std::string& path)
{
    return "The file " + path +
           " is not a session file: it has no <kvgui_settings> line. Nothing was loaded " + "from it.";
}

std::string unreadableFileLine(const std::string& path, const std::string& why)
{
    return "The file " + path + " could not be read: " + why + ". Nothing was loaded from it.";
}

FirstBlock firstBlockOf(TagFileReader& reader)
{
    const long long here = reader.position();
    FirstBlock block = FirstBlock::missing;
    // The closing tag is searched for only once an opening tag has been found, so a file with
    // neither is missing, not unclosed.
    if (reader.findTag("<values>") >= 0) {
        block = reader.findTag("</values>") >= 0 ? FirstBlock::whole : FirstBlock::unclosed;
    }
    reader.clearState();
    reader.moveTo(here);
    return block;
}

std::string cutShortSessionLine(const std::string& path, FirstBlock block)
{
    const std::string why =
        block == FirstBlock::missing ? "it has no <values> line" : "its <values> block has no </values> line";
    return "The session file " + path + " is cut short: " + why + ". Nothing was loaded from it.";
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // "a;;b" gives "a", "", "b". "a;" gives only "a", because the loop stops once start reaches
    // the end. "" gives no items.
    while (start < text.size()) {
        const std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<std::string> splitNameList(const std::string& text)
{
    std::vector<std::string> items = splitList(text);
    // "a;" gives "a", "". ";" gives "", "". "" stays empty, which is why a single empty name
    // cannot be told from none.
    if (!text.empty() && text.back() == ';') {
        items.emplace_back();
    }
    return items;
}

std::string joinList(const std::vector<std::string>& items, const std::string& key)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        // Only the copy is changed, so the warning can show both forms: "x;y" is saved as "x,y".
        if (item.find(';') != std::string::npos) {
            std::replace(item.begin(), item.end(), ';', ',');
            std::cout << "WARNING: item " << i << " of " << key << " (\"" << items[i]
                      << "\") holds ';', saved as \"" << item << "\"" << std::endl;
        }
        // A separator goes only between items, so one item has no ';' and an empty list gives "".
        if (i > 0) {
            text += ';';
        }
        text += item;
    }
    return text;
}

int toInt(const std::string& text)
{
    return sidepanel::readInt(text);
}

double toReal(const std::string& text)
{
    return sidepanel::readNumber(text);
}

std::optional<bool> readFlag(const std::string& text)
{
    const std::optional<int> value = sidepanel::acceptInt(text, 0, 1);
    if (!value)
        return std::nullopt;
    return *value == 1;
}

std::optional<int> readLabelIndex(const std::string& text, std::size_t labels)
{
    // With 3 labels, -1 to 2 are accepted. With 0 labels, highest is -1, so only -1 passes.
    const int highest = static_cast<int>(std::min<std::size_t>(labels, INT_MAX)) - 1;
    return sidepanel::acceptInt(text, -1, highest);
}

void refuse(const std::string& key, const std::string& text, const std::string& why)
{
    std::cout << key << "=" << textitems::printable(text) << ": " << why << std::endl;
    throw TextError("Invalid " + key + " read");
}

bool flagOf(const std::string& key, const std::string& text)
{
    const std::optional<bool> flag = readFlag(text);
    if (!flag)
        refuse(key, text, "not 0 or 1");
    return *flag;
}

void checkOptionValue(const sidepanel::Option& option, const std::string& text)
{
    // The flag itself is discarded; only its refusal matters here.
    if (sidepanel::isTick(option)) {
        flagOf(option.key, text);
        return;
    }
    // Scale ends skip the range check below, since any number, negative included, is a valid end.
    if (option.id == mainids::kScaleMin || option.id == mainids::kScaleMax) {
        // Any number sets an end (a negative one means no limit), as the
        // box takes it; a text without one the box puts back.
        if (!sidepanel::acceptScaleBound(text))
            refuse(option.key, text, "not a number");
        return;
    }
    // Other kinds, such as the scale format, pass without a check.
    if ((option.kind == sidepanel::Kind::intBox || option.kind == sidepanel::Kind::numberBox) &&
        !sidepanel::acceptValue(option, text))
        refuse(option.key, text, "not a value " + sidepanel::rangeText(option));
}

std::string intToString(int value)
{
    return sidepanel::formatInt(value);
}

std::string realToString(double value)
{
    return sidepanel::formatNumber(value);
}

std::string colourStopsText(const std::vector<ColourStop>& stops)
{
    return ColourScale::storedColoursText(stops);
}

std::string lengthsText(const std::vector<double>& lengths)
{
    std::string text;
    // {1, 0.5, 2} gives "1;0.5;2".
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += realToString(lengths[i]);
    }
    return text;
}

RowPairing pairRows(const std::optional<std::vector<std::string>>& savedOwn,
                    const std::vector<std::string>& savedNames, const std::vector<std::string>& own)
{
    RowPairing pairing;
    if (!savedOwn) {
        // Without own names, the pairing starts as identity: saved row i is data row i.
        for (std::size_t i = 0; i < own.size(); ++i)
            pairing.rowOf.push_back(static_cast<int>(i));
        // The fit stays paired with the identity rows, so the lists are taken row by row.
        if (savedNames.size() != own.size())
            return pairing; // the names do not fit by their count alone
        // emplace keeps the first row of a repeated own name.
        const std::unordered_map<std::string, std::size_t> rowOfName = [&] {
            std::unordered_map<std::string, std::size_t> rows;
            for (std::size_t i = 0; i < own.size(); ++i)
                rows.emplace(own[i], i);
            return rows;
        }();
        for (std::size_t i = 0; i < savedNames.size(); ++i) {
            const auto found = rowOfName.find(savedNames[i]);
            // With own {"A","B"} and saved {"B","A"}, saved row 0 is "B", not "A", and "B" is a
            // data row, so the result is rowsMoved, row 0, "B". A saved name found nowhere in own
            // counts as a rename and does not stop the pairing.
            if (savedNames[i] != own[i] && found != rowOfName.end()) {
                pairing.fit = RowPairing::Fit::rowsMoved;
                pairing.name = savedNames[i];
                pairing.row = i;
                pairing.rowOf.clear();
                return pairing;
            }
        }
        return pairing;
    }
    std::vector<std::string> saved = *savedOwn;
    // An empty text reads back as no names. One data row therefore takes it as the single empty
    // name: own {""} with saved {} becomes saved {""}.
    if (saved.empty() && own.size() == 1)
        saved.emplace_back();
    if (saved.size() != own.size()) {
        pairing.fit = RowPairing::Fit::countDiffers;
        pairing.savedRows = saved.size();
        return pairing;
    }
    pairing.rowOf = pairByName(own, saved);
    // A negative entry marks a saved row left without a data row.
    for (std::size_t j = 0; j < saved.size(); ++j) {
        if (pairing.rowOf[j] < 0) {
            // The data hold the name, on fewer rows than the session gives it.
            pairing.name = saved[j];
            // With saved {"A","A"} and own {"A","B"}, an unpaired "A" gives given 2 and held 1, so
            // nameRepeated. If own held no "A", held would be 0 and the fit nameMissing.
            pairing.given = static_cast<std::size_t>(std::count(saved.begin(), saved.end(), saved[j]));
            pairing.held = static_cast<std::size_t>(std::count(own.begin(), own.end(), saved[j]));
            pairing.fit = pairing.held > 0 ? RowPairing::Fit::nameRepeated : RowPairing::Fit::nameMissing;
            pairing.rowOf.clear();
            return pairing;
        }
    }
    return pairing;
}

bool orderFitsTree(const std::vector<int>& order, int populations, const std::vector<int>& continents)
{
    return orderFitsPopulations(order, populations, continents);
}

} // namespace sessionrules
