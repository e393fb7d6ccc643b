#pragma once
// File names whose bytes test a conversion of names to text: every name of up
// to three bytes drawn from the bytes that begin, end or break a UTF-8
// sequence, and the four-byte characters at the edges of the private-use
// characters that stand for single bytes; and a few names a user may meet,
// each with a byte run that is not UTF-8 of another kind, beside plain UTF-8.
#include <cstddef>
#include <string>
#include <vector>

namespace testnames {

inline std::vector<std::string> edgeFileNames()
{
    const std::string edges("\x01"
                            "a\x7f\x80\x82\x83\x8f\x90\x9f\xa0\xbc\xbf\xc0\xc1\xc2\xdf\xe0\xe2\xed\xee"
                            "\xef\xf0\xf3\xf4\xf5\xf8\xfc\xfe\xff");
    std::vector<std::string> names = {""};
    for (std::size_t from = 0, length = 0; length < 3; ++length) {
        const std::size_t to = names.size();
        for (std::size_t i = from; i < to; ++i)
            for (const char b : edges)
                names.push_back(names[i] + b);
        from = to;
    }
    for (const char* name : {"\xf0\x9f\x98\x80", "\xf3\xbf\xbf\xbf", "\xf4\x80\x80\x80", "\xf4\x80\x83\xbf",
                             "\xf4\x80\x84\x80", "\xf4\x8f\xbf\xbf", "M\xfcller.csv"})
        names.emplace_back(name);
    return names;
}

// A name a user may give a file or a folder, and what its bytes are.
struct AwkwardName {
    const char* label;
    std::string bytes;
};

// One name for each kind of byte run that is not UTF-8, and names in plain
// UTF-8 that must stay as they are.
inline std::vector<AwkwardName> awkwardFileNames()
{
    return {
        {"beyond U+10FFFF (Windows-1252 text)", "x\xf6\x93\x94\x85"},
        {"just beyond U+10FFFF", "h\xf4\x90\x80\x80"},
        {"a surrogate's bytes", "s\xed\xa0\x80x"},
        {"an overlong form", "o\xc0\xaf\xe0\x80\xaf"},
        {"a lone continuation byte", "c\x80"},
        {"Latin-1", "M\xfcller"},
        {"one of the private-use characters that stand for a byte", "p\xf4\x80\x83\xbc"},
        {"plain UTF-8", "Donn\xc3\xa9"
                        "es \xe2\x82\xac\xf0\x9f\x98\x80"},
        {"plain ASCII", "plain"},
    };
}

} // namespace testnames
