// What a name stored in a session means: the name a session stores for a
// file, the file a stored name leads back to, and the names one session
// gives its file boxes settled together.
#include "file_lookup.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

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

// A name that a file written into a folder cannot store: one with a line
// break as given, or one whose stored form holds one though the name as
// given does not (a file named through a link to a folder whose name holds
// a line break), whether the stored form is "./" and a path or absolute.
TEST(FileLookup, ANameIsUnstorableWhenItOrItsStoredFormHoldsALineBreak)
{
    const fs::path root = fs::absolute(testFile("unstorable"));
    fs::remove_all(root);
    fs::create_directories(root / "a\nb");
    fs::create_directories(root / "plain");
    fs::create_directories(root / "elsewhere");
    fs::create_directory_symlink("a\nb", root / "lnk");
    fs::create_directory_symlink("plain", root / "tidy");
    for (const char* file : {"a\nb/m.csv", "plain/m.csv", "nl\nm.csv"})
        writeText((root / file).string(), "x");

    const struct {
        const char* what;
        fs::path file;
        fs::path folder; // where the file is written
        bool refused;
    } cases[] = {
        {"a plain name", root / "plain" / "m.csv", root, false},
        {"through a link to a plain folder", root / "tidy" / "m.csv", root, false},
        {"a line break as given", root / "nl\nm.csv", root, true},
        {"through a link, stored as ./ and a path", root / "lnk" / "m.csv", root, true},
        {"through a link, stored by its absolute path", root / "lnk" / "m.csv", root / "elsewhere", true},
        {"through a link, given relative to the working folder", "lnk/m.csv", root / "elsewhere", true},
    };
    const InFolder here(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString file = fromFileName(c.file.string());
        ASSERT_EQ(holdsLineBreak(file), c.file.string().find('\n') != std::string::npos);
        const std::vector<std::string> refused = unstorableNames({file}, fromFileName(c.folder.string()));
        EXPECT_EQ(refused,
                  c.refused ? std::vector<std::string>{c.file.string()} : std::vector<std::string>{});
    }
}

// The two directions of a stored name, run as a pair from several working
// folders: a file is stored as "./" and its path when it lies in the
// session's folder or below it (folders compared as the file system
// resolves them), by its absolute path otherwise, whatever the working
// folder; the name stored leads back to that very file from any working
// folder, and a copy of the session's folder keeps to its own files.
TEST(FileLookup, AStoredNameAndTheFileItLeadsToArePairedFromAnyWorkingFolder)
{
    // root/
    //   proj/sess/        the session's folder
    //     m.csv  sub/deep/d.csv
    //     link.csv -> ../../other/o.csv     a link kept as a link
    //     linkdir -> ../../real             a linked folder leading out
    //   other/o.csv       elsewhere
    //   real/r.csv        reached through linkdir
    //   slink -> proj/sess                  the session's folder spelled through a link
    //   decoy/            a working folder holding files of the same names
    const fs::path root = fs::absolute(testFile("pair"));
    fs::remove_all(root);
    const fs::path proj = root / "proj";
    const fs::path sess = proj / "sess";
    const fs::path decoy = root / "decoy";
    for (const fs::path& file : {sess / "m.csv", sess / "sub" / "deep" / "d.csv", root / "other" / "o.csv",
                                 root / "real" / "r.csv", decoy / "m.csv", decoy / "sub" / "deep" / "d.csv",
                                 decoy / "link.csv", proj / "m.csv", proj / "sub" / "deep" / "d.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    fs::create_symlink("../../other/o.csv", sess / "link.csv");
    fs::create_directory_symlink("../../real", sess / "linkdir");
    fs::create_directory_symlink("proj/sess", root / "slink");

    const struct {
        const char* what;
        fs::path file;    // the file a box stands for
        fs::path session; // the session's folder as named
        std::string dir;  // what the session stores
        std::string name;
        bool exists = true; // the file is there
    } cases[] = {
        {"beside the session", sess / "m.csv", sess, ".", "m.csv"},
        {"below the session's folder", sess / "sub" / "deep" / "d.csv", sess, "./sub/deep", "d.csv"},
        {"another spelling of the folders", sess / "sub" / ".." / "m.csv", sess, ".", "m.csv"},
        {"the session's folder named through a link", sess / "m.csv", root / "slink", ".", "m.csv"},
        {"a link in the session's folder stays a link", sess / "link.csv", sess, ".", "link.csv"},
        {"elsewhere", root / "other" / "o.csv", sess, (root / "other").string(), "o.csv"},
        {"above the session's folder", proj / "m.csv", sess, proj.string(), "m.csv"},
        {"through a linked folder that leads out", sess / "linkdir" / "r.csv", sess, (root / "real").string(),
         "r.csv"},
        {"a new name below the session's folder", sess / "new" / "n.csv", sess, "./new", "n.csv", false},
        {"a new name elsewhere", root / "other" / "n.csv", sess, (root / "other").string(), "n.csv", false},
    };
    for (const fs::path& workIn : {sess, proj, decoy}) {
        SCOPED_TRACE("working in " + workIn.string());
        InFolder here(workIn);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const wxString session = text(c.session);
            // The file as the box may hold it: absolute, or relative to the
            // working folder.
            for (const fs::path& named : {c.file, c.file.lexically_relative(workIn)}) {
                SCOPED_TRACE("named " + named.string());
                const FileSource stored = storedNameOf(text(named), session);
                EXPECT_EQ(stored.dir.utf8_string(), c.dir);
                EXPECT_EQ(stored.file.utf8_string(), c.name);
                EXPECT_NE(stored.dir.Left(2), "..");
                const wxString back = fileOfStoredName(joinFilePath(stored.dir, stored.file), session);
                if (c.exists) {
                    EXPECT_TRUE(sameFile(back, text(c.file))) << back.utf8_string();
                } else {
                    EXPECT_EQ(back.utf8_string(),
                              (fs::weakly_canonical(c.file.parent_path()) / c.file.filename()).string());
                }
            }
        }
        // No file, no name.
        const FileSource none = storedNameOf("", text(sess));
        EXPECT_TRUE(none.dir.empty() && none.file.empty());
    }

    // A copy of the session's folder keeps to its own files, from anywhere;
    // a file elsewhere stays the same file.
    const fs::path copy = root / "copy";
    fs::copy(sess, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    for (const fs::path& workIn : {copy, sess, decoy}) {
        SCOPED_TRACE("the copy, working in " + workIn.string());
        InFolder here(workIn);
        for (const fs::path& file : {sess / "m.csv", sess / "sub" / "deep" / "d.csv"}) {
            const FileSource stored = storedNameOf(text(file), text(sess));
            const wxString back = fileOfStoredName(joinFilePath(stored.dir, stored.file), text(copy));
            EXPECT_TRUE(sameFile(back, text(copy / file.lexically_relative(sess)))) << back.utf8_string();
        }
        const FileSource elsewhere = storedNameOf(text(root / "other" / "o.csv"), text(sess));
        EXPECT_TRUE(sameFile(fileOfStoredName(joinFilePath(elsewhere.dir, elsewhere.file), text(copy)),
                             text(root / "other" / "o.csv")));
    }
}

// Where a stored name is looked for, by its form: a "./" name under the
// session's folder, then beside it by name; any other relative name in the
// working folder first, then under the session's folder, then beside it by
// name; an absolute name as it stands, then beside the session by name. A
// name no file holds goes where it means from the session's folder.
TEST(FileLookup, AStoredNameIsLookedForByItsForm)
{
    const fs::path root = fs::absolute(testFile("form"));
    fs::remove_all(root);
    const fs::path session = root / "session";
    const fs::path work = root / "work";
    for (const fs::path& file :
         {session / "sub" / "a.csv", session / "b.csv", session / "m.csv", work / "sub" / "c.csv",
          work / "m.csv", work / "b.csv", root / "abs.csv", root / "real" / "P" / "x.csv",
          root / "real" / "P" / "A" / "s.xml", work / "x.csv"}) {
        fs::create_directories(file.parent_path());
        writeText(file.string(), "x");
    }
    // work/link -> ../real/P/A: a ".." after it leads into real/P.
    fs::create_directory_symlink("../real/P/A", work / "link");
    InFolder here(work);
    const std::string s = session.string() + "/";
    const struct {
        const char* what;
        std::string stored;
        fs::path sessionFolder;
        std::string found;
    } cases[] = {
        {"./: under the session's folder, not the working folder's file", "./m.csv", session, s + "m.csv"},
        {"./: below the session's folder", "./sub/a.csv", session, s + "sub/a.csv"},
        {"./: moved, beside the session by name", "./gone/b.csv", session, s + "b.csv"},
        {"./: nowhere, where it means", "./new/n.csv", session, s + "new/n.csv"},
        {"relative: the working folder first", "m.csv", session, "m.csv"},
        {"relative: then under the session's folder", "sub/a.csv", session, s + "sub/a.csv"},
        {"relative: only in the working folder", "sub/c.csv", session, "sub/c.csv"},
        {"relative: beside the session by name", "old/b.csv", session, s + "b.csv"},
        {"relative: nowhere, under the session's folder", "gone/x.csv", session, s + "gone/x.csv"},
        {"absolute and there", (root / "abs.csv").string(), session, (root / "abs.csv").string()},
        {"absolute, moved with the session", "/no/such/place/m.csv", session, s + "m.csv"},
        {"absolute, nowhere", "/no/such/y.csv", session, "/no/such/y.csv"},
        {"a .. after a linked folder", "../x.csv", work / "link", (root / "real" / "P" / "x.csv").string()},
        {"no session: the name as it stands", "./gone/b.csv", fs::path(), "./gone/b.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString folder = c.sessionFolder.empty() ? wxString() : text(c.sessionFolder);
        EXPECT_EQ(fileOfStoredName(wxString::FromUTF8(c.stored), folder).utf8_string(), c.found);
    }
}

// The names a session gives its boxes are settled together: each box then
// stands for the file a read of it takes, and a name that no file holds yet
// goes where the session's other files were found, or where it means from
// the session's folder, never into a folder that only the working folder
// gives it.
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
        {"nothing found: every name under the session's folder by its stored path",
         root / "work",
         {{"gone", "a.csv", session / "gone" / "a.csv", false},
          {"examples", "t.xml", session / "examples" / "t.xml", false}}},
        {"./ names: under the session's folder, where they lead; new ones beside them",
         root / "work",
         {{".", "m.csv", session / "m.csv", false},
          {"./sub", "s.csv", session / "sub" / "s.csv", false},
          {".", "new.xml", session / "new.xml", false},
          {"./runs", "t.xml", session / "runs" / "t.xml", false}}},
        {"./ names beside names found in the working folder",
         root / "work",
         {{"", "w.csv", root / "work" / "w.csv", false}, {".", "new.xml", session / "new.xml", false}}},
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
            EXPECT_EQ(name.foundBeside(), c.names[i].beside);
            if (c.names[i].stands.empty()) {
                EXPECT_EQ(name.settled.file, "");
                continue;
            }
            // The box's folder and name lead there from the working folder.
            EXPECT_EQ(absolutePath(joinFilePath(name.settled.dir, name.settled.file)).utf8_string(),
                      c.names[i].stands.string());
        }
    }
    EXPECT_TRUE(fs::is_empty(root / "work" / "examples"));
}

} // namespace
