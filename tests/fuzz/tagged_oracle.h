// A second, plain reading of a tagged file for the fuzz targets: the file's
// non-blank lines (split at CR and LF) and the value of a key as the tagged
// reader documents it, found by walking the lines rather than the bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace fuzzsupport {

inline std::vector<std::string> taggedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < text.size() && text[i] != '\r' && text[i] != '\n')
            ++i;
        lines.push_back(text.substr(start, i - start));
    }
    return lines;
}

// Whether the line, from its first '<' on, begins with `tag`.
inline bool lineHasTag(const std::string& line, const std::string& tag)
{
    const std::size_t first = line.find('<');
    return first != std::string::npos && line.compare(first, tag.size(), tag) == 0 &&
           line.size() - first >= tag.size();
}

// Index of the first line at or after `from` with `tag`; -1 without one.
inline long firstLineWithTag(const std::vector<std::string>& lines, std::size_t from, const std::string& tag)
{
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (lineHasTag(lines[i], tag))
            return static_cast<long>(i);
    }
    return -1;
}

// The value of `name` at or after line `from`: after "<name>" up to
// "</name>" or the end of the line.
inline std::optional<std::string> taggedValue(const std::vector<std::string>& lines, std::size_t from,
                                              const std::string& name)
{
    const std::string open = "<" + name + ">";
    const long at = firstLineWithTag(lines, from, open);
    if (at < 0)
        return std::nullopt;
    const std::string& line = lines[static_cast<std::size_t>(at)];
    const std::size_t start = line.find('<') + open.size();
    const std::size_t end = line.find("</" + name + ">", start);
    return end == std::string::npos ? line.substr(start) : line.substr(start, end - start);
}

} // namespace fuzzsupport
