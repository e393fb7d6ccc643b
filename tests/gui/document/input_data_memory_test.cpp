// Reading copy data when memory runs out: the read fails with one error line
// that names the file being read, and the document keeps the data it held.
// Memory runs out through this binary's own operator new, which refuses
// every request of at least a given size while a test asks it to.
#include "input_data.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"

namespace {

// Requests of at least this many bytes are refused.
std::atomic<std::size_t> refuseFrom{SIZE_MAX};

void* allocate(std::size_t size)
{
    if (size >= refuseFrom.load(std::memory_order_relaxed)) {
        throw std::bad_alloc();
    }
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* allocateOrNull(std::size_t size) noexcept
{
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// While it lives, every request of `bytes` or more fails.
class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t bytes) { refuseFrom = bytes; }
    ~AllocationLimit() { refuseFrom = SIZE_MAX; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

} // namespace

void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocateOrNull(size);
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace {

using documenttest::matrixText;
using documenttest::readCopyDataQuietly;
using documenttest::testFile;
using documenttest::writeText;
using testsupport::ConsoleCapture;

constexpr std::size_t kLimit = 128 * 1024;

// A long line of `count` short words joined by `separator`.
std::string longLine(const std::string& first, int count, char separator)
{
    std::string line = first;
    for (int i = 0; i < count; ++i) {
        line += separator + ("n" + std::to_string(i));
    }
    return line + "\n";
}

class ReadingWithoutMemory : public ::testing::Test {
  protected:
    void SetUp() override
    {
        doc.copyfile = writeText(testFile("small.csv"), matrixText({"a", "b"}, {{0, 3}, {4, 0}}));
        ASSERT_TRUE(readCopyDataQuietly(doc));
    }

    // Reads the document's files with every large request refused; keeps
    // the error lines.
    bool readWithoutMemory()
    {
        ConsoleCapture console;
        bool read = true;
        {
            AllocationLimit limit(kLimit);
            read = doc.readCopyData();
        }
        err = console.errText();
        return read;
    }

    void expectSmallDataKept() const
    {
        ASSERT_TRUE(doc.copyData);
        EXPECT_EQ(doc.copyData->fileName, testFile("small.csv"));
        EXPECT_EQ(doc.naturalOrder.size(), 2u);
        EXPECT_EQ(doc.indnames.size(), 2u);
    }

    InputData doc;
    std::string err;
};

// A header line far longer than its rows, as a corrupt file may hold.
TEST_F(ReadingWithoutMemory, ADataFileNamesItself)
{
    const std::string path = testFile("wide.csv");
    writeText(path, longLine("RECIPIENT,a,b", 40000, ',') + "a,0,3\nb,4,0\n");
    doc.copyfile = path;
    EXPECT_FALSE(readWithoutMemory());
    EXPECT_EQ(err, "not enough memory to read " + path + "\n");
    expectSmallDataKept();

    // With memory enough the same file reads.
    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_EQ(doc.copyData->names.size(), 40002u);
}

TEST_F(ReadingWithoutMemory, ASuperIndividualFileNamesItself)
{
    const std::string super = testFile("long.super");
    // Its lines are joined before the groups are read.
    std::string text = "G(a,b)\n";
    for (int i = 0; i < 20000; ++i) {
        text += std::string(10, ' ') + "\n";
    }
    writeText(super, text);
    doc.fixedfile = super;
    doc.usefixed = true;
    EXPECT_FALSE(readWithoutMemory());
    EXPECT_EQ(err, "not enough memory to read " + super + "\n");
    expectSmallDataKept();
    EXPECT_EQ(doc.copyData->copyMatrix.size(), 2u);

    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_EQ(doc.copyData->copyMatrix.size(), 1u);
}

} // namespace
