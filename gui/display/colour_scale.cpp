#include "colour_scale.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "leading_number.h"
#include "text_items.h"

namespace {

// `piece` without its leading blanks.
std::string_view unblanked(std::string_view piece)
{
    std::size_t at = 0;
    while (at < piece.size() && std::isspace(static_cast<unsigned char>(piece[at]))) {
        ++at;
    }
    return piece.substr(at);
}

// The leading decimal number of a piece, leading blanks skipped.
double pieceValue(std::string_view piece)
{
    return textitems::leadingDecimalValue(unblanked(piece));
}

// Half a unit of the last digit of `number`, a text of the form
// [sign] digits [. digits] [(e|E) [sign] digits]: how far from the value
// written a value may lie and still be written so.
double halfLastDigit(std::string_view number)
{
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        ++i;
    }
    while (i < number.size() && std::isdigit(static_cast<unsigned char>(number[i]))) {
        ++i;
    }
    long long place = 0; // the power of ten of the last digit
    if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && std::isdigit(static_cast<unsigned char>(number[i])); ++i) {
            --place;
        }
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        const bool negative = i < number.size() && number[i] == '-';
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            ++i;
        }
        long long exponent = 0;
        for (; i < number.size(); ++i) {
            // Far beyond any power of ten a double reaches: saturated.
            if (exponent < 100000) {
                exponent = exponent * 10 + (number[i] - '0');
            }
        }
        place += negative ? -exponent : exponent;
    }
    return 0.5 * std::pow(10.0, static_cast<double>(place));
}

// The stops of a "scalecolours" text, each channel read by `read`.
template <class Read> std::vector<ColourStop> stopsOf(const wxString& text, Read read)
{
    std::vector<ColourStop> stops;
    for (const std::string& piece : ColourScale::splitPieces(text.utf8_string(), ';')) {
        ColourStop stop(3, 0.0);
        const std::vector<std::string> parts = ColourScale::splitPieces(piece, ',');
        for (std::size_t k = 0; k < parts.size() && k < 3; ++k) {
            stop[k] = read(parts[k]);
        }
        stops.push_back(stop);
    }
    return stops;
}

// The low eight bits of a channel value truncated toward zero: the 64-bit
// integer rule where a 64-bit integer holds the value, and fmod (exact)
// beyond, so that no conversion is ever out of range.
unsigned char channel(double v)
{
    if (v >= 0.0 && v < 256.0) {
        return static_cast<unsigned char>(static_cast<int>(v)); // the usual channel
    }
    if (!std::isfinite(v)) {
        return 0;
    }
    if (v > -4.0e18 && v < 4.0e18) {
        return static_cast<unsigned char>(static_cast<std::uint64_t>(static_cast<std::int64_t>(v)) & 0xFFu);
    }
    double low = std::fmod(std::trunc(v), 256.0);
    if (low < 0) {
        low += 256.0;
    }
    return static_cast<unsigned char>(low);
}

constexpr RgbColour kWhite{255, 255, 255};
constexpr RgbColour kBlack{0, 0, 0};

} // namespace

std::vector<std::string> ColourScale::splitPieces(const std::string& text, char delimiter)
{
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    const std::size_t last = text.find_last_not_of(delimiter);
    if (last == std::string::npos) {
        pieces.emplace_back();
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(delimiter, start);
        if (end == std::string::npos || end > last) {
            pieces.push_back(text.substr(start, last + 1 - start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::vector<ColourStop> ColourScale::parseColours(const wxString& text)
{
    return stopsOf(text, [](const std::string& part) { return pieceValue(part); });
}

std::vector<ColourStop> ColourScale::readStoredColours(const wxString& text)
{
    return stopsOf(text, [](const std::string& part) { return readStoredChannel(part); });
}

double ColourScale::readStoredChannel(std::string_view piece)
{
    const std::string_view text = unblanked(piece);
    const double value = textitems::leadingDecimalValue(text);
    const std::size_t length = textitems::decimalPrefixLength(text);
    if (length == 0 || !std::isfinite(value)) {
        return value;
    }
    const double half = halfLastDigit(text.substr(0, length));
    const auto within = [&](double k) { return k >= 0 && k <= 255 && std::fabs(value - k / 255.0) <= half; };
    const double nearest = std::round(value * 255.0);
    // A text that fits several k / 255 does not say which one was meant.
    if (!within(nearest) || within(nearest - 1) || within(nearest + 1)) {
        return value;
    }
    // As the colour-scale editor turns its ints into channels.
    return static_cast<int>(nearest) / 255.0;
}

std::string ColourScale::storedChannelText(double channel)
{
    char buffer[64];
    const std::to_chars_result shortest =
        std::to_chars(buffer, buffer + sizeof buffer, channel, std::chars_format::general);
    const std::string text(buffer, shortest.ptr);
    if (!std::isfinite(channel) || readStoredChannel(text) == channel) {
        return text;
    }
    // Seventeen digits single out the double itself and no other.
    std::snprintf(buffer, sizeof buffer, "%#.17g", channel);
    return buffer;
}

std::string ColourScale::storedColoursText(const std::vector<ColourStop>& stops)
{
    std::string text;
    for (std::size_t s = 0; s < stops.size(); ++s) {
        if (s > 0) {
            text += ';';
        }
        const ColourStop& stop = stops[s];
        for (std::size_t c = 0; c < 3; ++c) {
            if (c > 0) {
                text += ',';
            }
            text += storedChannelText(c < stop.size() ? stop[c] : 0.0);
        }
    }
    return text;
}

std::vector<double> ColourScale::parseTimes(const wxString& text)
{
    std::vector<double> lengths;
    for (const std::string& piece : splitPieces(text.utf8_string(), ';')) {
        lengths.push_back(pieceValue(piece));
    }
    return lengths;
}

bool ColourScale::readableTimes(const wxString& text)
{
    for (const std::string& piece : splitPieces(text.utf8_string(), ';')) {
        if (!leadingNumber(piece)) {
            return false;
        }
    }
    return true;
}

bool ColourScale::readableColours(const wxString& text)
{
    for (const std::string& stop : splitPieces(text.utf8_string(), ';')) {
        const std::vector<std::string> parts = splitPieces(stop, ',');
        if (parts.size() < 3) {
            return false;
        }
        for (std::size_t k = 0; k < 3; ++k) {
            const std::optional<double> value = leadingNumber(parts[k]);
            if (!value || !(*value >= 0.0 && *value <= 1.0)) {
                return false;
            }
        }
    }
    return true;
}

std::vector<ColourStop> ColourScale::defaultColourList()
{
    return parseColours(kDefaultColours);
}

std::vector<double> ColourScale::defaultTimes()
{
    return parseTimes(kDefaultTimes);
}

bool ColourScale::setColours(const std::vector<ColourStop>& stops, const std::vector<double>& lengths)
{
    if (stops.size() != lengths.size()) {
        return false;
    }
    for (const ColourStop& stop : stops) {
        if (stop.size() < 3) {
            return false;
        }
    }
    double sum = 0.0;
    for (double length : lengths) {
        sum += length;
    }
    lengthSum_ = sum;
    lengths_ = lengths;
    stops_ = stops;
    // The lookup's fractions, computed as the lookup would compute them.
    segments_.clear();
    double before = 0.0;
    for (double length : lengths_) {
        segments_.push_back(Segment{(before + length) / sum, before / sum, sum / length, !(length > 0.0)});
        before += length;
    }
    return true;
}

RgbColour ColourScale::colourAt(double x) const
{
    if (x <= -1e-6) {
        return kWhite;
    }
    for (std::size_t i = 1; i < stops_.size(); ++i) {
        const Segment& segment = segments_[i - 1];
        if (x <= segment.end) {
            const ColourStop& p = stops_[i - 1];
            const ColourStop& q = stops_[i];
            if (x == segment.end && !segment.flat) {
                // On the stop itself: its own channels, which p + 1 (q - p)
                // may miss by a rounding and truncate one lower.
                return RgbColour{channel(q[0] * 255), channel(q[1] * 255), channel(q[2] * 255)};
            }
            // A segment without extent shows the stop it starts from.
            const double t = segment.flat ? 0.0 : (x - segment.start) * segment.stretch;
            return RgbColour{channel((p[0] + t * (q[0] - p[0])) * 255),
                             channel((p[1] + t * (q[1] - p[1])) * 255),
                             channel((p[2] + t * (q[2] - p[2])) * 255)};
        }
    }
    return kBlack;
}

RgbColour ColourScale::colourFor(double v, double rangeMin, double rangeMax) const
{
    if (rangeMin >= rangeMax) {
        return kWhite;
    }
    const double r = (v - rangeMin) / (rangeMax - rangeMin);
    if (r < -1e-6) {
        return kWhite;
    }
    if (r > 1) {
        return kBlack;
    }
    return colourAt(r);
}

bool ColourScale::lengthDrawable(double length)
{
    return length >= 0.0 && length <= kLongestLength;
}

bool ColourScale::drawableLengths(const std::vector<double>& lengths)
{
    double segments = 0.0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (!lengthDrawable(lengths[i]))
            return false;
        if (i + 1 < lengths.size())
            segments += lengths[i];
    }
    return segments > 0.0;
}
