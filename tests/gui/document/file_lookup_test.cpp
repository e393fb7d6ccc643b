// The name a session written somewhere stores for each file it read: a
// stored name that still leads to that file from the session's folder is
// kept (a session saved again where it lies keeps its bytes); otherwise the
// path read, relative to the session's folder when the file lies under it,
// absolute otherwise. Whatever is written, the look-up from the session's
// folder finds the file that was read.
#include "file_lookup.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "document_util.h"
#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::testFile;
using testsupport::writeText;

wxString text(const fs::path& path)
{
    return wxString::FromUTF8(path.string());
}

TEST(FileLookup, SameFileComparesFilesNotNames)
{
    const fs::path folder = fs::absolute(testFile("same"));
    fs::remove_all(folder);
    fs::create_directories(folder / "sub");
    writeText((folder / "a.csv").string(), "x");
    writeText((folder / "b.csv").string(), "x"); // the same bytes, another file
    fs::create_symlink(folder / "a.csv", folder / "link.csv");
    const std::string here = testFile("here.csv");
    writeText(here, "x");

    const struct {
        const char* what;
        wxString a;
        wxString b;
        bool same;
    } cases[] = {
        {"one path", text(folder / "a.csv"), text(folder / "a.csv"), true},
        {"another spelling of the folders", text(folder / "sub" / ".." / "a.csv"), text(folder / "a.csv"),
         true},
        {"through a link", text(folder / "link.csv"), text(folder / "a.csv"), true},
        {"relative and absolute", wxString::FromUTF8(here), text(fs::absolute(here)), true},
        {"another file with the same bytes", text(folder / "b.csv"), text(folder / "a.csv"), false},
        {"a file that does not exist", text(folder / "none.csv"), text(folder / "none.csv"), false},
        {"no name", "", text(folder / "a.csv"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sameFile(c.a, c.b), c.same);
        EXPECT_EQ(sameFile(c.b, c.a), c.same);
    }
    fs::remove(here);
}

TEST(FileLookup, TheNameASessionStoresLeadsToTheFileRead)
{
    // copy/      a session's files, found beside it under their names
    //   sub/     a file below the session's folder
    // work/      a sibling folder with a file of its own named as one in copy/
    // empty/     a sibling folder
    // and, in the working folder, a file named as one in copy/.
    const fs::path root = fs::absolute(testFile("store"));
    fs::remove_all(root);
    const fs::path copy = root / "copy";
    const fs::path work = root / "work";
    const fs::path empty = root / "empty";
    const std::string here = testFile("here.csv");
    const std::string shadow = testFile("shadow.csv");
    for (const fs::path& file : {copy / "data.csv", copy / "sub" / "deep.csv", work / "data.csv",
                                 copy / shadow, fs::path(here), fs::path(shadow)}) {
        if (file.has_parent_path())
            fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    fs::create_directories(empty);
    fs::create_directories(copy / "child");
    const wxString data = text(copy / "data.csv");
    const wxString deep = text(copy / "sub" / "deep.csv");
    const struct {
        const char* what;
        FileSource stored; // the names read, and the path read
        fs::path folder;   // where the session is written
        std::string dir;   // what it stores
        std::string file;
    } cases[] = {
        {"saved again in place, the file found under its name alone",
         {"examples", "data.csv", data},
         copy,
         "examples",
         "data.csv"},
        {"saved again in place, an absolute name of another machine",
         {"/no/such/machine", "data.csv", data},
         copy,
         "/no/such/machine",
         "data.csv"},
        {"saved again in place, the file found under the stored relative path",
         {"sub", "deep.csv", deep},
         copy,
         "sub",
         "deep.csv"},
        {"into a sibling folder", {"examples", "data.csv", data}, empty, copy.string(), "data.csv"},
        {"into a sibling folder holding another file of that name",
         {"", "data.csv", data},
         work,
         copy.string(),
         "data.csv"},
        {"into the parent folder", {"examples", "data.csv", data}, root, "copy", "data.csv"},
        {"into the parent folder, a file deeper down",
         {"sub", "deep.csv", deep},
         root,
         "copy/sub",
         "deep.csv"},
        {"into a child folder", {"examples", "data.csv", data}, copy / "child", copy.string(), "data.csv"},
        {"a file below the session's folder, stored name gone",
         {"old", "deep.csv", deep},
         copy,
         "sub",
         "deep.csv"},
        {"read from the working folder: its name still leads there",
         {"", wxString::FromUTF8(here), text(fs::absolute(here))},
         empty,
         "",
         here},
        {"a relative name the working folder would take for another file",
         {"/no/such", "other.csv", text(copy / shadow)},
         copy,
         copy.string(),
         shadow},
        {"a name chosen and not read", {"chosen", "x.csv", ""}, empty, "chosen", "x.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString folder = text(c.folder);
        const FileSource written = nameToStore(c.stored, folder);
        EXPECT_EQ(written.dir.utf8_string(), c.dir);
        EXPECT_EQ(written.file.utf8_string(), c.file);
        if (!c.stored.read.empty()) {
            // Loading the session written there reads the file that was read.
            const wxString found = lookUpStoredName(joinFilePath(written.dir, written.file), folder);
            EXPECT_TRUE(sameFile(found, c.stored.read)) << found.utf8_string();
        }
    }
    fs::remove(here);
    fs::remove(shadow);
}

} // namespace
