#pragma once
// The side panel's options, each once: its session key, control id,
// caption, tooltip, kind and the range of values its box accepts. The main
// window builds, binds and applies its controls from this table, and the
// session file writes and reads the display options by walking it: a value
// outside its range is refused by the box where it is typed and by the
// session reader alike.
//
// The sizes have ranges the display can draw: the whole display up to
// 16000 pixels each way, the tree, label and scale strips up to 2000 (so
// that the display with every strip stays well within what the toolkit can
// draw, 32767 pixels, and its picture within sane memory), the scale bar up
// to 1000, the scale text up to 500 points and the label size from -1 (a
// whole cell's length) to 500 pixels. The tree pen is 1 to 2000 pixels
// wide, as wide as a tree strip can be: the trees are drawn so that a wide
// pen costs about what a thin one does (bench/display_bench.cpp measures
// it). The label box, continent and population-scale sizes draw in time at
// any value and have only a lowest value.
//
// The rows of the session file's "<settings>" block come first, in the
// block's order; then the options kept elsewhere or not at all.
#include <climits>
#include <string>
#include <vector>

namespace sidepanel {

// The highest value of a box that has no upper end.
constexpr int kUnbounded = INT_MAX;

enum class Kind {
    display,   // the "Display" switch
    button,    // "Refresh"
    strip,     // a check box that shows or hides a strip beside the heat map
    tick,      // a check box of a display option
    intBox,    // a text box of a whole number of at least `lowest`
    numberBox, // a text box of a decimal number
    textBox,   // a text box taken as typed (the scale format)
};

// Where the session file keeps an option.
enum class Stored {
    nowhere,  // not saved
    settings, // the "<settings>" block
    values,   // the first data set's "<values>" block
};

struct Option {
    const char* key;     // session key ("" when not saved)
    int id;              // control id, main_window_ids.h
    const char* caption; // check box or button label, or the caption beside a box
    const char* tooltip;
    Kind kind;
    int lowest;  // lowest value a number box accepts
    int highest; // highest value it accepts; kUnbounded for none
    Stored stored;
};

// Every option, in the order described above.
const std::vector<Option>& options();

// The option of a control id; nullptr for another id.
const Option* optionById(int id);

// Whether the option's control is a check box.
bool isTick(const Option& option);

// Whether the option's box has an upper end: its values are refused with a
// message outside their range.
bool isRanged(const Option& option);

} // namespace sidepanel
