// A second, plain reading of a tagged file for the fuzz targets: the file's
// non-blank lines (split at CR and LF) and the value of a key as the tagged
// reader documents it, found by walking the lines rather than the bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "file_text_rules.h"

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
// "</name>" or the end of the line, read as XML text.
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
    return unescapeXmlText(end == std::string::npos ? line.substr(start) : line.substr(start, end - start));
}

// The lines of each tag, for many look-ups in one file: a line holds the
// tag "<name>" (a name without '>') exactly when its text from the first
// '<' up to the first '>' is "<name>".
class TagIndex {
  public:
    explicit TagIndex(const std::vector<std::string>& lines) : lines_(lines)
    {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t open = lines[i].find('<');
            if (open == std::string::npos)
                continue;
            const std::size_t close = lines[i].find('>', open);
            if (close != std::string::npos)
                at_[lines[i].substr(open, close + 1 - open)].push_back(i);
        }
    }

    // As taggedValue(lines, from, name).
    std::optional<std::string> value(std::size_t from, const std::string& name) const
    {
        const auto found = at_.find("<" + name + ">");
        if (found == at_.end())
            return std::nullopt;
        const auto line = std::lower_bound(found->second.begin(), found->second.end(), from);
        if (line == found->second.end())
            return std::nullopt;
        return taggedValue(lines_, *line, name);
    }

  private:
    const std::vector<std::string>& lines_;
    std::unordered_map<std::string, std::vector<std::size_t>> at_;
};

} // namespace fuzzsupport
