// Colour-scale text fuzz target: the input up to its first NUL byte is a
// "scalecolours" text, the rest a "scaletimes" text, as a session file or
// the colour-scale editor brings them (read as the program reads a text from
// a file, with fromFileText). Parsing gives one stop (of three channels) or
// one length per piece; a scale is installed exactly when the counts agree;
// every colour lookup stays defined (the sanitizers check every conversion);
// and the texts the session writer makes of the parsed scale read back, as
// the session reads them, to the same doubles and the same texts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "colour_scale.h"
#include "file_text.h"
#include "fuzz_support.h"
#include "session_rules.h"

using namespace fuzzsupport;

namespace {

bool allFinite(const std::vector<ColourStop>& stops, const std::vector<double>& lengths)
{
    for (const ColourStop& stop : stops) {
        for (const double v : stop) {
            if (!std::isfinite(v))
                return false;
        }
    }
    for (const double v : lengths) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t cut = input.find('\0');
    const std::string coloursText = input.substr(0, cut);
    const std::string timesText = cut == std::string::npos ? std::string() : input.substr(cut + 1);
    const wxString colours = fromFileText(coloursText);
    const wxString times = fromFileText(timesText);

    const std::vector<ColourStop> stops = ColourScale::parseColours(colours);
    const std::vector<double> lengths = ColourScale::parseTimes(times);
    check(stops.size() == ColourScale::splitPieces(colours.utf8_string(), ';').size(), "one stop per piece");
    check(lengths.size() == ColourScale::splitPieces(times.utf8_string(), ';').size(),
          "one length per piece");
    for (const ColourStop& stop : stops)
        check(stop.size() == 3, "three channels per stop");

    ColourScale scale;
    const bool installed = scale.setColours(stops, lengths);
    check(installed == (stops.size() == lengths.size()), "installed exactly when the counts agree");
    if (installed) {
        check(scale.colourStops() == stops, "the stops are kept");
        const double xs[] = {-1.0, -1e-7, 0.0, 1e-9, 0.25, 0.5, 0.999999, 1.0, 1.5, std::nan(""), HUGE_VAL};
        for (const double x : xs)
            scale.colourAt(x);
        for (std::size_t i = 0; i < lengths.size(); ++i)
            scale.colourFor(static_cast<double>(i), 0.0, static_cast<double>(lengths.size()));
    }

    if (allFinite(stops, lengths)) {
        const std::string stopsOnce = sessionrules::colourStopsText(stops);
        const std::string lengthsOnce = sessionrules::lengthsText(lengths);
        const std::vector<ColourStop> stopsBack = ColourScale::readStoredColours(fromFileText(stopsOnce));
        const std::vector<double> lengthsBack = ColourScale::parseTimes(fromFileText(lengthsOnce));
        check(stopsBack.size() == stops.size() && lengthsBack.size() == lengths.size(),
              "written texts read back to the same counts");
        bool same = true;
        for (std::size_t s = 0; s < stops.size() && s < stopsBack.size(); ++s) {
            for (std::size_t c = 0; c < 3; ++c)
                same = same && stopsBack[s][c] == stops[s][c];
        }
        check(same, "the stops written are read back as the same doubles");
        check(sessionrules::colourStopsText(stopsBack) == stopsOnce, "the stops text is read back unchanged");
        check(sessionrules::lengthsText(lengthsBack) == lengthsOnce,
              "the lengths text is read back unchanged");
    }
    return 0;
}
