#pragma once
// Geometry of the colour legend: a bar of small colour steps from the bottom
// of the range in force to its top, with tick labels to its left. For a
// panel of W x H pixels: the bar's right edge R = W - 10, its length
// L = H - 120, each of the n + 1 steps s = ceil(L / (n + 1)) pixels high,
// the range minimum at U = floor(H - 80 + L / (n + 1)) and the maximum at
// U - L.
#include <functional>
#include <optional>
#include <vector>

#include <wx/string.h>

class ScaleGeometry {
  public:
    ScaleGeometry(int width, int height, int barWidth, int steps, int labelStep);

    int barRight() const { return barRight_; }
    int length() const { return length_; }
    int barWidth() const { return barWidth_; }
    int steps() const { return steps_; }
    int stepHeight() const { return stepHeight_; }
    int origin() const { return origin_; }

    // Top edge of step i (0 at the bottom): floor(L + 40 - i L / (n + 1)).
    int stepTop(int i) const;
    // Value of step i over [min, max]: min + (max - min) i / n.
    double stepValue(int i, double min, double max) const;
    // Whether step i may carry a label: the first, the last and every
    // label-step-th one (only the first and last when the label step is not
    // above 0).
    bool labelStep(int i) const;

    // The labels of the steps over [min, max]: the texts (each value written
    // with `format` as scaleLabelText shows it, without blanks at either
    // end) and their values, for the steps that may carry one and whose value
    // is not negative.
    void collectLabels(double min, double max, const wxString& format, std::vector<wxString>& labels,
                       std::vector<double>& values) const;

  private:
    int barRight_;
    int length_;
    int barWidth_;
    int steps_;
    int labelStep_;
    int stepHeight_;
    int origin_;
};

// `text` as drawn in `room` pixels, `width` giving the drawn width of a
// text: the text itself when it fits; otherwise its longest beginning
// (without blanks at its end) followed by an ellipsis (U+2026) that fits,
// so that a cut label never reads as another number; empty when not even
// the ellipsis fits.
wxString fitLabel(const wxString& text, int room, const std::function<int(const wxString&)>& width);

// Pixel of value x on an axis that maps min to `origin` and max to
// origin + length: floor(origin + (x - min) / (max - min) length). Nothing
// for an empty or reversed range or a result that is not finite.
std::optional<int> scaleValueToPixel(double x, double min, double max, int origin, int length);

// Keeps one label per text: walking from the second label on, a label whose
// text equals the text of the label kept before it is dropped with its
// value. Every kept label's value becomes the number its text shows
// (labelNumber under `format`, the format the texts were written with), so
// a tick sits where the value it shows lies.
void dedupScaleLabels(std::vector<wxString>& labels, std::vector<double>& values, const wxString& format);

// The number a label written with `format` shows, the label whole or as
// scaleLabelText shows it: the longest decimal number that follows the
// format's literal text before its conversion (scaleFormatLead), blanks
// skipped before either; 0 when there is none. A text that does not begin
// with that literal text is read from its start.
double labelNumber(const wxString& text, const wxString& format);
