// Super individuals: merging groups of rows of the copy-count data into single
// rows, from a super-individual file or its text.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string_view>
#include <utility>

#include "data.h"
#include "file_identity.h"
#include "file_text_rules.h"
#include "text_error.h"
#include "text_items.h"

namespace {

const char* const kDelimiters = "(),";
const std::string kFileError = "Super individual file error: ";

using textitems::quoted;

// Characters the group parse drops wherever they stand.
bool isIgnored(char c)
{
    return c == ' ' || c == '\t' || c == '"';
}

// The part of a line of a super-individual file that belongs to the group
// text: the line up to a '#' that begins a group's name text, which starts a
// comment to the line's end ("Pop1(a,b)  # siblings"). A '#' further into a
// name ("Pop#1") or among the members is kept. `atName` tells whether the
// group text so far ends where a name begins (at its start or after a ')'),
// and is carried on to the next line.
std::string_view groupTextOf(std::string_view line, bool& atName)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (isIgnored(c)) {
            continue;
        }
        if (c == '#' && atName) {
            return line.substr(0, i);
        }
        atName = c == ')';
    }
    return line;
}

} // namespace

void Data::readSuperIndividualFile(const std::string& superFileName)
{
    requireOrdinaryFile(superFileName);
    std::ifstream in(superFileName, std::ios::binary);
    if (!in.is_open()) {
        throw TextError("Invalid super individual file!");
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        throw TextError("Invalid super individual file!");
    }
    // Everything, the c factor included, is applied to a copy that replaces
    // the data only when the whole file has been merged.
    Data work(*this);
    work.fileName = fileName;

    std::string_view rest = withoutByteOrderMark(content);
    std::string_view line;
    std::string text;
    bool atName = true;
    while (nextLine(rest, line)) {
        // Blank lines are empty lines, and a line whose first character
        // other than blanks is '#' is a comment; only one that begins with
        // "#Cfactor" sets the c factor.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos) {
            continue;
        }
        if (line[first] == '#') {
            if (first == 0 && line.size() > 8 && line.compare(0, 8, "#Cfactor") == 0) {
                work.readCfactorLine(std::string(line));
            }
            continue;
        }
        text += groupTextOf(line, atName); // groups may run over several lines
    }
    if (work.mergeGroups(text) == 0 && !text.empty()) {
        throw TextError(kFileError + "the text outside comments holds no group (a group is written "
                                     "name(member,member,...)).");
    }
    work.checkNames(); // a group may take the name of an individual left outside it
    *this = std::move(work);
}

void Data::readSuperIndividualText(const std::string& text)
{
    Data work(*this);
    work.fileName = fileName;
    work.mergeGroups(text);
    work.checkNames(); // a group may take the name of an individual left outside it
    *this = std::move(work);
}

void Data::mergeSuperIndividual(const std::string& groupName, std::vector<int> memberRows)
{
    mergeRows(groupName, std::move(memberRows), nullptr);
}

void Data::fillUpNames()
{
    while (names.size() < copyMatrix.size()) {
        names.push_back(std::to_string(names.size()));
    }
}

std::string Data::optionsText() const
{
    const std::size_t rows = copyMatrix.size();
    std::vector<std::string> listed;
    for (std::size_t r = 0; r < rows && r < textitems::kListedItems; ++r) {
        listed.push_back(textitems::printable(getName(static_cast<int>(r))));
    }
    return rows == 0 ? std::string() : textitems::listedItems(listed, rows, " ") + " ";
}

int Data::lookupMember(const std::string& member) const
{
    const int row = findRow(member);
    if (row >= 0) {
        return row;
    }
    std::cerr << "Individual " << textitems::printable(member) << " not recognised!" << std::endl;
    std::cerr << "Options are: " << optionsText() << std::endl;
    throw TextError("State creation error: name not found!");
}

// Parses "name(member,...)name(...)..." and merges group by group, so that
// every lookup sees the names and rows left by the groups before it. Works in
// place; the public readers run it on a copy. Names are decoded as the data's
// own names were (valid UTF-8 as it is, otherwise Latin-1), so that a file
// in the data file's encoding names its rows. Returns the number of groups.
int Data::mergeGroups(const std::string& rawText)
{
    fillUpNames();
    rebuildNameIndex();

    std::string text;
    text.reserve(rawText.size());
    for (const char c : rawText) {
        if (!isIgnored(c)) {
            text.push_back(c);
        }
    }

    // Rows made by a group of this text: they may not become members of a
    // later group.
    std::vector<bool> mergedRows(copyMatrix.size(), false);
    int unnamedGroups = 0;
    int groups = 0;
    std::string previousGroup;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find_first_of(kDelimiters, pos);
        std::string name = decodeFileText(
            std::string_view(text).substr(pos, open == std::string::npos ? std::string::npos : open - pos));
        if (open == std::string::npos) {
            throw TextError(kFileError + "group " + quoted(name) + " has no member list ('(' is missing).");
        }
        if (text[open] == ')') {
            throw TextError(kFileError + "')' without '(' " +
                            (previousGroup.empty() ? std::string("at the start of the groups.")
                                                   : "after group " + quoted(previousGroup) + "."));
        }
        if (text[open] == ',') {
            // A ',' outside a group reads as a member separator; the name
            // after it is looked up like a member, then refused.
            const std::size_t next = text.find_first_of(kDelimiters, open + 1);
            const std::string member = decodeFileText(std::string_view(text).substr(
                open + 1, next == std::string::npos ? std::string::npos : next - open - 1));
            lookupMember(member);
            throw TextError(kFileError + quoted(member) +
                            " follows a ',' outside any group (groups follow each other "
                            "without a separator).");
        }

        if (name.empty()) {
            name = "Group" + std::to_string(unnamedGroups++);
        } else if (name == "*") {
            name = "*Group" + std::to_string(unnamedGroups++);
        }
        const std::string shownName = name[0] == '*' ? name.substr(1) : name;

        std::vector<int> members;
        pos = open + 1;
        for (;;) {
            const std::size_t end = text.find_first_of(kDelimiters, pos);
            if (end == std::string::npos || text[end] == '(') {
                throw TextError(kFileError + "group " + quoted(shownName) + " is not closed with ')'.");
            }
            const std::string member = decodeFileText(std::string_view(text).substr(pos, end - pos));
            const int row = lookupMember(member);
            if (mergedRows[static_cast<std::size_t>(row)]) {
                throw TextError(kFileError + "group " + quoted(member) + " is used as a member of group " +
                                quoted(shownName) + " after it was merged.");
            }
            if (std::find(members.begin(), members.end(), row) != members.end()) {
                throw TextError(kFileError + "individual " + quoted(member) + " is listed twice in group " +
                                quoted(shownName) + ".");
            }
            members.push_back(row);
            pos = end + 1;
            if (text[end] == ')') {
                break;
            }
        }
        mergeRows(name, std::move(members), &mergedRows);
        previousGroup = shownName;
        ++groups;
    }
    return groups;
}

void Data::mergeRows(const std::string& groupName, std::vector<int> memberRows, std::vector<bool>* mergedRows)
{
    // Check everything before changing anything.
    const bool fixed = !groupName.empty() && groupName[0] == '*';
    const std::string name = fixed ? groupName.substr(1) : groupName;
    if (!textitems::isWritableName(name)) {
        throw TextError("Invalid group name " + quoted(name) +
                        ": names may not contain '(', ')', ',', ';', '<', '>' or control "
                        "characters.");
    }
    if (memberRows.empty()) {
        throw TextError("Group " + quoted(name) + " has no members.");
    }
    const int rows = static_cast<int>(copyMatrix.size());
    const std::size_t rowCount = copyMatrix.size();
    bool shaped = indCounts.size() == rowCount && rowSums.size() == rowCount && starFlags.size() == rowCount;
    for (const std::vector<double>& row : copyMatrix) {
        shaped = shaped && row.size() == rowCount;
    }
    if (!shaped) {
        throw TextError("Cannot merge group " + quoted(name) +
                        ": the copy matrix is not square or its row data do not match it.");
    }
    std::sort(memberRows.begin(), memberRows.end());
    for (std::size_t m = 0; m < memberRows.size(); ++m) {
        if (memberRows[m] < 0 || memberRows[m] >= rows) {
            throw TextError("Group " + quoted(name) + ": row " + std::to_string(memberRows[m]) +
                            " does not exist.");
        }
        if (m > 0 && memberRows[m] == memberRows[m - 1]) {
            throw TextError("Group " + quoted(name) + ": row " + std::to_string(memberRows[m]) +
                            " is listed twice.");
        }
    }

    fillUpNames();
    if (fixed) {
        ++numStarGroups;
    }
    const std::size_t target = static_cast<std::size_t>(memberRows[0]);

    // Row and column sums, one absorbed member at a time in ascending order.
    std::vector<double>& targetRow = copyMatrix[target];
    for (std::size_t m = 1; m < memberRows.size(); ++m) {
        const std::size_t s = static_cast<std::size_t>(memberRows[m]);
        const std::vector<double>& source = copyMatrix[s];
        for (std::size_t c = 0; c < targetRow.size(); ++c) {
            targetRow[c] += source[c];
        }
        for (std::vector<double>& row : copyMatrix) {
            row[target] += row[s];
        }
        indCounts[target] += indCounts[s];
        rowSums[target] += rowSums[s];
    }
    starFlags[target] = fixed;

    if (memberRows.size() > 1) {
        std::vector<char> absorbed(copyMatrix.size(), 0);
        for (std::size_t m = 1; m < memberRows.size(); ++m) {
            absorbed[static_cast<std::size_t>(memberRows[m])] = 1;
        }
        // Drop the absorbed columns of every kept row in one pass.
        for (std::size_t r = 0; r < copyMatrix.size(); ++r) {
            if (absorbed[r]) {
                continue;
            }
            std::vector<double>& row = copyMatrix[r];
            std::size_t kept = 0;
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (!absorbed[c]) {
                    row[kept++] = row[c];
                }
            }
            row.resize(kept);
        }
        for (std::size_t m = memberRows.size() - 1; m >= 1; --m) {
            const auto s = static_cast<std::ptrdiff_t>(memberRows[m]);
            copyMatrix.erase(copyMatrix.begin() + s);
            indCounts.erase(indCounts.begin() + s);
            names.erase(names.begin() + s);
            rowSums.erase(rowSums.begin() + s);
            starFlags.erase(starFlags.begin() + s);
            if (mergedRows != nullptr) {
                mergedRows->erase(mergedRows->begin() + s);
            }
        }
    }
    if (mergedRows != nullptr) {
        (*mergedRows)[target] = true;
    }
    names[target] = name;
    rebuildNameIndex();
}
