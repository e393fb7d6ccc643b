#pragma once
// The side panel's options, each once: its session key, control id,
// caption, tooltip, kind and lowest accepted value. The main window builds,
// binds and applies its controls from this table, and the session file
// writes and reads the display options by walking it.
//
// The rows of the session file's "<settings>" block come first, in the
// block's order; then the options kept elsewhere or not at all.
#include <string>
#include <vector>

namespace sidepanel {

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
    int lowest; // lowest value an integer box accepts
    Stored stored;
};

// Every option, in the order described above.
const std::vector<Option>& options();

// The option of a control id; nullptr for another id.
const Option* optionById(int id);

// Whether the option's control is a check box.
bool isTick(const Option& option);

} // namespace sidepanel
