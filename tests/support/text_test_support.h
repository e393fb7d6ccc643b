#pragma once
// Helpers for tests of text: files written and read as bytes, the lines of
// a text and counts of a piece of text.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

// A file name of the running test's own: tests of one binary may run side by
// side in the same working directory, so they never share a file.
inline std::string testFile(const std::string& name)
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + "." + name;
}

// Writes `text` byte for byte (no line-end translation) and returns the path.
inline std::string writeText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    EXPECT_TRUE(out.good()) << "could not write " << path;
    return path;
}

// The whole file as bytes; empty when it cannot be read.
inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `word` as one word of a shell command, whatever it holds (a space, a
// quote, a `$`): in single quotes, each single quote of it closed, escaped
// and reopened. Every path a test hands to a shell goes through this.
inline std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The lines of `text` without their line ends; a last line without one
// counts too.
inline std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// `text`, whose lines end with LF, with `lineEnd` at the end of every line
// instead.
inline std::string withLineEnds(const std::string& text, const std::string& lineEnd)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n')
            out += lineEnd;
        else
            out += c;
    }
    return out;
}

// One form of a text file as other tools write it.
struct TextForm {
    std::string what;
    std::string text;
};

// The forms that every reader takes alike: the text (lines ending with LF)
// with CR, CR LF and LF line ends, each without and with a leading UTF-8
// byte-order mark.
inline std::vector<TextForm> otherToolForms(const std::string& text)
{
    std::vector<TextForm> forms;
    for (const auto& [name, lineEnd] :
         {std::pair<const char*, const char*>{"LF", "\n"}, {"CR LF", "\r\n"}, {"CR", "\r"}}) {
        const std::string ended = withLineEnds(text, lineEnd);
        forms.push_back({name, ended});
        forms.push_back({std::string("byte-order mark, ") + name, "\xEF\xBB\xBF" + ended});
    }
    return forms;
}

// Whether an XML parser (python3's ElementTree, strict about encodings) reads
// every file of `paths` without error: the check that other tools can read
// the files the program wrote. One process parses them all (starting one
// costs far more than the parse). The paths hold no quote.
inline bool xmlParserReads(const std::vector<std::string>& paths)
{
    std::string command =
        "python3 -c 'import sys, xml.etree.ElementTree as E\nfor f in sys.argv[1:]: E.parse(f)'";
    for (const std::string& path : paths)
        command += " '" + path + "'";
    command += " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// How often `what` occurs in `text`, overlaps included.
inline int countOf(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace testsupport
