// The full paths of the document's files: folder and name joined, also when
// the name was typed with folders of its own or as an absolute path.
#include "input_data.h"

#include <memory>

#include <gtest/gtest.h>

#include "console_capture.h"

namespace {

TEST(InputDataPaths, FolderAndNameJoin)
{
    const struct {
        const char* dir;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "a.csv", "a.csv"},
        {"/data", "a.csv", "/data/a.csv"},
        {"/data/", "a.csv", "/data/a.csv"},
        {"data", "a.csv", "data/a.csv"},
        {"/data", "", "/data/"},
        {"", "runs/a.xml", "runs/a.xml"},
        {"/data", "runs/a.xml", "/data/runs/a.xml"},
        {"/data/", "runs/deep/a.xml", "/data/runs/deep/a.xml"},
        {"data", "../a.xml", "data/../a.xml"},
        {"/data", "/elsewhere/a.xml", "/elsewhere/a.xml"},
        {"", "/elsewhere/a.xml", "/elsewhere/a.xml"},
        {"/data", "my runs/a b.xml", "/data/my runs/a b.xml"},
    };
    std::unique_ptr<InputData> doc;
    {
        testsupport::ConsoleCapture quiet;
        doc = std::make_unique<InputData>();
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dir << " + " << c.name);
        doc->copydir = c.dir;
        doc->copyfile = c.name;
        doc->fixeddir = c.dir;
        doc->fixedfile = c.name;
        doc->mcmcdir = c.dir;
        doc->mcmcfile = c.name;
        doc->treedir = c.dir;
        doc->treefile = c.name;
        EXPECT_EQ(doc->copyPath(), c.path);
        EXPECT_EQ(doc->fixedPath(), c.path);
        EXPECT_EQ(doc->mcmcPath(), c.path);
        EXPECT_EQ(doc->treePath(), c.path);
    }
}

} // namespace
