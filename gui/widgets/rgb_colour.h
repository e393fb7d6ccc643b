#pragma once
// One opaque colour, eight bits per channel: the colours that the display's
// colour scale and the plots' colour ramp compute, before they become
// toolkit colours.
struct RgbColour {
    unsigned char red = 0;
    unsigned char green = 0;
    unsigned char blue = 0;

    bool operator==(const RgbColour& o) const { return red == o.red && green == o.green && blue == o.blue; }
    bool operator!=(const RgbColour& o) const { return !(*this == o); }
};
