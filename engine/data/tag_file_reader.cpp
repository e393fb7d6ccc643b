/*
 * Reads a tagged text file through its own block buffer: refill loads the next block, readLine
 * cuts lines out of it, and position and moveTo translate between file offsets and that window,
 * seeking the stream only when a target lies outside it. The searches record the offset before
 * each readLine so they can move back to a matching line. They call clearState before moving,
 * because moveTo is ignored once a read has exhausted the reader. The copy operations stream the
 * remaining lines, counting iteration blocks by their closing tags.
 */
#include "tag_file_reader.h"

#include <algorithm>
#include <iostream>
#include <ostream>
#include <string_view>

#include "file_identity.h"
#include "file_text_rules.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// True when the line, from its first '<' on, begins with tagText.
bool startsWithTag(const std::string& line, const std::string& tagText)
{
    const std::string::size_type first = line.find('<');
    if (first == std::string::npos)
        return false;
    // A line with fewer characters from its '<' on than tagText cannot match, so compare only ever
    // sees a span of full length.
    if (line.size() - first < tagText.size())
        return false;
    return line.compare(first, tagText.size(), tagText) == 0;
}

bool contains(const std::string& line, const char* text)
{
    return line.find(text) != std::string::npos;
}

} // namespace

TagFileReader::TagFileReader(const std::string& fileName) : fileName(fileName)
{
    requireOrdinaryFile(fileName);
    // Binary mode: positions are exact byte offsets and CR reaches readLine,
    // which treats it as part of the line end.
    stream.open(fileName, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        std::cerr << "Can't open input file " << textitems::pathText(fileName) << std::endl;
        throw TextError("Unable to open file");
    }
    // Blocks of 64 KiB, or one block of the file's own size for a smaller
    // file (a small file costs no zeroed 64 KiB).
    constexpr std::size_t kBlockSize = std::size_t(1) << 16;
    constexpr std::size_t kSmallest = 1024;
    std::size_t size = kBlockSize;
    // The end offset is the file size; the block becomes one byte longer, clamped to 1024..65536,
    // so a 300-byte file gets 1024, a 10000-byte file 10001 and a 1 MB file 65536. If either seek
    // fails, the 64 KiB default stays and the stream is sent back to offset 0.
    const std::streampos last = stream.rdbuf()->pubseekoff(0, std::ios::end, std::ios::in);
    if (last != std::streampos(-1) && stream.rdbuf()->pubseekpos(0, std::ios::in) == std::streampos(0))
        size = std::clamp(static_cast<std::size_t>(last) + 1, kSmallest, kBlockSize);
    else
        stream.rdbuf()->pubseekpos(0, std::ios::in);
    buffer.resize(size);
}

TagFileReader::~TagFileReader()
{
    stream.close();
}

bool TagFileReader::refill()
{
    // The new block starts where the old window ended: after a full first block of 65536 bytes,
    // bufferStart goes from 0 to 65536. After a move outside the window bufferEnd is 0, so
    // bufferStart stays at the target.
    bufferStart += static_cast<long long>(bufferEnd);
    bufferPos = 0;
    const std::streamsize got =
        stream.rdbuf()->sgetn(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    bufferEnd = got > 0 ? static_cast<std::size_t>(got) : 0;
    return bufferEnd > 0;
}

std::string TagFileReader::readLine()
{
    std::string line;
    if (readerState != ReaderState::good)
        return line;

    // Skip the CR and LF characters before the line, and a byte-order mark
    // at the start of the file (the first block holds all of it).
    for (;;) {
        if (bufferPos == bufferEnd && !refill()) {
            readerState = ReaderState::exhausted;
            return line;
        }
        // The mark is looked for only at absolute offset 0; once bufferPos moves past it, or past
        // a line break there, this test stays false. A block holding nothing but the mark loops
        // back to refill, which also moves bufferStart past 0.
        if (bufferStart + static_cast<long long>(bufferPos) == 0) {
            bufferPos = byteOrderMarkLength(std::string_view(buffer.data(), bufferEnd));
            if (bufferPos == bufferEnd)
                continue;
        }
        if (!isLineBreak(buffer[bufferPos]))
            break;
        ++bufferPos;
    }
    // Collect up to the next CR or LF, block by block.
    for (;;) {
        // End of file in mid-line: the text so far is returned, but the reader is already
        // exhausted, so callers check good() after using the line.
        if (bufferPos == bufferEnd && !refill()) {
            readerState = ReaderState::exhausted;
            return line;
        }
        const char* begin = buffer.data() + bufferPos;
        const char* end = buffer.data() + bufferEnd;
        const char* stop = std::find_if(begin, end, isLineBreak);
        line.append(begin, stop);
        bufferPos = static_cast<std::size_t>(stop - buffer.data());
        // A break at a block's last byte still ends the line here; a CR LF split across blocks
        // leaves the LF to the next readLine's skipping loop.
        if (stop != end) {
            ++bufferPos; // the character that ended the line
            return line;
        }
    }
}

long long TagFileReader::position() const
{
    return readerState == ReaderState::good ? bufferStart + static_cast<long long>(bufferPos) : -1;
}

void TagFileReader::moveTo(long long pos)
{
    if (readerState != ReaderState::good)
        return;
    if (pos < 0) {
        readerState = ReaderState::failed;
        return;
    }
    // A target inside the loaded window, its end included, moves only bufferPos, which covers the
    // usual move back to a line just read; at the end itself, the next read refills.
    if (pos >= bufferStart && pos <= bufferStart + static_cast<long long>(bufferEnd)) {
        bufferPos = static_cast<std::size_t>(pos - bufferStart);
        return;
    }
    const std::streampos reached = stream.rdbuf()->pubseekpos(std::streampos(pos), std::ios::in);
    if (reached == std::streampos(std::streamoff(-1))) {
        readerState = ReaderState::failed;
        return;
    }
    bufferStart = pos;
    bufferPos = 0;
    bufferEnd = 0;
}

void TagFileReader::clearState()
{
    readerState = ReaderState::good;
}

long long TagFileReader::findTag(const std::string& tagText, bool last)
{
    // result keeps the offset of the latest match; with last false the loop stops at the first
    // one, with last true it reads to the end of the file.
    long long result = -1;
    do {
        const long long here = position();
        const std::string line = readLine();
        if (startsWithTag(line, tagText))
            result = here;
    } while (good() && (last || result == -1));
    // Clearing first lets moveTo take effect, and moveTo(-1) after no match leaves the reader
    // failed.
    clearState();
    moveTo(result);
    return result;
}

std::string TagFileReader::getTagValue(const std::string& name, long long from)
{
    return valueOnLine(getTagLine(name, from), name);
}

std::string TagFileReader::getTagLine(const std::string& name, long long from)
{
    const std::string open = "<" + name + ">";
    if (from < 0)
        from = position();
    else
        moveTo(from);

    const long long found = findTag(open, false);
    if (found == -1) {
        std::cout << "Tag " << open << " not found in " << textitems::pathText(fileName) << std::endl;
        clearState();
        moveTo(from);
        throw TextError("Tag not found in file!");
    }

    std::string line = readLine();
    // A value on the last line without a line end exhausts the reader; the
    // value was found all the same, so the reader goes back to `from` good.
    clearState();
    moveTo(from);
    return line;
}

std::string TagFileReader::valueOnLine(const std::string& line, const std::string& name)
{
    const std::string open = "<" + name + ">";
    // The opening tag is sought anywhere on the line, the closing tag only after it: for "
    // <n>a&amp;b</n>" the raw value is "a&amp;b", which unescaping turns into "a&b".
    const std::string::size_type openAt = line.find(open);
    if (openAt == std::string::npos)
        return std::string();
    const std::string::size_type start = openAt + open.size();
    const std::string::size_type end = line.find("</" + name + ">", start);
    std::string value = end == std::string::npos ? line.substr(start) : line.substr(start, end - start);
    unescapeXmlTextInPlace(value);
    return value;
}

long long TagFileReader::findTagKeepPosition(const std::string& tagText, bool last)
{
    const long long entry = position();
    const long long found = findTag(tagText, last);
    moveTo(entry);
    return found;
}

std::string TagFileReader::readtree(long long from)
{
    if (from < 0)
        from = position();
    else
        moveTo(from);

    for (;;) {
        // The tree starts at the first '(' of any line, not at a <Tree> tag.
        const std::string line = readLine();
        const std::string::size_type open = line.find('(');
        if (open != std::string::npos) {
            const std::string::size_type end = line.find("</Tree>", open);
            std::string tree = end == std::string::npos ? line.substr(open) : line.substr(open, end - open);
            unescapeXmlTextInPlace(tree);
            clearState();
            moveTo(from);
            return tree;
        }
        // Tested after the line is examined, so a tree on a last line without a line end is still
        // returned; the throw leaves the reader exhausted, not back at `from`.
        if (!good())
            throw TextError("Error in readtree: <Tree> does not appear to contain a newick tree!");
    }
}

void TagFileReader::copyThinned(int thinning, std::ostream& out)
{
    if (thinning < 1)
        thinning = 1;
    clearState();
    // block counts closed iteration blocks; lines after a </Iteration> count toward the next
    // block. With thinning 3, blocks 0, 3 and 6 are kept, and header lines fall in block 0.
    long long block = 0;
    for (;;) {
        const std::string line = readLine();
        // readLine returns empty text only at the end of the file.
        if (line.empty())
            break;
        if (contains(line, "</outputFile>") || block % thinning == 0)
            out << line << '\n';
        if (contains(line, "</Iteration>"))
            ++block;
        if (!good())
            break;
    }
    out.flush();
    clearState();
}

void TagFileReader::copyIterations(int firstIteration, int lastIteration, std::ostream& out)
{
    if (firstIteration < 0)
        firstIteration = 0;
    if (lastIteration < 0)
        lastIteration = 0;
    clearState();
    long long block = 0;
    // copying is decided afresh at each <Iteration> line and holds through that block's
    // </Iteration>, since block grows only after writing. With bounds 2 and 3, blocks 2 and 3 are
    // written.
    bool copying = true;
    for (;;) {
        const std::string line = readLine();
        if (line.empty())
            break;
        if (contains(line, "<Iteration>"))
            copying = firstIteration <= block && block <= lastIteration;
        if (contains(line, "</outputFile>"))
            copying = true;
        if (copying)
            out << line << '\n';
        if (contains(line, "</Iteration>"))
            ++block;
        if (!good())
            break;
    }
    out.flush();
    clearState();
}
