#pragma once
// Reader of the line-oriented tagged text files of the program (the MCMC file,
// the tree file and the session settings file). Every value stands on one
// line between an opening and a closing tag:
//
//     <name>value</name>
//
// and blocks are marked by lines holding a tag alone, such as "<Iteration>".
// A value is XML text: the reader gives it back with its entities and
// character references turned into their characters (unescapeXmlText, which
// keeps a '&' that starts none as it is, and a reference to a line feed or
// carriage return as written, so that no value holds a line break).
//
// The reader works on byte offsets into the file ("positions"). A returned
// position of -1 means there is none; a negative position passed in means the
// current position.
//
// The reader is in one of three states:
//   good       reads and moves work;
//   exhausted  a read met the end of the file: reads return empty text, the
//              current position reads as -1 and moves are ignored;
//   failed     a search found nothing (or a move to -1 was asked for): reads
//              and moves behave as when exhausted.
// Only the operations documented as doing so clear the state (findTag,
// getTagValue, readtree when it finds a tree, the copy operations and
// clearState).
#include <fstream>
#include <iosfwd>
#include <string>
#include <vector>

class TagFileReader {
  public:
    enum class ReaderState { good, exhausted, failed };

    // Opens fileName for reading. A name that is not an ordinary file (a
    // folder, a named pipe, a device, a socket, links followed) is refused
    // before it is opened, with requireOrdinaryFile's TextError. When it
    // cannot be opened, prints "Can't open input file <name>" on standard
    // error and throws TextError "Unable to open file".
    explicit TagFileReader(const std::string& fileName);
    ~TagFileReader();

    TagFileReader(const TagFileReader&) = delete;
    TagFileReader& operator=(const TagFileReader&) = delete;

    // The next non-blank line without its line end. CR and LF before the
    // first other character are skipped, and so is a byte-order mark at the
    // start of the file; the line ends at the next CR or LF (consumed, not
    // kept) or at the end of the file, so LF, CR LF and a CR alone all end a
    // line (see file_text_rules.h). Meeting the end of the file leaves the
    // reader exhausted and returns what was collected, so the empty text is
    // returned only at the end of the file.
    std::string readLine();

    // Position of the first (last = false) or last (last = true) line, at or
    // after the current position, whose text from its first '<' on begins
    // with tagText. The position is taken before the line is read, so it may
    // lie before blank lines preceding the match; the reader is left there,
    // good, and the next readLine returns the matching line. When nothing
    // matches, returns -1 and leaves the reader failed at the end of the file.
    long long findTag(const std::string& tagText, bool last = false);

    // The value of the first line at or after `from` (the current position
    // when negative) holding "<name>" at its first '<': the text after
    // "<name>" up to the first "</name>" (or to the end of the line). The
    // reader goes back to `from` afterwards, good even when the value stood
    // on the last line without a line end. A missing tag prints
    // "Tag <name> not found in FILE" on standard output and throws TextError
    // "Tag not found in file!", with the reader good at `from` again.
    std::string getTagValue(const std::string& name, long long from = -1);

    // As getTagValue, but the whole line that holds the tag.
    std::string getTagLine(const std::string& name, long long from = -1);

    // The value of "<name>" on `line`, as getTagValue gives it: the text
    // after "<name>" up to the first "</name>" (or to the end of the line),
    // unescaped; empty when the line does not hold "<name>".
    static std::string valueOnLine(const std::string& line, const std::string& name);

    // findTag, after which the reader returns to the position it had before
    // (unless the search failed, which leaves it failed).
    long long findTagKeepPosition(const std::string& tagText, bool last = false);

    // The newick text of the first line at or after `from` (the current
    // position when negative) holding '(': from that '(' up to "</Tree>" (or
    // the end of the line), unescaped. The reader goes back to `from`, good.
    // Throws TextError when no line up to the end of the file holds '('.
    std::string readtree(long long from);

    // Copies the rest of an MCMC file to out, keeping every thinning-th
    // iteration block (blocks 0, thinning, 2*thinning, ...), the header lines
    // and the closing "</outputFile>" line. A thinning below 1 counts as 1.
    void copyThinned(int thinning, std::ostream& out);

    // Copies the rest of an MCMC file to out, keeping the header lines, the
    // iteration blocks firstIteration..lastIteration (0-based, both included)
    // and the closing "</outputFile>" line. Negative bounds count as 0.
    void copyIterations(int firstIteration, int lastIteration, std::ostream& out);

    // Current byte offset, or -1 when the reader is not good.
    long long position() const;
    // Moves to a byte offset. Ignored unless the reader is good; a negative
    // offset leaves the reader failed.
    void moveTo(long long pos);
    // Returns to the good state without moving.
    void clearState();

    ReaderState state() const { return readerState; }
    bool good() const { return readerState == ReaderState::good; }
    const std::string& getFileName() const { return fileName; }

  private:
    // Reads the next block of the file into the buffer; false at the end.
    bool refill();

    std::string fileName;
    std::ifstream stream;
    // The reader's own window on the file: lines are cut out of it in
    // blocks, and the moves back to a line just read (which every search
    // and value look-up makes) stay inside it without touching the stream.
    std::vector<char> buffer;
    long long bufferStart = 0; // file offset of buffer[0]
    std::size_t bufferPos = 0; // next character to read
    std::size_t bufferEnd = 0; // number of valid characters
    ReaderState readerState = ReaderState::good;
};
