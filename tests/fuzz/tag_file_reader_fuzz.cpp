// Fuzz target for the tagged-file reader: the input becomes a file (from the
// front of the input) and a sequence of reader operations (from its end).
// Every failure must be a TextError; the reader's documented invariants on
// positions and states are checked after each operation.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "file_text_rules.h"
#include "fuzz_support.h"
#include "tag_file_reader.h"
#include "text_error.h"

namespace {

// The name is built once per process; the process id keeps fuzzing processes that run side by side
// from writing into one another's file.
const std::string& tempFileName()
{
    static const std::string name =
        fuzzsupport::tempFolder() + "tag_file_reader_fuzz_" + std::to_string(getpid()) + ".txt";
    return name;
}

// The check traps rather than asserting, so a broken invariant is a crash the fuzzer records,
// whatever NDEBUG is.
void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

// Both tables are indexed by op >> 4 modulo their size. For example, a high nibble of 9 gives the
// name "header" and the tag "<Tree>". The empty entries try empty names and tags.
const std::array<const char*, 8> kNames = {"Iteration", "header", "Pop", "Tree", "burnin", "a", "b", ""};
const std::array<const char*, 7> kTags = {"<Iteration>", "<header>", "<Tree>",      "<",
                                          "<a>",         "",         "</Iteration>"};

// op % 11 picks the operation, with case 10 as the default. saved keeps the last position findTag
// returned, for later getTagValue, readtree and moveTo calls. For example, op 0x25 (37) gives 37 %
// 11 = 4, a getTagValue from saved, with the name "Pop".
void runOperation(TagFileReader& reader, std::uint8_t op, long long& saved)
{
    const long long before = reader.position();
    const bool wasGood = reader.good();
    const std::string name = kNames[(op >> 4) % kNames.size()];
    const std::string tag = kTags[(op >> 4) % kTags.size()];
    switch (op % 11) {
    case 0: {
        const std::string line = reader.readLine();
        check(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
        // An empty line is allowed only once the reader is no longer good.
        check(!line.empty() || !reader.good());
        break;
    }
    case 1:
    case 2: {
        const long long p = reader.findTag(tag, op % 11 == 2);
        if (p == -1) {
            check(reader.state() == TagFileReader::ReaderState::failed);
        } else {
            check(reader.good() && reader.position() == p);
            // A match from a good reader never lies before where the search started.
            check(!wasGood || p >= before);
            saved = p;
        }
        break;
    }
    case 3:
    case 4: {
        // Case 3 reads from the current position. Case 4 reads from saved after clearing the
        // state, so an earlier failure does not block the read. Either way, a reader that was good
        // must end good at the start position.
        const long long from = op % 11 == 3 ? -1 : saved;
        if (from >= 0)
            reader.clearState();
        const long long start = from >= 0 ? from : reader.position();
        const bool startGood = reader.good();
        try {
            const std::string value = reader.getTagValue(name, from);
            check(value.find('\n') == std::string::npos);
            check(!startGood || (reader.good() && reader.position() == start));
        } catch (const TextError&) {
            if (startGood)
                check(reader.good() && reader.position() == start);
        }
        break;
    }
    case 5:
        try {
            const std::string tree = reader.readtree(op & 0x10 ? saved : -1);
            check(!tree.empty() && tree[0] == '(');
        } catch (const TextError&) {
        }
        break;
    case 6: {
        std::ostringstream out;
        // The count ranges from -2 to 13, so zero and negative values are reached.
        reader.copyThinned(static_cast<int>(op >> 4) - 2, out);
        check(reader.good());
        break;
    }
    case 7: {
        std::ostringstream out;
        // The arguments range from -1 to 6 and from 0 to 3; for example, op 95 (95 % 11 = 7) gives
        // copyIterations(1, 3, out).
        reader.copyIterations(static_cast<int>(op >> 5) - 1, static_cast<int>((op >> 3) & 3), out);
        check(reader.good());
        break;
    }
    case 8:
        reader.clearState();
        check(reader.good());
        break;
    case 9:
        reader.moveTo(op & 0x10 ? saved : 0);
        break;
    default: {
        const long long p = reader.findTagKeepPosition(tag, (op & 0x10) != 0);
        if (p != -1 && wasGood)
            check(reader.position() == before);
        break;
    }
    }
    check(reader.position() >= -1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    // Between 1 and 16 operation bytes are taken; all remaining bytes become the file.
    const int operations = provider.ConsumeIntegralInRange<int>(1, 16);
    std::vector<std::uint8_t> ops;
    for (int i = 0; i < operations; ++i)
        ops.push_back(provider.ConsumeIntegral<std::uint8_t>());
    const std::string text = provider.ConsumeRemainingBytesAsString();
    // Every text written into a file as XML text reads back as itself.
    check(unescapeXmlText(escapeXmlText(text)) == text);

    std::FILE* file = std::fopen(tempFileName().c_str(), "wb");
    // An input is skipped if the file cannot be written.
    if (file == nullptr)
        return 0;
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);

    try {
        TagFileReader reader(tempFileName());
        // Until a findTag succeeds, saved is 0, the start of the file.
        long long saved = 0;
        for (std::uint8_t op : ops)
            runOperation(reader, op, saved);
    } catch (const TextError&) {
        // Only the constructor may get here (it cannot open the file).
    }
    // The file is removed after each input; the next input writes it afresh.
    std::remove(tempFileName().c_str());
    return 0;
}
