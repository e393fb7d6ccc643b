#pragma once
// File names whose bytes test a conversion of names to text: every name of up
// to three bytes drawn from the bytes that begin, end or break a UTF-8
// sequence, and the four-byte characters at the edges of the private-use
// characters that stand for single bytes.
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

} // namespace testnames
