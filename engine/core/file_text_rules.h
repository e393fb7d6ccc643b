#pragma once
// How the program reads the bytes of a text file, whichever tool wrote it.
//
// Names and other texts: a text that is valid UTF-8 is taken as it is,
// anything else byte by byte as Latin-1, so that no name comes out empty or
// merged with another and every text the program writes back is valid UTF-8.
// The readers of the data and super-individual files decode the names once,
// as they read them; the readers of the MCMC and tree files decode each name
// they look up by the same rule, so that a file written before names were
// decoded (raw Latin-1 bytes) still fits its data.
//
// Lines: a file may start with a UTF-8 byte-order mark, which is no part of
// its text, and its lines may end with LF, CR LF or a CR alone, all alike.
//
// Texts inside the XML files (the MCMC, tree and session files): a name,
// label, format or path may hold '&', which an XML parser takes as the start
// of a reference, and '<' or '>', which it takes as a tag's bounds; the
// writers write them as "&amp;", "&lt;" and "&gt;", and the readers turn
// references back into their characters. A reader unescapes a value first
// and decodes the names in it after, as above.
#include <cstddef>
#include <string>
#include <string_view>

// Whether `bytes` is well-formed UTF-8: no overlong form, no surrogate
// (U+D800..U+DFFF), nothing above U+10FFFF and no sequence cut short.
bool isUtf8Text(std::string_view bytes);

// The length of the well-formed UTF-8 sequence that starts at bytes[at] (at
// below the size) and, through `code`, its code point; 0 when none starts
// there.
std::size_t utf8SequenceAt(std::string_view bytes, std::size_t at, char32_t& code);

// `bytes` as UTF-8 text: `bytes` itself when it is valid UTF-8, otherwise
// each byte as its own character U+0000..U+00FF (Latin-1).
std::string decodeFileText(std::string_view bytes);

// decodeFileText in place; a valid UTF-8 text is left untouched (nothing is
// copied).
void decodeFileTextInPlace(std::string& text);

// A file name, in the system's bytes, as the files the program writes name
// it: UTF-8 text in which every well-formed UTF-8 character stands as it is
// and every other byte b as the private-use character U+100000 + b, so that
// the text is valid UTF-8 and gives back the same bytes. A character that is
// itself one of those 256 is taken byte by byte, so that no two names share
// a text. This is how the program's windows hold a name as text (the
// toolkit's UTF-8 file names), so that a header and a session name one file
// alike.
std::string fileNameText(std::string_view bytes);

// The way back from fileNameText: the bytes of the file name that `text`
// names, each private-use character U+100000 + b as the byte b and every
// other character as its UTF-8, so that fileNameBytes(fileNameText(b)) is b
// for any bytes b. A byte of `text` outside valid UTF-8 (a file written by
// another tool) stands for itself.
std::string fileNameBytes(std::string_view text);

// `text` as it is written inside an XML file: each '&' as "&amp;", each '<'
// as "&lt;" and each '>' as "&gt;", every other character as it is, so a
// text without them keeps its bytes. A folder of a path may hold them
// whatever the program's own names hold, and a value holding a closing tag
// must not end early.
std::string escapeXmlText(std::string_view text);

// A line of one element, "<tag>text</tag>" and what follows its closing tag
// (the population line of a state, with or without its line end), as it is
// written inside an XML file: its text by escapeXmlText, its tags as they
// are. A line of no such form is escaped whole.
std::string escapeXmlElement(std::string_view line);

// The text of a value read from an XML file: the entities "&amp;", "&lt;",
// "&gt;", "&quot;" and "&apos;" and the character references "&#38;"
// (decimal) and "&#x26;" (hex) become their characters, a character
// reference as UTF-8. A '&' that starts none of them is kept as itself, so a
// file written before '&' was escaped reads as it was written; so is a
// reference without its ';' or to no character (0, a surrogate, beyond
// U+10FFFF), and one to a line feed or carriage return (in any of its
// forms, "&#10;", "&#0013;", "&#xA;"), so that a value read never holds a
// line break.
std::string unescapeXmlText(std::string_view text);

// unescapeXmlText in place; a text without '&' is left untouched (nothing
// is copied).
void unescapeXmlTextInPlace(std::string& text);

// The UTF-8 byte-order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The length of the byte-order mark that `text` starts with: 3 or 0.
inline std::size_t byteOrderMarkLength(std::string_view text)
{
    return text.substr(0, kByteOrderMark.size()) == kByteOrderMark ? kByteOrderMark.size() : 0;
}

// `text` without a leading byte-order mark.
inline std::string_view withoutByteOrderMark(std::string_view text)
{
    return text.substr(byteOrderMarkLength(text));
}

// Whether `c` ends a line (CR or LF).
inline bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Finds the line ends of a text that a reader holds in a buffer filled block
// by block. A line ends at LF, at CR LF (one line end) or at a CR alone. The
// next LF and the next CR are each searched for once and remembered, so a
// file that uses only one of them is still read in one pass whatever its
// size. Call reset() whenever the buffer's content or its end changes.
class LineEndFinder {
  public:
    // Finds the end of the line that starts at data[begin], the buffer
    // holding characters up to data[end]: stores the line's end (the index
    // just past its text) and the start of the next line, and returns true.
    // Returns false when no line end lies before `end`, or a CR stands last
    // and an LF may still follow it, unless `final` says that the buffer
    // holds the rest of the file; then the text up to `end` is the last
    // line.
    bool find(const char* data, std::size_t begin, std::size_t end, bool final, std::size_t& lineEnd,
              std::size_t& next);

    void reset()
    {
        lfAt = kUnknown;
        crAt = kUnknown;
    }

  private:
    static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);
    // Index of the next LF (CR) at or after the last search's start; `end`
    // when there was none before it; kUnknown before the first search.
    std::size_t lfAt = kUnknown;
    std::size_t crAt = kUnknown;
};

// Takes the next line off the front of `rest` into `line` (a view into the
// same text, without its line end), by the line ends of LineEndFinder.
// False, with `line` unchanged, when `rest` is empty.
bool nextLine(std::string_view& rest, std::string_view& line);
