// The full paths of the document's files: folder and name joined, also when
// the name was typed with folders of its own or as an absolute path; the
// files the pieces on show were read from, and where a stored name that
// names no file is looked for beside the session file.
#include "input_data.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "display_test_data.h"
#include "document_test_util.h"
#include "mcmc_test_files.h"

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

// ---- Where the pieces on show came from ------------------------------------------

namespace sources {

using documenttest::testFile;
using testsupport::writeText;

std::unique_ptr<InputData> quietDocument()
{
    testsupport::ConsoleCapture quiet;
    return std::make_unique<InputData>();
}

bool quietly(const std::function<bool()>& step)
{
    testsupport::ConsoleCapture quiet;
    return step();
}

// Data, a sample and a tree of six individuals, read as the file manager
// reads them.
void readAll(InputData& doc)
{
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    doc.copyfile = writeText(testFile("six.csv"), documenttest::matrixText(six.names, six.rows));
    doc.mcmcfile = enginetest::writeMcmcFile(testFile("six.mcmc.xml"), {{six.pops, -1.0, 1.0, 0.5, 1.0, 0}});
    doc.treefile = writeText(testFile("six.tree"), displaytest::treeFileText(six.pops, six.newick));
    ASSERT_TRUE(quietly([&] { return doc.readCopyData(); }));
    ASSERT_TRUE(quietly([&] { return doc.readMcmcFile(); }));
    ASSERT_TRUE(quietly([&] { return doc.readTreeFile(); }));
}

TEST(InputDataSources, ThePiecesOnShowAreSavedUnderTheFilesTheyWereReadFrom)
{
    std::unique_ptr<InputData> doc = quietDocument();
    readAll(*doc);
    const std::string data = doc->copyfile.utf8_string();
    const std::string sample = doc->mcmcfile.utf8_string();
    const std::string tree = doc->treefile.utf8_string();
    const unsigned long reads = doc->readCount;
    EXPECT_EQ(reads, 3u);

    // Other names chosen, and other options, none of them read.
    doc->copyfile = "chosen.csv";
    doc->copyskip = 3;
    doc->copyxhead = false;
    doc->fixedfile = "chosen.super";
    doc->mcmcfile = "chosen.xml";
    doc->treefile = "chosen.tree";
    CopySource copy = doc->copyFilesToSave();
    EXPECT_EQ(copy.matrix.file.utf8_string(), data);
    EXPECT_EQ(copy.skip, 0);
    EXPECT_TRUE(copy.xhead);
    EXPECT_FALSE(copy.usefixed);
    // The super-individual file was not applied: it keeps the name chosen.
    EXPECT_EQ(copy.fixed.file.utf8_string(), "chosen.super");
    EXPECT_EQ(doc->mcmcFileToSave().file.utf8_string(), sample);
    EXPECT_EQ(doc->treeFileToSave().file.utf8_string(), tree);

    // Failed reads leave the pieces and where they came from.
    EXPECT_FALSE(quietly([&] { return doc->readCopyData(); }));
    EXPECT_FALSE(quietly([&] { return doc->readMcmcFile(); }));
    EXPECT_FALSE(quietly([&] { return doc->readTreeFile(); }));
    EXPECT_EQ(doc->copyFilesToSave().matrix.file.utf8_string(), data);
    EXPECT_EQ(doc->mcmcFileToSave().file.utf8_string(), sample);
    EXPECT_EQ(doc->treeFileToSave().file.utf8_string(), tree);
    EXPECT_EQ(doc->readCount, reads);

    // A piece gone takes its source along: the names chosen are saved.
    doc->clearTree();
    EXPECT_EQ(doc->treeFileToSave().file.utf8_string(), "chosen.tree");
    doc->clearPairwiseCoincidence();
    EXPECT_EQ(doc->mcmcFileToSave().file.utf8_string(), "chosen.xml");
    doc->clearCopyData();
    copy = doc->copyFilesToSave();
    EXPECT_EQ(copy.matrix.file.utf8_string(), "chosen.csv");
    EXPECT_EQ(copy.skip, 3);
    EXPECT_FALSE(copy.xhead);
}

TEST(InputDataSources, DataOfOtherRowsDropTheSampleAndTreeWithTheirSources)
{
    std::unique_ptr<InputData> doc = quietDocument();
    readAll(*doc);
    doc->mcmcfile = "chosen.xml";
    doc->treefile = "chosen.tree";
    const displaytest::DataSetFiles seven = displaytest::continents();
    doc->copyfile = writeText(testFile("seven.csv"), documenttest::matrixText(seven.names, seven.rows));
    ASSERT_TRUE(quietly([&] { return doc->readCopyData(); }));
    EXPECT_EQ(doc->copyFilesToSave().matrix.file, doc->copyfile);
    EXPECT_FALSE(doc->mcmcSource);
    EXPECT_FALSE(doc->treeSource);
    EXPECT_EQ(doc->mcmcFileToSave().file.utf8_string(), "chosen.xml");
    EXPECT_EQ(doc->treeFileToSave().file.utf8_string(), "chosen.tree");
}

TEST(InputDataSources, AGeneratedTreeComesFromTheFileItIsWrittenTo)
{
    std::unique_ptr<InputData> doc = quietDocument();
    readAll(*doc);
    doc->treefile = testFile("written.tree");
    ASSERT_TRUE(quietly([&] { return doc->writeTreeFile(); }));
    EXPECT_EQ(doc->treeFileToSave().file, doc->treefile);
    // A write that fails leaves the tree where it was read from.
    const wxString written = doc->treefile;
    doc->treefile = "no/such/folder/x.tree";
    EXPECT_FALSE(quietly([&] { return doc->writeTreeFile(); }));
    EXPECT_EQ(doc->treeFileToSave().file, written);
}

TEST(InputDataSources, ARelativeNameMissingHereIsReadFromTheLookupFolder)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(testFile("beside"));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    const displaytest::DataSetFiles six = displaytest::sixInThree();
    writeText((folder / "data" / "six.csv").string(), documenttest::matrixText(six.names, six.rows));

    std::unique_ptr<InputData> doc = quietDocument();
    doc->copydir = "data";
    doc->copyfile = "six.csv";
    // Without a lookup folder only the working folder counts.
    doc->settleNames();
    EXPECT_EQ(doc->filePath(InputData::Piece::data), doc->copyPath());
    EXPECT_FALSE(quietly([&] { return doc->readCopyData(); }));

    doc->lookupFolder = wxString::FromUTF8(folder.string());
    doc->settleNames();
    testsupport::ConsoleCapture console;
    ASSERT_TRUE(doc->readCopyData()) << console.errText();
    const std::string found = (folder / "data" / "six.csv").string();
    EXPECT_NE(console.outText().find("reading copy data: " + found), std::string::npos) << console.outText();
    EXPECT_NE(console.outText().find(found + " beside the session file"), std::string::npos);
    // A session saves the file read, wherever it was found.
    EXPECT_TRUE(sameFile(fileOf(doc->copyFilesToSave().matrix), wxString::FromUTF8(found)));

    // A file in the working folder comes first; an absolute name is only
    // looked for beside the session under its name alone.
    fs::create_directories("data");
    writeText("data/six.csv", documenttest::matrixText(six.names, six.rows));
    EXPECT_EQ(doc->locate("data/six.csv"), "data/six.csv");
    EXPECT_EQ(doc->locate("/no/such/six.csv"), "/no/such/six.csv");
    fs::remove_all("data");
}

// Where a stored name is looked for, in order: as it stands (relative to
// the working folder), beside the session file under the stored relative
// path, beside the session file under the file's name alone.
TEST(InputDataSources, TheLookUpOrderOfAStoredName)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::absolute(testFile("lookup"));
    const fs::path session = folder / "session";
    fs::remove_all(folder);
    fs::remove_all("lookup-here");
    for (const fs::path& file :
         {fs::path("lookup-here/w.csv"), session / "lookup-here" / "w.csv", session / "sub" / "b.csv",
          session / "b.csv", session / "n.csv", session / "m.csv", folder / "abs.csv", session / "abs.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    const std::string s = session.string() + "/";
    const std::string absolute = (folder / "abs.csv").string();
    const struct {
        const char* what;
        std::string stored;
        std::string read;    // the path opened
        std::string console; // the line saying so, or ""
    } cases[] = {
        {"in the working folder, also beside", "lookup-here/w.csv", "lookup-here/w.csv", ""},
        {"beside under the stored path, before the name alone", "sub/b.csv", s + "sub/b.csv",
         "not found in the working folder: sub/b.csv; reading " + s + "sub/b.csv beside the session file\n"},
        {"beside under the name alone", "old/n.csv", s + "n.csv",
         "not found in the working folder: old/n.csv; reading " + s + "n.csv beside the session file\n"},
        {"absolute, moved with the session", "/no/such/place/m.csv", s + "m.csv",
         "not found: /no/such/place/m.csv; reading " + s + "m.csv beside the session file\n"},
        {"absolute and there, also beside", absolute, absolute, ""},
        {"relative, nowhere: under the session's folder", "gone/x.csv", s + "gone/x.csv", ""},
        {"absolute, nowhere", "/no/such/y.csv", "/no/such/y.csv", ""},
    };
    std::unique_ptr<InputData> doc = quietDocument();
    doc->lookupFolder = wxString::FromUTF8(session.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString stored = wxString::FromUTF8(c.stored);
        EXPECT_EQ(doc->locate(stored).utf8_string(), c.read);
        // A session giving the name to a box settles it there: a read of the
        // box opens that file and says where it was found.
        doc->copydir.clear();
        doc->copyfile = stored;
        doc->settleNames();
        testsupport::ConsoleCapture console;
        EXPECT_EQ(absolutePath(doc->pathToRead(InputData::Piece::data)),
                  absolutePath(wxString::FromUTF8(c.read)));
        EXPECT_EQ(console.outText(), c.console);
        EXPECT_EQ(doc->givenPath(InputData::Piece::data), stored);
    }
    // Without a session file only the name as it stands counts.
    doc->lookupFolder.clear();
    EXPECT_EQ(doc->locate("old/n.csv"), "old/n.csv");
    EXPECT_EQ(doc->locate("/no/such/place/m.csv"), "/no/such/place/m.csv");
    fs::remove_all("lookup-here");
}

} // namespace sources

} // namespace
