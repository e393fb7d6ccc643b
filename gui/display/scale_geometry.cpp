/*
 * Lays out the colour legend and its tick labels. A ScaleGeometry fixes its edges, step height and
 * origin from the panel size once, in the constructor, and then answers per-step positions and
 * values from those fields. collectLabels keeps the steps that may carry a label. dedupScaleLabels
 * then drops repeated texts and resets each value to the number its text shows. fitLabel and
 * scaleValueToPixel are free helpers for shortening a text and placing a value on the axis.
 */
#include "scale_geometry.h"

#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "pixel_math.h"
#include "scale_format.h"
#include "text_items.h"

ScaleGeometry::ScaleGeometry(int width, int height, int barWidth, int steps, int labelStep)
    : barRight_(width - 10), length_(height - 120), barWidth_(barWidth), steps_(steps), labelStep_(labelStep)
{
    // For a height of 320 and 4 steps: L = 200, stepLength = 200 / 5 = 40, so the step height is
    // 40 and the origin is floor(240 + 40) = 280.
    const double stepLength = static_cast<double>(length_) / (static_cast<double>(steps_) + 1);
    stepHeight_ = pixel::trunc(std::ceil(stepLength));
    origin_ = pixel::floor(height - 80 + stepLength);
}

int ScaleGeometry::stepTop(int i) const
{
    return pixel::floor(length_ + 40 - static_cast<double>(i) * length_ / (static_cast<double>(steps_) + 1));
}

double ScaleGeometry::stepValue(int i, double min, double max) const
{
    // With no steps, step 0 is the only one and takes min; this also keeps the next line from
    // dividing by zero.
    if (steps_ == 0) {
        return min;
    }
    return min + (max - min) * i / steps_;
}

bool ScaleGeometry::labelStep(int i) const
{
    // The test on labelStep_ keeps the modulo from dividing by zero or a negative step.
    return i == 0 || i == steps_ || (labelStep_ > 0 && i % labelStep_ == 0);
}

void ScaleGeometry::collectLabels(double min, double max, const wxString& format,
                                  std::vector<wxString>& labels, std::vector<double>& values) const
{
    for (int i = 0; i <= steps_; ++i) {
        const double v = stepValue(i, min, max);
        // Labels are only ever made for values of 0 or more.
        if (labelStep(i) && v >= 0) {
            labels.push_back(scaleLabelText(format, v));
            values.push_back(v);
        }
    }
}

wxString fitLabel(const wxString& text, int room, const std::function<int(const wxString&)>& width)
{
    if (width(text) <= room) {
        return text;
    }
    const wxString ellipsis(wxUniChar(0x2026));
    const auto cut = [&](std::size_t kept) { return wxString(text.Left(kept)).Trim(true) + ellipsis; };
    // The search below assumes the ellipsis alone fits, so this case is settled first.
    if (width(ellipsis) > room) {
        return wxString();
    }
    // The longest beginning that fits with the ellipsis: the whole text does
    // not fit, none of it does.
    std::size_t fits = 0;
    std::size_t tooLong = text.length();
    // Invariant: cut(fits) fits and cut(tooLong) does not. For a 10-character text the first probe
    // is 5, and the loop stops when the two bounds are adjacent.
    while (tooLong - fits > 1) {
        const std::size_t middle = fits + (tooLong - fits) / 2;
        if (width(cut(middle)) <= room) {
            fits = middle;
        } else {
            tooLong = middle;
        }
    }
    return cut(fits);
}

std::optional<int> scaleValueToPixel(double x, double min, double max, int origin, int length)
{
    // The negated test also rejects a NaN bound.
    if (!(max > min)) {
        return std::nullopt;
    }
    const double y = std::floor(origin + (x - min) / (max - min) * length);
    // An infinite or NaN x, or an overflow, ends here instead of in the conversion.
    if (!std::isfinite(y)) {
        return std::nullopt;
    }
    return pixel::trunc(y);
}

double labelNumber(const wxString& text, const wxString& format)
{
    // A visible label has lost the blanks that began the format's text.
    const wxString shown = wxString(text).Trim(false);
    wxString number = shown;
    // StartsWith writes the rest into `number` only on a match; otherwise `number` stays the whole
    // trimmed text.
    shown.StartsWith(wxString(scaleFormatLead(format)).Trim(false), &number);
    const std::string s = number.utf8_string();
    std::size_t at = 0;
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) {
        ++at;
    }
    return textitems::leadingDecimalValue(std::string_view(s).substr(at));
}

void dedupScaleLabels(std::vector<wxString>& labels, std::vector<double>& values, const wxString& format)
{
    if (labels.empty()) {
        return;
    }
    std::vector<wxString> keptLabels{labels.front()};
    // The first label is always kept.
    std::vector<double> keptValues{labelNumber(labels.front(), format)};
    for (std::size_t k = 1; k < labels.size(); ++k) {
        // Only a text equal to the last kept one is dropped, so equal texts that are not
        // neighbours all stay.
        if (labels[k] == keptLabels.back()) {
            continue;
        }
        keptLabels.push_back(labels[k]);
        keptValues.push_back(labelNumber(labels[k], format));
    }
    labels = std::move(keptLabels);
    values = std::move(keptValues);
}
