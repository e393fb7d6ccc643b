// Session file fuzz target: the input is the file. The session loader itself
// drives the main window, so this target runs the loader's reading layer
// without it, in the loader's order: "<kvgui_settings>", the "<values>" and
// "<values2>" blocks (each key in its own block alone; without a block line
// no key at all), the stored state and tree, and the "<settings>" block (or,
// without its line, from where the reader stands), looking up every key the
// loader looks up at the block the loader uses and reading each value with
// the rule the loader applies to it (integers, numbers, the boxes' ranges
// from the side panel's table, lists, the population order, the scale
// format and the colour scale's colour and length rules).
//
// The session's own reading of the side panel's values (checkOptionValue)
// and of the colour scale is held to tables of values and outcomes written
// out by hand from what the boxes and the scale are meant to take, all read
// once as the target starts (so that a fault in a rule fails every run at
// once) and again when an input holds one of their texts. Any other value
// must read by properties that follow from the rules without restating
// them: the session refuses exactly what the box refuses, a value taken
// lies in the option's range, and what the box writes of it is taken again.
//
// Every look-up must give exactly the value a plain line-by-line reading
// finds: in a data-set block, on the lines after the block's line up to the
// line that closes it or opens another block (none without a block line);
// in the display options, at or after the block's line (a value on the last
// line, with or without a line end, counts like any other). A look-up that
// finds none says so (a TextError for the display options), and every
// look-up leaves the reader good at the block. A key that stands
// nowhere in the file takes the same path as every other such key (a search
// to the end and a refusal), so only the first few of those are looked up
// for each input; the rest are known to be missing.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "colour_scale.h"
#include "file_text.h"
#include "fuzz_support.h"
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

// Whether a line ends a data-set block: its closing line, or the opening
// line of another block, or the file's closing line.
bool endsDataSetBlock(const std::string& line)
{
    for (const char* tag : {"</values>", "</values2>", "</settings>", "<values>", "<values2>", "<settings>",
                            "<Iteration>", "</kvgui_settings>"}) {
        if (lineHasTag(line, tag))
            return true;
    }
    return false;
}

// The reader and the plain reading of the same file.
struct Session {
    TagFileReader& reader;
    const std::vector<std::string>& lines;
    const TagIndex& index;
    int absentLookups = 3; // look-ups left for keys that stand nowhere

    // Whether to look `key` up: a key that stands nowhere in the file only
    // a few times per input.
    bool worthLookingUp(const std::string& key)
    {
        if (index.value(0, key))
            return true;
        if (absentLookups == 0)
            return false;
        --absentLookups;
        return true;
    }

    // The value of `key` in the data-set block at `block` (none when
    // negative), whose line is `blockLine`.
    std::optional<std::string> blockValue(const std::string& key, long long block, std::size_t blockLine)
    {
        const long long start = block < 0 ? reader.position() : block;
        std::optional<std::string> expected;
        for (std::size_t i = blockLine + 1; block >= 0 && i < lines.size(); ++i) {
            if (lineHasTag(lines[i], "<" + key + ">")) {
                expected = taggedValue(lines, i, key);
                break;
            }
            if (endsDataSetBlock(lines[i]))
                break;
        }
        if (!worthLookingUp(key))
            return std::nullopt;
        const std::optional<std::string> line = sessionrules::lineInBlock(reader, key, block);
        const std::optional<std::string> found =
            line ? std::optional<std::string>(TagFileReader::valueOnLine(*line, key)) : std::nullopt;
        check(found == expected, "a look-up finds the value of the first line with the key in its block");
        check(reader.good() && reader.position() == start, "a look-up leaves the reader at the block");
        return found;
    }

    // The value of `key` at `block` (the reader's position when negative),
    // whose line is `blockLine`.
    std::optional<std::string> value(const std::string& key, long long block, std::size_t blockLine)
    {
        const long long start = block < 0 ? reader.position() : block;
        const std::optional<std::string> expected = index.value(blockLine, key);
        if (!worthLookingUp(key))
            return std::nullopt;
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

// What the session does with a value of a side-panel option, written out by
// hand from what each control is meant to take (side_panel_options.h,
// leading_number.h, the README's side panel): Dimensions 1 to 16000; the
// tree, label and scale sizes and the tree pen 1 to 2000; the scale bar 1
// to 1000; the scale text 1 to 500; the label size -1 to 500; a box without
// an upper end only its lowest value. An int box reads the leading integer
// ("12.7" is 12, "1e3" is 1, a long run of digits saturates at the int
// range), a number box the leading number ("5x" is 5, "0x10" is 0, ".5"
// holds none); "abc", "", "inf", "nan", "-inf" and a number beyond double
// hold none. A tick takes 0 or 1 by the leading integer, a scale bound any
// number, the scale format any text. Every row is checked as the target
// starts, so that a fault in the rule fails every run at once.
struct ValueRow {
    int id;           // the option, by its control id
    const char* text; // the value as the session file holds it
    bool taken;       // whether the session takes it
    double value;     // the value taken (a tick's as 0 or 1; none for the scale format)
};

using namespace mainids;

const ValueRow kValueTable[] = {
    // Dimensions, 1 to 16000, with the ways of writing a number around it.
    {kWholeXSize, "1", true, 1},
    {kWholeXSize, "16000", true, 16000},
    {kWholeXSize, "0", false, 0},
    {kWholeXSize, "16001", false, 0},
    {kWholeXSize, "-1", false, 0},
    {kWholeXSize, "800", true, 800},
    {kWholeXSize, " 800", true, 800},
    {kWholeXSize, " \t800", true, 800},
    {kWholeXSize, "+800", true, 800},
    {kWholeXSize, "-800", false, 0},
    {kWholeXSize, "5x", true, 5},
    {kWholeXSize, "800 600", true, 800},
    {kWholeXSize, "0x10", false, 0},
    {kWholeXSize, "12.7", true, 12},
    {kWholeXSize, "1e3", true, 1},
    {kWholeXSize, "016000", true, 16000},
    {kWholeXSize, "16000.9", true, 16000},
    {kWholeXSize, "1,000", true, 1},
    {kWholeXSize, "99999999999", false, 0},
    {kWholeXSize, "abc", false, 0},
    {kWholeXSize, "x5", false, 0},
    {kWholeXSize, "", false, 0},
    {kWholeXSize, " ", false, 0},
    {kWholeXSize, "+", false, 0},
    {kWholeXSize, "- 5", false, 0},
    {kWholeXSize, "+-5", false, 0},
    {kWholeXSize, "inf", false, 0},
    {kWholeXSize, "nan", false, 0},
    {kWholeXSize, "-inf", false, 0},
    {kWholeYSize, "1", true, 1},
    {kWholeYSize, "16000", true, 16000},
    {kWholeYSize, "0", false, 0},
    {kWholeYSize, "16001", false, 0},
    // The tree, label and scale strips, 1 to 2000.
    {kTreeXSize, "1", true, 1},
    {kTreeXSize, "2000", true, 2000},
    {kTreeXSize, "0", false, 0},
    {kTreeXSize, "2001", false, 0},
    {kTreeYSize, "1", true, 1},
    {kTreeYSize, "2000", true, 2000},
    {kTreeYSize, "0", false, 0},
    {kTreeYSize, "2001", false, 0},
    {kLabelXSize, "1", true, 1},
    {kLabelXSize, "2000", true, 2000},
    {kLabelXSize, "0", false, 0},
    {kLabelXSize, "2001", false, 0},
    {kLabelYSize, "1", true, 1},
    {kLabelYSize, "2000", true, 2000},
    {kLabelYSize, "0", false, 0},
    {kLabelYSize, "2001", false, 0},
    {kScaleWidth, "1", true, 1},
    {kScaleWidth, "2000", true, 2000},
    {kScaleWidth, "0", false, 0},
    {kScaleWidth, "2001", false, 0},
    {kScaleWidth, "2000.5", true, 2000},
    // The scale bar, 1 to 1000, and the scale text, 1 to 500.
    {kScaleBarSize, "1", true, 1},
    {kScaleBarSize, "1000", true, 1000},
    {kScaleBarSize, "0", false, 0},
    {kScaleBarSize, "1001", false, 0},
    {kScaleTextSize, "1", true, 1},
    {kScaleTextSize, "500", true, 500},
    {kScaleTextSize, "0", false, 0},
    {kScaleTextSize, "501", false, 0},
    {kScaleTextSize, "500.9", true, 500},
    // The label size, a number from -1 to 500.
    {kFontSize, "-1", true, -1},
    {kFontSize, "500", true, 500},
    {kFontSize, "-1.5", false, 0},
    {kFontSize, "-1.0001", false, 0},
    {kFontSize, "500.001", false, 0},
    {kFontSize, "501", false, 0},
    {kFontSize, "-0.5", true, -0.5},
    {kFontSize, "-0.9", true, -0.9},
    {kFontSize, "0", true, 0},
    {kFontSize, "12.5", true, 12.5},
    {kFontSize, " 12.5", true, 12.5},
    {kFontSize, "+12.5", true, 12.5},
    {kFontSize, "-1.0", true, -1},
    {kFontSize, "-1e0", true, -1},
    {kFontSize, "5e2", true, 500},
    {kFontSize, "5E+2", true, 500},
    {kFontSize, "5.01e2", false, 0},
    {kFontSize, "25e-1", true, 2.5},
    {kFontSize, "1e", true, 1},
    {kFontSize, "1e+", true, 1},
    {kFontSize, "5.", true, 5},
    {kFontSize, ".5", false, 0},
    {kFontSize, "2.5x", true, 2.5},
    {kFontSize, "5x", true, 5},
    {kFontSize, "0x10", true, 0},
    {kFontSize, "1e400", false, 0},
    {kFontSize, "-1e400", false, 0},
    {kFontSize, "abc", false, 0},
    {kFontSize, "", false, 0},
    {kFontSize, "-", false, 0},
    {kFontSize, "inf", false, 0},
    {kFontSize, "nan", false, 0},
    {kFontSize, "-inf", false, 0},
    // The tree pen, 1 to 2000.
    {kTreePenWidth, "1", true, 1},
    {kTreePenWidth, "0", false, 0},
    {kTreePenWidth, "3.9", true, 3},
    {kTreePenWidth, "2000", true, 2000},
    {kTreePenWidth, "2000.9", true, 2000},
    {kTreePenWidth, "2001", false, 0},
    {kTreePenWidth, "99999999999", false, 0},
    {kTreePenWidth, "-99999999999", false, 0},
    // Int boxes without an upper end: only their lowest value.
    {kContSize, "2147483647", true, 2147483647.0},
    {kContSize, "99999999999", true, 2147483647.0},
    {kContSize, "-99999999999", false, 0},
    {kContSize, "1", true, 1},
    {kContSize, "0", false, 0},
    {kContSize, "1000000", true, 1000000},
    {kContSize, "abc", false, 0},
    {kClassificationSize, "0", true, 0},
    {kClassificationSize, "-0", true, 0},
    {kClassificationSize, "-1", false, 0},
    {kClassificationSize, "7", true, 7},
    // The population-size power, a number of at least 0.
    {kPopSizeScale, "0", true, 0},
    {kPopSizeScale, "-0", true, 0},
    {kPopSizeScale, "-0.001", false, 0},
    {kPopSizeScale, "-1", false, 0},
    {kPopSizeScale, "2.5", true, 2.5},
    {kPopSizeScale, "1e300", true, 1e300},
    {kPopSizeScale, "1e309", false, 0},
    {kPopSizeScale, "abc", false, 0},
    // A scale bound: any number, a negative one meaning automatic.
    {kScaleMax, "-1", true, -1},
    {kScaleMax, "-5", true, -5},
    {kScaleMax, "0", true, 0},
    {kScaleMax, "0.75", true, 0.75},
    {kScaleMax, "2x", true, 2},
    {kScaleMax, "1e300", true, 1e300},
    {kScaleMax, "1e999", false, 0},
    {kScaleMax, "abc", false, 0},
    {kScaleMax, "", false, 0},
    {kScaleMax, "inf", false, 0},
    {kScaleMax, "-inf", false, 0},
    // Ticks: 0 or 1.
    {kShowXTree, "0", true, 0},
    {kShowXTree, "1", true, 1},
    {kShowXTree, " 1", true, 1},
    {kShowXTree, "01", true, 1},
    {kShowXTree, "1x", true, 1},
    {kShowXTree, "2", false, 0},
    {kShowXTree, "-1", false, 0},
    {kShowXTree, "yes", false, 0},
    {kShowXTree, "", false, 0},
    {kUsePopLabels, "1", true, 1},
    {kUsePopLabels, "true", false, 0},
    {kSepContScale, "0", true, 0},
    {kSepContScale, "10", false, 0},
    // The scale format: any text.
    {kScaleFormat, "%0.2f", true, 0},
    {kScaleFormat, "abc", true, 0},
    {kScaleFormat, "", true, 0},
};

// Whether the session takes `text` for `option`: its loader refuses a value
// by checkOptionValue throwing.
bool sessionTakes(const sidepanel::Option& option, const std::string& text)
{
    try {
        sessionrules::checkOptionValue(option, text);
        return true;
    } catch (const TextError&) {
        return false;
    }
}

// The value `option` takes from `text`: a tick's flag as 0 or 1, a scale
// bound's number, a box's value; nothing for a refused text or the scale
// format.
std::optional<double> valueTaken(const sidepanel::Option& option, const std::string& text)
{
    if (sidepanel::isTick(option)) {
        const std::optional<bool> flag = sessionrules::readFlag(text);
        return flag ? std::optional<double>(*flag ? 1.0 : 0.0) : std::nullopt;
    }
    if (option.id == kScaleMax || option.id == kScaleMin)
        return sidepanel::acceptScaleBound(text);
    return sidepanel::acceptValue(option, text);
}

// Whether two texts read alike for `option`: both taken with the same value,
// or both refused.
bool readAlike(const sidepanel::Option& option, const std::string& a, const std::string& b)
{
    return sessionTakes(option, a) == sessionTakes(option, b) &&
           valueTaken(option, a) == valueTaken(option, b);
}

void checkValueRow(const ValueRow& row)
{
    const sidepanel::Option* option = sidepanel::optionById(row.id);
    check(option != nullptr && option->key[0] != '\0', "a row of the value table names a stored option");
    const bool taken = sessionTakes(*option, row.text);
    bool right = taken == row.taken;
    if (option->kind != sidepanel::Kind::textBox) {
        const std::optional<double> value = valueTaken(*option, row.text);
        right = right && (row.taken ? value && *value == row.value : !value);
    }
    if (!right)
        std::fprintf(stderr, "value table: <%s>%s</%s> should be %s\n", option->key, row.text, option->key,
                     row.taken ? "taken" : "refused");
    check(right, "the session reads a value of the table as the table says");
}

// The table's rows of `option` whose text is `text`, read again.
void checkValueRows(const sidepanel::Option& option, const std::string& text)
{
    for (const ValueRow& row : kValueTable) {
        if (row.id == option.id && text == row.text)
            checkValueRow(row);
    }
}

// What a value taken from a number's text says of texts made from it. Blanks
// before a text change nothing, nor does a text appended after the number
// that cannot continue it (for an int box anything but a digit; for a number
// box anything but a digit, a sign, '.' or an exponent's 'e'), for the
// number's text the box takes and for the text the box writes of its value.
// That written text is taken again, for an int box as the same value, for a
// number box as one written alike.
void checkNumberText(const sidepanel::Option& option, const std::string& text, double value)
{
    const bool whole = option.kind == sidepanel::Kind::intBox || sidepanel::isTick(option);
    std::vector<std::string> written;
    if (whole) {
        check(value == std::trunc(value) && value >= INT_MIN && value <= INT_MAX,
              "an integer taken is a whole number of the int range");
        const int n = static_cast<int>(value);
        written = {sidepanel::formatInt(n), sessionrules::intToString(n)};
        for (const std::string& again : written)
            check(sessionTakes(option, again) && valueTaken(option, again) == value,
                  "an integer written back is taken again as the same value");
    } else {
        written = {sidepanel::formatNumber(value), sessionrules::realToString(value)};
        for (const std::string& again : written) {
            const std::optional<double> back = valueTaken(option, again);
            check(sessionTakes(option, again) && back && sidepanel::formatNumber(*back) == again,
                  "a number written back is taken again as a number written alike");
        }
    }
    const std::string_view continuing = whole ? "0123456789" : "0123456789+-.eE";
    for (const std::string& suffix : {std::string("x"), std::string(" 1"), std::string(";"), text}) {
        if (suffix.empty() || continuing.find(suffix[0]) != std::string_view::npos)
            continue;
        check(readAlike(option, text + suffix, text), "a text after a value's number changes nothing");
        for (const std::string& again : written)
            check(readAlike(option, again + suffix, again), "a text after a written value changes nothing");
    }
}

// The session's reading of a box's value against the box's and what a value
// taken must be: refused exactly when the box refuses it, and a value taken
// finite and in the option's range.
void checkBoxValue(const sidepanel::Option& option, const std::string& text)
{
    const bool taken = sessionTakes(option, text);
    const std::optional<double> value = sidepanel::acceptValue(option, text);
    check(taken == value.has_value(), "the session refuses a box value exactly when the box does");
    check(readAlike(option, " " + text, text) && readAlike(option, "\t" + text, text),
          "blanks before a box value change nothing");
    if (!text.empty() && text[0] >= '0' && text[0] <= '9')
        check(readAlike(option, "+" + text, text), "a plus sign before a box value changes nothing");
    if (!value)
        return;
    check(std::isfinite(*value), "a box takes a finite value");
    check(*value >= option.lowest, "a box takes no value below its lowest");
    check(!sidepanel::isRanged(option) || *value <= option.highest, "a box takes no value above its highest");
    checkNumberText(option, text, *value);
}

// A tick's value: refused exactly when it is no flag, and a flag taken is the
// text's integer, 0 or 1.
void checkFlag(const sidepanel::Option& option, const std::string& text)
{
    const std::optional<bool> flag = sessionrules::readFlag(text);
    check(sessionTakes(option, text) == flag.has_value(), "the session refuses a tick exactly when no flag");
    check(readAlike(option, " " + text, text), "blanks before a flag change nothing");
    if (!flag)
        return;
    const int whole = sessionrules::toInt(text);
    check((whole == 0 || whole == 1) && *flag == (whole == 1), "a flag taken is the text's integer, 0 or 1");
    checkNumberText(option, text, whole);
}

// A scale bound: refused exactly when the box finds no number (where nothing
// refuses it the bound is then automatic, -1), any finite number taken.
void checkScaleBound(const sidepanel::Option& option, const std::string& text)
{
    const std::optional<double> bound = sidepanel::acceptScaleBound(text);
    check(sessionTakes(option, text) == bound.has_value(),
          "the session refuses a scale bound without a number");
    check(readAlike(option, " " + text, text), "blanks before a scale bound change nothing");
    if (!bound) {
        check(sidepanel::readScaleBound(text) == -1.0, "a scale bound without a number is automatic");
        return;
    }
    check(std::isfinite(*bound) && sidepanel::readScaleBound(text) == *bound,
          "a scale bound is a finite number");
    checkNumberText(option, text, *bound);
}

// One value of a side-panel option, as the session reads it.
void checkOptionText(const sidepanel::Option& option, const std::string& text)
{
    checkValueRows(option, text);
    if (sidepanel::isTick(option))
        checkFlag(option, text);
    else if (option.id == kScaleMax || option.id == kScaleMin)
        checkScaleBound(option, text);
    else if (option.kind == sidepanel::Kind::intBox || option.kind == sidepanel::Kind::numberBox)
        checkBoxValue(option, text);
    else
        check(sessionTakes(option, text), "the session takes any scale format");
}

// One option of the "<settings>" block, read by the rule of its control.
void checkSetting(const sidepanel::Option& option, const std::string& text)
{
    // Flags, and the continent and classification sizes, are also taken as
    // the session's integers.
    if (sidepanel::isTick(option) || option.kind == sidepanel::Kind::intBox)
        checkInt(text);
    checkOptionText(option, text);
    if (option.id == kScaleMax) {
        const double bound = sidepanel::readScaleBound(text);
        check(std::isfinite(bound), "a scale bound is a finite number");
    }
    if (option.id == kScaleFormat) {
        const wxString format = fromFileText(text);
        isValidScaleFormat(format);
        formatScaleValue(format, 1.5);
    }
}

// "scalecolours" texts the session takes (readableColours) or refuses,
// written out from the colour rule: each ';'-separated stop at least three
// ','-separated pieces, each of the first three beginning (blanks skipped)
// with a number from 0 to 1; further pieces ignored; a ';' at the end adds
// no stop, an empty text has none.
struct ColoursRow {
    const char* text;
    bool readable;
};

const ColoursRow kColoursTable[] = {
    {"1,1,0;1,0,0", true},
    {"1,1,0;1,0,0;1,0,1;0,0,1", true},
    {"0,0,0", true},
    {"1,1,1", true},
    {"", true},
    {" 0.5,1,0,7", true},
    {"0,0,0,abc", true},
    {"1 ,0, 0.25", true},
    {"+1,+0,+0.5", true},
    {"1e0,1e-1,0", true},
    {"0x10,0,0", true},
    {"1,1,0;", true},
    {"1,1,0,", true},
    {"-0,0,0", true},
    {"a,b,c", false},
    {"1,0", false},
    {"1,1,", false},
    {"2,0,0", false},
    {"0,0,1.0001", false},
    {"-0.5,0,0", false},
    {"-1,0,0", false},
    {"1,,0", false},
    {".5,0,0", false},
    {"0,0,inf", false},
    {"nan,0,0", false},
    {"0,1e400,0", false},
    {";", false},
    {"1,1,0;;0,0,0", false},
    {"1,1,0;1,0", false},
    {"0,0,0;2,0,0", false},
};

void checkColoursRow(const ColoursRow& row)
{
    const bool readable = ColourScale::readableColours(fromFileText(row.text));
    if (readable != row.readable)
        std::fprintf(stderr, "colours table: <scalecolours>%s</scalecolours> should be %s\n", row.text,
                     row.readable ? "read" : "refused");
    check(readable == row.readable, "the session reads a colours text of the table as the table says");
}

// A "scalecolours" value: one the session takes gives stops whose channels
// all lie from 0 to 1, and the text the session writes of them is taken
// again and read as the very same stops.
void checkColours(const std::string& text)
{
    for (const ColoursRow& row : kColoursTable) {
        if (text == row.text)
            checkColoursRow(row);
    }
    const wxString colours = fromFileText(text);
    if (!ColourScale::readableColours(colours))
        return;
    const std::vector<ColourStop> stops = ColourScale::readStoredColours(colours);
    for (const ColourStop& stop : stops) {
        check(stop.size() >= 3, "a stop has three channels");
        for (std::size_t c = 0; c < 3; ++c)
            check(stop[c] >= 0.0 && stop[c] <= 1.0, "a readable colour's channels lie from 0 to 1");
    }
    const wxString written = fromFileText(sessionrules::colourStopsText(stops));
    check(ColourScale::readableColours(written) && ColourScale::readStoredColours(written) == stops,
          "the colours written of readable ones are read again as the same stops");
}

// "scaletimes" texts the session takes or refuses, written out from the
// length rule: every ';'-separated piece a number (as a box reads one) from 0
// to 1e6, and those of the segments (all but the last) adding up to more
// than 0, so that a scale has at least two stops.
struct TimesRow {
    const char* text;
    bool taken;
};

const TimesRow kTimesTable[] = {
    {"1;1;1;0", true}, {"1;0", true},        {"0.5;0.5;5", true}, {"0;0.001;0", true}, {" 2; 3;0", true},
    {"2x;0", true},    {"1e6;0", true},      {"1;1e6", true},     {"0;1", false},      {"0;0", false},
    {"1", false},      {"", false},          {"1;", false},       {"1;abc", false},    {"1;;0", false},
    {".5;0", false},   {"1000001;0", false}, {"1;1e7", false},    {"-1;2;0", false},   {"1;-1", false},
    {"inf;0", false},  {"nan;0", false},     {"1e400;0", false},
};

// Whether the session takes a "scaletimes" text: each piece a number and
// the lengths drawable.
bool timesTaken(const wxString& times)
{
    return ColourScale::readableTimes(times) && ColourScale::drawableLengths(ColourScale::parseTimes(times));
}

void checkTimesRow(const TimesRow& row)
{
    const bool taken = timesTaken(fromFileText(row.text));
    if (taken != row.taken)
        std::fprintf(stderr, "times table: <scaletimes>%s</scaletimes> should be %s\n", row.text,
                     row.taken ? "taken" : "refused");
    check(taken == row.taken, "the session reads a lengths text of the table as the table says");
}

// The colour scale's lengths by the length rule the session reader refuses
// them by: every length from 0 to the longest a stop may have, the
// segments' (all but the last) adding up to more than 0. A scale of such
// lengths has a finite, positive extent to take fractions of, and the
// lengths the session writes of it are taken again.
void checkColourScale(const std::optional<std::string>& colours, const std::optional<std::string>& times)
{
    if (colours)
        checkColours(*colours);
    if (!times)
        return;
    for (const TimesRow& row : kTimesTable) {
        if (*times == row.text)
            checkTimesRow(row);
    }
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
    if (drawable && ColourScale::readableTimes(fromFileText(*times))) {
        const wxString written = fromFileText(sessionrules::lengthsText(lengths));
        check(timesTaken(written) && ColourScale::parseTimes(written).size() == lengths.size(),
              "the lengths written of taken ones are taken again, length for length");
    }
    if (!colours || !drawable)
        return;
    const std::vector<ColourStop> stops = ColourScale::readStoredColours(fromFileText(*colours));
    ColourScale scale;
    if (stops.size() == lengths.size()) {
        check(scale.setColours(stops, lengths), "a scale of agreeing counts is installed");
        check(std::isfinite(scale.lengthSum()) && scale.lengthSum() > 0.0,
              "a scale of drawable lengths has a finite, positive extent");
        for (const double x : {0.0, 0.3, 0.7, 1.0})
            scale.colourAt(x);
    }
}

// The tables, read as the target starts.
void checkTables()
{
    for (const ValueRow& row : kValueTable)
        checkValueRow(row);
    for (const ColoursRow& row : kColoursTable)
        checkColoursRow(row);
    for (const TimesRow& row : kTimesTable)
        checkTimesRow(row);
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
        s.blockValue(key, block, cursorLine);
    bool usingTree = false;
    for (const char* key : kIntKeys) {
        const std::optional<std::string> v = s.blockValue(key, block, cursorLine);
        if (v) {
            checkInt(*v);
            if (std::string(key) == "usingtree" && sessionrules::toInt(*v) != 0)
                usingTree = true;
        }
    }
    if (const std::optional<std::string> v = s.blockValue("popsizescale", block, cursorLine)) {
        const sidepanel::Option& option = *sidepanel::optionById(kPopSizeScale);
        checkOptionText(option, *v);
        const std::optional<double> scale = sidepanel::acceptPopSizeScale(*v);
        check(scale == sidepanel::acceptValue(option, *v), "the power is read by its box's rule");
        check(!scale || (*scale >= 0.0 && std::isfinite(*scale)), "an accepted power is finite, at least 0");
    }
    if (first) {
        for (const char* key : kListKeys) {
            if (const std::optional<std::string> v = s.blockValue(key, block, cursorLine))
                checkList(*v);
        }
        if (const std::optional<std::string> v = s.blockValue("poporder", block, cursorLine))
            checkOrder(*v);
    } else {
        for (const char* key : kSecondKeys) {
            if (const std::optional<std::string> v = s.blockValue(key, block, cursorLine))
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
    checkTables();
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
    for (const std::string& line : lines)
        check(sessionrules::endsBlock(line) == endsDataSetBlock(line), "a block ends where its lines end it");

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
