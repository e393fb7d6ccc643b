#include "session_rules.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "file_text_rules.h"
#include "population_order.h"
#include "side_panel_rules.h"

namespace sessionrules {

std::string tagLine(const std::string& key, const std::string& value)
{
    std::string text = value;
    if (text.find_first_of("\r\n") != std::string::npos) {
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
        std::cout << "WARNING: line ends in the value of " << key << " are saved as blanks" << std::endl;
    }
    return "<" + key + ">" + escapeXmlText(text) + "</" + key + ">\n";
}

TagLineForm tagLineForm(const std::string& line, const std::string& key)
{
    const std::string open = "<" + key + ">";
    const std::string close = "</" + key + ">";
    const std::size_t openAt = line.find(open);
    const std::size_t start = openAt == std::string::npos ? 0 : openAt + open.size();
    const std::size_t closeAt = line.find(close, start);
    if (closeAt == std::string::npos) {
        return TagLineForm::unclosed;
    }
    const std::size_t rest = line.find_first_not_of(" \t", closeAt + close.size());
    return rest == std::string::npos ? TagLineForm::whole : TagLineForm::cut;
}

std::string tagLineWarning(const std::string& key, TagLineForm form)
{
    switch (form) {
    case TagLineForm::cut:
        return "WARNING: the value of " + key + " in the session file is not well formed; only the text " +
               "before its first \"</" + key + ">\" is read";
    case TagLineForm::unclosed:
        return "WARNING: the value of " + key + " in the session file has no \"</" + key +
               ">\"; the rest of its line is read";
    case TagLineForm::whole:
        break;
    }
    return std::string();
}

std::vector<std::string> splitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(';', start);
        if (end == std::string::npos) {
            items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<std::string> splitNameList(const std::string& text)
{
    std::vector<std::string> items = splitList(text);
    if (!text.empty() && text.back() == ';') {
        items.emplace_back();
    }
    return items;
}

std::string joinList(const std::vector<std::string>& items, const std::string& key)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = items[i];
        if (item.find(';') != std::string::npos) {
            std::replace(item.begin(), item.end(), ';', ',');
            std::cout << "WARNING: item " << i << " of " << key << " (\"" << items[i]
                      << "\") holds ';', saved as \"" << item << "\"" << std::endl;
        }
        if (i > 0) {
            text += ';';
        }
        text += item;
    }
    return text;
}

int toInt(const std::string& text)
{
    return sidepanel::readInt(text);
}

double toReal(const std::string& text)
{
    return sidepanel::readNumber(text);
}

std::string intToString(int value)
{
    return sidepanel::formatInt(value);
}

std::string realToString(double value)
{
    return sidepanel::formatNumber(value);
}

std::string colourStopsText(const std::vector<ColourStop>& stops)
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
            text += realToString(c < stop.size() ? stop[c] : 0.0);
        }
    }
    return text;
}

std::string lengthsText(const std::vector<double>& lengths)
{
    std::string text;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0) {
            text += ';';
        }
        text += realToString(lengths[i]);
    }
    return text;
}

bool orderFitsTree(const std::vector<int>& order, int populations, const std::vector<int>& continents)
{
    return orderFitsPopulations(order, populations, continents);
}

} // namespace sessionrules
