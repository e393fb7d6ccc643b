// Scale-format fuzz target: the input is the format text, read as the
// program reads a text from a file (fromFileText). The validator must
// agree with a regular expression of the rule (literal text, "%%", and
// exactly one conversion %[-+ #0]*[0-9]{0,3}(\.[0-9]{0,3})?[fFeEgG]), and
// formatting with any text must give the valid format's output or that of
// "%0.1f" (the sanitizers watch the printf call).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <regex>
#include <string>

#include <wx/string.h>

#include "file_text.h"
#include "fuzz_support.h"
#include "scale_format.h"

using namespace fuzzsupport;

namespace {

bool matchesRule(const std::string& text)
{
    static const std::regex rule("(?:[^%]|%%)*%[-+ #0]*[0-9]{0,3}(?:\\.[0-9]{0,3})?[fFeEgG](?:[^%]|%%)*");
    return std::regex_match(text, rule);
}

std::string printed(const std::string& format, double value)
{
    char buffer[4096];
    std::snprintf(buffer, sizeof buffer, format.c_str(), value);
    return buffer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size > 64)
        return 0;
    const std::string input(reinterpret_cast<const char*>(bytes), size);
    const wxString format = fromFileText(input);
    const std::string text = format.utf8_string();
    check(!text.empty() || input.empty(), "no text is lost");
    check(isUtf8Text(text) && fromFileText(text) == format,
          "the text is written back as UTF-8 that reads the same");
    check(!isUtf8Text(input) || text == input, "a UTF-8 text is kept as it is");
    const bool valid = isValidScaleFormat(format);
    check(valid == matchesRule(text), "the validator follows the rule");

    for (const double value : {0.0, -1.5, 123456.789, 1e300, std::nan("")}) {
        const std::string out = formatScaleValue(format, value).utf8_string();
        check(out == printed(valid ? text : "%0.1f", value), "the valid format or the default is used");
    }
    return 0;
}
