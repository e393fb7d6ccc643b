// The scale-format rule: only literal text and one floating conversion.
#include "scale_format.h"

#include <gtest/gtest.h>

#include "file_text.h"
#include "toolkit_asserts.h"

namespace {

// Each accepted format holds exactly one f, F, e, E, g or G conversion; a doubled percent counts
// as literal text, so "%%%%%g" is two literal signs and one conversion.
TEST(ScaleFormat, AcceptsOneFloatingConversionWithFlagsWidthAndPrecision)
{
    // Widths and precisions of up to three digits pass ("%100f", "%.100f", "%0999.999e"), while
    // four digits, as in "%1000f" or "%01234f" below, are refused.
    for (const char* format : {"%0.1f", "%g", "%e", "%+8.3E", "%-5G", "%#.0f", "x=%f units", "%g%%",
                               "%% %5.2f", "%F", "%.f", "%100f", "%.100f", "%-+ #0999.999e", "%%%%%g"}) {
        SCOPED_TRACE(format);
        EXPECT_TRUE(isValidScaleFormat(format));
    }
}

TEST(ScaleFormat, RefusesEverythingElse)
{
    // Refused: no conversion at all (empty, "plain", "%%"), a lone or unfinished percent, two
    // conversions, integer, string or hex-float conversions, star widths, length modifiers, and
    // positional or grouping flags.
    for (const char* format : {"",    "plain", "%d",    "%s", "%n",     "%f %f",   "%*f",     "%.*f",
                               "%lf", "%Lf",   "%",     "%5", "%1000f", "%.1000f", "%01234f", "%1.2.3f",
                               "%a",  "%A",    "%0.1a", "%%", "%%f%",   "%1$f",    "%'f"}) {
        SCOPED_TRACE(format);
        EXPECT_FALSE(isValidScaleFormat(format));
    }
}

TEST(ScaleFormat, FormatsWithTheValidFormatOrTheDefault)
{
    EXPECT_EQ(formatScaleValue("%0.2f", 1.5), "1.50");
    EXPECT_EQ(formatScaleValue("%g%%", 12.0), "12%");
    // A refused format falls back to a default that gives "1.2" for 1.25 and "3.0" for 3.0.
    EXPECT_EQ(formatScaleValue("%s", 1.25), "1.2");
    EXPECT_EQ(formatScaleValue("%d", 3.0), "3.0");
    // Width pads the text out to its full count, and "%.100f" of 0.5 is "0." plus 100 digits, 102
    // characters.
    EXPECT_EQ(formatScaleValue("%60.2f", 1.0).length(), 60u);
    EXPECT_EQ(formatScaleValue("%999.3f", 1.0).length(), 999u);
    EXPECT_EQ(formatScaleValue("%.100f", 0.5).length(), 102u);
    EXPECT_EQ(formatScaleValue("%a", 0.5), "0.5");
}

TEST(ScaleFormat, ALabelLeavesOutTheBlanksAtEitherEnd)
{
    const struct {
        const char* format;
        double value;
        const char* label;
    } cases[] = {
        {"%20.1f", 1.5, "1.5"},       {"%-20.1f", 1.5, "1.5"},       {"%999.3f", 1.0, "1.000"},
        {"% 0.1f", 1.5, "1.5"},       {"  %0.1f m  ", 1.5, "1.5 m"}, {"\t%-8.1f\t", 2.0, "2.0"},
        {"x %6.1f", 1.5, "x    1.5"}, {"%0.1f", 1.5, "1.5"},         {"%5s", 1.25, "1.2"},
    };
    // Only blanks at the two ends are trimmed, so "x %6.1f" keeps its inner padding as "x    1.5".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(scaleLabelText(c.format, c.value), c.label);
    }
}

// A format may hold any text around its conversion, as a session file brings
// it; one holding a character that has no UTF-8 form (above U+10FFFF, or a
// surrogate) is refused rather than passed on to the toolkit's conversions.
TEST(ScaleFormat, TextAroundTheConversionIsKeptAndTextWithoutAUtf8FormIsRefused)
{
    testsupport::FailOnToolkitAssert asserts;
    EXPECT_EQ(formatScaleValue(fromFileText("%0.1f \xc2\xb0"
                                            "C"),
                               1.25)
                  .utf8_string(),
              "1.2 \xc2\xb0"
              "C");
    // A byte that is not valid UTF-8 on its own still comes back out as the same UTF-8 text as the
    // case above.
    EXPECT_EQ(formatScaleValue(fromFileText("%0.1f \xb0"
                                            "C"),
                               1.25)
                  .utf8_string(),
              "1.2 \xc2\xb0"
              "C");
    EXPECT_EQ(formatScaleValue(fromFileText("\xf4\x90\x80\x80%g"), 2.5).utf8_string(),
              "\xc3\xb4\xc2\x90\xc2\x80\xc2\x80"
              "2.5");
    for (const wxUint32 code : {0xD800u, 0xDFFFu, 0x110000u}) {
        SCOPED_TRACE(code);
        const wxString format = wxString("%g ") + wxUniChar(code);
        EXPECT_FALSE(isValidScaleFormat(format));
        // A refused format prints the value alone with the default.
        EXPECT_EQ(formatScaleValue(format, 2.5), "2.5");
    }
}

} // namespace
