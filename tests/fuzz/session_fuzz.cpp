// Session file fuzz target: the input is the file. The session loader itself
// drives the main window, so this target runs the loader's reading layer
// without it, in the loader's order: "<kvgui_settings>", the "<values>" and
// "<values2>" blocks (or, without a block line, from where the reader
// stands), the stored state and tree, and the "<settings>" block, looking up
// every key the loader looks up at the block the loader uses and reading
// each value with the rule the loader applies to it (integers, numbers, the
// boxes' ranges from the side panel's table, lists, the population order,
// the scale format and the colour scale's length rule).
//
// Every look-up must give exactly the value a plain line-by-line reading
// finds at or after the block's line (a value on the last line, with or
// without a line end, counts like any other), or throw a TextError when
// there is none, and leave the reader good at the block. A key that stands
// nowhere in the file takes the same path as every other such key (a search
// to the end and a refusal), so only the first few of those are looked up
// for each input; the rest are known to be missing.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "colour_scale.h"
#include "file_text.h"
#include "fuzz_support.h"
#include "leading_number.h"
#include "main_window_ids.h"
#include "scale_format.h"
#include "session_rules.h"
#include "side_panel_options.h"
#include "side_panel_rules.h"
#include "tag_file_reader.h"
#include "tagged_oracle.h"
#include "text_error.h"
#include "tree_file.h"

using namespace fuzzsupport;

namespace {

const char* const kTextKeys[] = {"copyfile", "copydir", "fixedfile", "fixeddir",
                                 "mcmcfile", "mcmcdir", "treefile",  "treedir"};
const char* const kIntKeys[] = {"copyskip",    "copyxhead",     "copyyhead",    "usefixed",
                                "mcmcburnin",  "mcmcrunlength", "mcmcskip",     "treehillclimbsteps",
                                "treetestmax", "treetype",      "usingcopymat", "usingpcm",
                                "usingtree",   "currentview"};
const char* const kSecondKeys[] = {"view2enabled", "usesecondata", "currentview"};
const char* const kListKeys[] = {"indnames",
                                 "popnames",
                                 "displaylabels",
                                 "classificationlabels",
                                 "classificationindex",
                                 "classificationcolours"};

// The reader and the plain reading of the same file.
struct Session {
    TagFileReader& reader;
    const std::vector<std::string>& lines;
    const TagIndex& index;
    int absentLookups = 3; // look-ups left for keys that stand nowhere

    // The value of `key` at `block` (the reader's position when negative),
    // whose line is `blockLine`.
    std::optional<std::string> value(const std::string& key, long long block, std::size_t blockLine)
    {
        const long long start = block < 0 ? reader.position() : block;
        const std::optional<std::string> expected = index.value(blockLine, key);
        if (!index.value(0, key)) {
            if (absentLookups == 0)
                return std::nullopt;
            --absentLookups;
        }
        std::optional<std::string> found;
        try {
            found = reader.getTagValue(key, block);
        } catch (const TextError&) {
        }
        check(found == expected, "a look-up finds the value of the first line with the key");
        check(reader.good() && reader.position() == start, "a look-up leaves the reader at the block");
        return found;
    }
};

// The int of a text: blanks, a sign and digits, clamped to the int range.
int plainInt(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void checkInt(const std::string& text)
{
    if (text.find('\0') == std::string::npos)
        check(sessionrules::toInt(text) == plainInt(text), "an integer value reads as its leading integer");
}

void checkList(const std::string& text)
{
    const std::vector<std::string> items = sessionrules::splitList(text);
    for (const std::string& item : items)
        check(item.find(';') == std::string::npos, "no item holds the separator");
    const std::string again =
        sessionrules::joinList(items, "list") + (!text.empty() && text.back() == ';' ? ";" : "");
    check(again == text, "the items joined give the text back");
    check(sessionrules::joinList(sessionrules::splitNameList(text), "names") == text,
          "the names joined give the text back");
}

// The population order as the loader reads it, and the check of its fit.
void checkOrder(const std::string& text)
{
    std::vector<int> order;
    for (const std::string& item : sessionrules::splitList(text)) {
        long entry = 0;
        if (!fromFileText(item).ToLong(&entry, 10) || entry < INT_MIN || entry > INT_MAX)
            return;
        order.push_back(static_cast<int>(entry));
    }
    const int n = static_cast<int>(order.size());
    const std::vector<int> continents(order.begin(), order.begin() + std::min(n, 2));
    if (sessionrules::orderFitsTree(order, n, continents)) {
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < n; ++i)
            check(sorted[static_cast<std::size_t>(i)] == i, "a fitting order is a permutation");
    }
}

// A box's value by the side panel's table: accepted exactly when the text
// begins with a number the box reads (its leading integer or its leading
// finite number) and that reading lies in the option's range (a box without
// an upper end has only its lowest value), and then as that reading; the
// session reader refuses what the box refuses.
void checkBoxValue(const sidepanel::Option& option, const std::string& text)
{
    std::optional<double> reading;
    if (option.kind == sidepanel::Kind::numberBox)
        reading = leadingNumber(text);
    else if (const std::optional<int> whole = leadingInt(text))
        reading = *whole;
    const bool inRange =
        reading && *reading >= option.lowest && (!sidepanel::isRanged(option) || *reading <= option.highest);
    const std::optional<double> accepted = sidepanel::acceptValue(option, text);
    check(accepted.has_value() == inRange, "a box value is accepted exactly when it is a number in range");
    if (accepted)
        check(*accepted == *reading, "an accepted box value is the box's reading of the text");
}

// One option of the "<settings>" block, read by the rule of its control.
void checkSetting(const sidepanel::Option& option, const std::string& text)
{
    // Flags, and the continent and classification sizes, are also taken as
    // the session's integers.
    if (sidepanel::isTick(option) || option.kind == sidepanel::Kind::intBox)
        checkInt(text);
    if (option.kind == sidepanel::Kind::intBox || option.kind == sidepanel::Kind::numberBox ||
        sidepanel::isRanged(option))
        checkBoxValue(option, text);
    if (option.id == mainids::kScaleMax) {
        const double bound = sidepanel::readScaleBound(text);
        check(std::isfinite(bound), "a scale bound is a finite number");
    }
    if (option.id == mainids::kScaleFormat) {
        const wxString format = fromFileText(text);
        isValidScaleFormat(format);
        formatScaleValue(format, 1.5);
    }
}

// The colour scale's lengths by the length rule the session reader refuses
// them by: every length from 0 to the longest a stop may have, the
// segments' (all but the last) adding up to more than 0. A scale of such
// lengths has a finite, positive extent to take fractions of.
void checkColourScale(const std::optional<std::string>& colours, const std::optional<std::string>& times)
{
    if (!times)
        return;
    const std::vector<double> lengths = ColourScale::parseTimes(fromFileText(*times));
    bool eachInRange = true;
    double segments = 0.0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        eachInRange = eachInRange && lengths[i] >= 0.0 && lengths[i] <= ColourScale::kLongestLength;
        if (i + 1 < lengths.size())
            segments += lengths[i];
    }
    const bool drawable = ColourScale::drawableLengths(lengths);
    check(drawable == (eachInRange && segments > 0.0), "lengths are refused exactly by the length rule");
    if (!colours || !drawable)
        return;
    const std::vector<ColourStop> stops = ColourScale::parseColours(fromFileText(*colours));
    ColourScale scale;
    if (stops.size() == lengths.size()) {
        check(scale.setColours(stops, lengths), "a scale of agreeing counts is installed");
        check(std::isfinite(scale.lengthSum()) && scale.lengthSum() > 0.0,
              "a scale of drawable lengths has a finite, positive extent");
        for (const double x : {0.0, 0.3, 0.7, 1.0})
            scale.colourAt(x);
    }
}

// One data-set block: the loader's keys, read as the loader reads them.
// Returns whether the block asks for the stored tree.
bool readValuesBlock(Session& s, const std::string& tag, std::size_t& cursorLine, bool first)
{
    const long long here = s.reader.position();
    const long long block = s.reader.findTag(tag);
    const long blockLine = firstLineWithTag(s.lines, cursorLine, tag);
    check((block >= 0) == (blockLine >= 0), "a block line is found where the lines hold one");
    if (block < 0) {
        s.reader.clearState();
        s.reader.moveTo(here);
        check(s.reader.good() && s.reader.position() == here, "without a block the reader stays");
    } else {
        cursorLine = static_cast<std::size_t>(blockLine);
    }
    for (const char* key : kTextKeys)
        s.value(key, block, cursorLine);
    bool usingTree = false;
    for (const char* key : kIntKeys) {
        const std::optional<std::string> v = s.value(key, block, cursorLine);
        if (v) {
            checkInt(*v);
            if (std::string(key) == "usingtree" && sessionrules::toInt(*v) != 0)
                usingTree = true;
        }
    }
    if (const std::optional<std::string> v = s.value("popsizescale", block, cursorLine)) {
        const std::optional<double> scale = sidepanel::acceptPopSizeScale(*v);
        check(!scale || (*scale >= 0.0 && std::isfinite(*scale)), "an accepted power is finite, at least 0");
    }
    if (first) {
        for (const char* key : kListKeys) {
            if (const std::optional<std::string> v = s.value(key, block, cursorLine))
                checkList(*v);
        }
        if (const std::optional<std::string> v = s.value("poporder", block, cursorLine))
            checkOrder(*v);
    } else {
        for (const char* key : kSecondKeys) {
            if (const std::optional<std::string> v = s.value(key, block, cursorLine))
                checkInt(*v);
        }
    }
    return usingTree && first;
}

// The stored state and tree: the first "<Pop>" and "<Tree>" of the file.
void readStoredTree(const std::vector<std::string>& lines)
{
    TagFileReader reader(tempPath());
    const std::optional<std::string> pop = taggedValue(lines, 0, "Pop");
    const std::optional<std::string> tree = taggedValue(lines, 0, "Tree");
    try {
        const StateAndTreeText block = readStateAndTree(reader, 0);
        check(pop && tree && block.popString == *pop && block.newick == *tree, "the stored block is read");
    } catch (const TextError&) {
        check(!pop || !tree, "a stored block with both values is read");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    silenceConsole();
    makeTempFile("karv_session_fuzz_");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // Every key is looked up from its block, so the work grows with the
    // square of the file's length; a kilobyte holds a whole block.
    if (size > 1024)
        return 0;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    writeTempFile(text.data(), text.size());
    const std::vector<std::string> lines = taggedLines(text);
    const TagIndex index(lines);
    const long start = firstLineWithTag(lines, 0, "<kvgui_settings>");

    bool storedTree = false;
    {
        TagFileReader reader(tempPath());
        Session s{reader, lines, index};
        const bool opened = reader.findTag("<kvgui_settings>") >= 0;
        check(opened == (start >= 0), "the session line is found where the lines hold one");
        if (!opened)
            return 0;
        std::size_t cursor = static_cast<std::size_t>(start);
        storedTree = readValuesBlock(s, "<values>", cursor, true);
        readValuesBlock(s, "<values2>", cursor, false);
    }
    if (storedTree)
        readStoredTree(lines);

    TagFileReader reader(tempPath());
    Session s{reader, lines, index};
    reader.findTag("<kvgui_settings>");
    std::size_t cursor = static_cast<std::size_t>(start);
    const long long here = reader.position();
    const long long block = reader.findTag("<settings>");
    const long blockLine = firstLineWithTag(lines, cursor, "<settings>");
    check((block >= 0) == (blockLine >= 0), "the settings line is found where the lines hold one");
    if (block < 0) {
        reader.clearState();
        reader.moveTo(here);
    } else {
        cursor = static_cast<std::size_t>(blockLine);
    }
    // The block's options in the reader's order: the side panel's table.
    for (const sidepanel::Option& option : sidepanel::options()) {
        if (option.stored != sidepanel::Stored::settings)
            continue;
        if (const std::optional<std::string> v = s.value(option.key, block, cursor))
            checkSetting(option, *v);
    }
    const std::optional<std::string> colours = s.value("scalecolours", block, cursor);
    const std::optional<std::string> times = s.value("scaletimes", block, cursor);
    checkColourScale(colours, times);
    return 0;
}
