// The name a session written somewhere stores for each file it read: a
// stored name that still leads to that file from the session's own folder is
// kept (a session saved again where it lies keeps its bytes); otherwise the
// path read, relative to the session's folder when the file lies under it,
// absolute otherwise, whatever the working folder of the save. Whatever is
// written, the look-up from the session's folder finds the file that was
// read.
#include "file_lookup.h"

#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "document_util.h"
#include "test_workdir.h"
#include "text_test_support.h"

namespace {

namespace fs = std::filesystem;
using testsupport::InFolder;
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

TEST(FileLookup, TheNameASessionStoresLeadsToTheFileReadFromTheSessionsOwnFolder)
{
    // copy/      a session's files, found beside it under their names
    //   sub/     a file below the session's folder
    //   child/   an empty folder below it
    // work/      a sibling folder with a file of its own named as one in copy/
    // empty/     a sibling folder
    // project/   a working folder holding examples/data.csv, as the program's
    //            own folder holds its examples
    //   sess/    a folder below it with an examples/data.csv of its own
    // decoy/     a sibling folder holding another examples/data.csv
    const fs::path root = fs::absolute(testFile("store"));
    fs::remove_all(root);
    const fs::path copy = root / "copy";
    const fs::path work = root / "work";
    const fs::path empty = root / "empty";
    const fs::path project = root / "project";
    const fs::path decoy = root / "decoy";
    const fs::path blanks = root / "a folder \xc3\xbc";
    for (const fs::path& file :
         {copy / "data.csv", copy / "sub" / "deep.csv", work / "data.csv", project / "examples" / "data.csv",
          project / "sess" / "examples" / "data.csv", decoy / "examples" / "data.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    for (const fs::path& folder : {empty, copy / "child", project / "child", blanks})
        fs::create_directories(folder);
    const wxString data = text(copy / "data.csv");
    const wxString deep = text(copy / "sub" / "deep.csv");
    const wxString examples = text(project / "examples" / "data.csv");
    const wxString child = text(project / "sess" / "examples" / "data.csv");
    const struct {
        const char* what;
        FileSource stored; // the names read, and the path read
        fs::path folder;   // where the session is written
        std::string dir;   // what it stores, saved from its own folder
        std::string file;
        // What it stores when saved from the project's folder or the
        // decoy's, where the name stored from its own folder would find
        // another file of that relative name first; as `dir` when unset.
        std::optional<std::string> dirFromProject = std::nullopt;
        std::optional<std::string> dirFromDecoy = std::nullopt;
    } cases[] = {
        {"saved again in place, the file found under its name alone",
         {"examples", "data.csv", data},
         copy,
         "examples",
         "data.csv",
         "",
         ""},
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
        {"saved again in place, an absolute name",
         {text(copy), "data.csv", data},
         copy,
         copy.string(),
         "data.csv"},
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
        // The files of a session opened from the project's folder were
        // found there under their stored names: those names lead elsewhere,
        // or nowhere, from the folder the session is written into.
        {"read from the working folder, saved into a sibling folder",
         {"examples", "data.csv", examples},
         empty,
         (project / "examples").string(),
         "data.csv"},
        {"read from the working folder, saved beside a decoy of the same relative name",
         {"examples", "data.csv", examples},
         decoy,
         (project / "examples").string(),
         "data.csv"},
        {"read from the working folder, saved into a folder of blanks and a letter beyond ASCII",
         {"examples", "data.csv", examples},
         blanks,
         (project / "examples").string(),
         "data.csv"},
        {"read from the working folder, saved into the project's child folder",
         {"examples", "data.csv", examples},
         project / "child",
         (project / "examples").string(),
         "data.csv"},
        {"read from the working folder, saved into the project's folder",
         {"examples", "data.csv", examples},
         project,
         "examples",
         "data.csv",
         std::nullopt,
         (project / "examples").string()},
        {"read from the working folder, saved into the examples folder",
         {"examples", "data.csv", examples},
         project / "examples",
         "examples",
         "data.csv",
         std::nullopt,
         ""},
        // A relative name that the working folder of the save holds another
        // file of would reopen there with that file.
        {"saved into a child folder holding a file of the working folder's relative name",
         {"sess/examples", "data.csv", child},
         project / "sess",
         "examples",
         "data.csv",
         (project / "sess" / "examples").string(),
         (project / "sess" / "examples").string()},
        {"a name chosen and not read", {"chosen", "x.csv", ""}, empty, "chosen", "x.csv"},
    };
    // Whatever the working folder of the save: the session's own folder, the
    // project's (where the stored names lead), or one holding a decoy.
    for (const fs::path& workIn : {fs::path(), project, decoy}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            SCOPED_TRACE("working in " + (workIn.empty() ? c.folder : workIn).string());
            const wxString folder = text(c.folder);
            FileSource written;
            {
                InFolder here(workIn.empty() ? c.folder : workIn);
                written = nameToStore(c.stored, folder);
            }
            const std::optional<std::string>& elsewhere = workIn == project ? c.dirFromProject
                                                          : workIn == decoy ? c.dirFromDecoy
                                                                            : std::nullopt;
            EXPECT_EQ(written.dir.utf8_string(), elsewhere.value_or(c.dir));
            EXPECT_EQ(written.file.utf8_string(), c.file);
            if (!c.stored.read.empty()) {
                // Opened from its own folder, and from the folder it was
                // saved from, the session written reads the file that was read.
                for (const fs::path& openIn : {c.folder, workIn.empty() ? c.folder : workIn}) {
                    InFolder here(openIn);
                    const wxString found = lookUpStoredName(joinFilePath(written.dir, written.file), folder);
                    EXPECT_TRUE(sameFile(found, c.stored.read)) << found.utf8_string();
                }
            }
        }
    }
}

TEST(FileLookup, BesideTheSessionLooksNowhereElse)
{
    const fs::path root = fs::absolute(testFile("beside"));
    fs::remove_all(root);
    for (const fs::path& file : {root / "session" / "sub" / "a.csv", root / "session" / "b.csv",
                                 root / "work" / "sub" / "c.csv", root / "work" / "d.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    const wxString session = text(root / "session");
    InFolder here(root / "work");
    const struct {
        const char* what;
        wxString stored;
        std::string found; // "" for nothing
    } cases[] = {
        {"under the stored relative path", "sub/a.csv", (root / "session" / "sub" / "a.csv").string()},
        {"under its name alone", "elsewhere/b.csv", (root / "session" / "b.csv").string()},
        {"an absolute name that names a file", text(root / "work" / "d.csv"),
         (root / "work" / "d.csv").string()},
        {"an absolute name found beside the session", "/no/such/b.csv",
         (root / "session" / "b.csv").string()},
        {"only in the working folder", "sub/c.csv", ""},
        {"only in the working folder, under its name alone", "d.csv", ""},
        {"no name", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lookUpBesideSession(c.stored, session).utf8_string(), c.found);
    }
    // The look-up a read makes still tries the working folder first.
    EXPECT_EQ(lookUpStoredName("sub/c.csv", session), "sub/c.csv");
    EXPECT_EQ(lookUpStoredName("sub/a.csv", session).utf8_string(),
              (root / "session" / "sub" / "a.csv").string());
}

// The names a session gives its boxes are settled together: each box then
// stands for the file a read of it takes, and a name that no file holds yet
// goes where the session's other files were found, never into a folder that
// only the working folder gives it.
TEST(FileLookup, TheNamesASessionGivesAreSettledWhereItsFilesAre)
{
    const fs::path root = fs::absolute(testFile("settle"));
    fs::remove_all(root);
    const fs::path session = root / "session";
    for (const fs::path& file : {session / "m.csv", session / "sub" / "s.csv", root / "work" / "w.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    // A folder of the stored name in the working folder, holding none of the
    // files: nothing may be put there.
    fs::create_directories(root / "work" / "examples");
    fs::create_directories(session / "examples");

    const struct Name {
        const char* dir;
        const char* file;
        fs::path stands; // the file the box stands for; empty for no name
        bool beside;     // found beside the session
    } none{"", "", fs::path(), false};
    const struct {
        const char* what;
        fs::path workIn;
        std::vector<Name> names;
    } cases[] = {
        {"opened from its own folder, with examples/ there",
         session,
         {{"examples", "m.csv", session / "m.csv", true},
          none,
          {"examples", "new.xml", session / "new.xml", false},
          {"examples", "tree.xml", session / "tree.xml", false}}},
        {"opened from elsewhere: found by name alone",
         root / "work",
         {{"examples", "m.csv", session / "m.csv", true}, {"other", "t.xml", session / "t.xml", false}}},
        {"found under the stored path: a new name under its own",
         root / "work",
         {{"sub", "s.csv", session / "sub" / "s.csv", true},
          {"examples", "t.xml", session / "examples" / "t.xml", false}}},
        {"found as they stand: a new name stands as it is",
         root / "work",
         {{"", "w.csv", root / "work" / "w.csv", false},
          {"examples", "t.xml", root / "work" / "examples" / "t.xml", false}}},
        {"nothing found: every name stands as it is",
         root / "work",
         {{"gone", "a.csv", root / "work" / "gone" / "a.csv", false},
          {"examples", "t.xml", root / "work" / "examples" / "t.xml", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InFolder here(c.workIn);
        std::vector<FileSource> given;
        for (const Name& name : c.names) {
            given.push_back(FileSource{name.dir, name.file});
        }
        const std::vector<SettledName> settled = settleStoredNames(given, text(session));
        ASSERT_EQ(settled.size(), c.names.size());
        for (std::size_t i = 0; i < settled.size(); ++i) {
            SCOPED_TRACE(c.names[i].file);
            const SettledName& name = settled[i];
            EXPECT_EQ(name.given.dir, c.names[i].dir);
            EXPECT_EQ(name.given.file, c.names[i].file);
            EXPECT_EQ(name.foundBeside, c.names[i].beside);
            if (c.names[i].stands.empty()) {
                EXPECT_EQ(name.settled.file, "");
                continue;
            }
            // The box's folder and name lead there from the working folder.
            EXPECT_EQ(absolutePath(joinFilePath(name.settled.dir, name.settled.file)).utf8_string(),
                      c.names[i].stands.string());
            EXPECT_EQ(name.settled.read.utf8_string(), c.names[i].stands.string());
        }
    }
    EXPECT_TRUE(fs::is_empty(root / "work" / "examples"));
}

} // namespace
