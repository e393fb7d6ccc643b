// The file-name box rule: the name read back after an edit, the box's text
// put back into form and where the caret ends.
#include "file_name_box_edit.h"

#include <string>

#include <gtest/gtest.h>

namespace {

TEST(FileNameBoxEdit, BoxTextIsThePrefixAndTheName)
{
    EXPECT_EQ(fileNameBoxText("data.txt"), "Filename: data.txt");
    EXPECT_EQ(fileNameBoxText(""), "Filename: ");
}

TEST(FileNameBoxEdit, EditsAreReadBackAndPutIntoForm)
{
    const struct {
        const char* what;
        const char* text; // the box after the edit
        long caret;       // the caret after the edit
        const char* name; // expected name
        long finalCaret;  // expected caret
    } cases[] = {
        {"typing at the end", "Filename: data.txtx", 19, "data.txtx", 19},
        {"typing inside the name", "Filename: daxta.txt", 13, "daxta.txt", 13},
        {"deleting the prefix's blank", "Filename:data.txt", 9, "data.txt", 11},
        {"typing inside the prefix", "FilXename: data.txt", 4, "data.txt", 11},
        {"deleting a prefix letter", "Filname: data.txt", 3, "data.txt", 11},
        {"clearing the box", "", 0, "", 10},
        {"deleting the whole name", "Filename: ", 10, "", 10},
        // The caret before the name is not inside the prefix: it stays, so
        // that a key typed next replaces the letter just deleted.
        {"deleting the name's first letter", "Filename: ata.txt", 10, "ata.txt", 10},
        {"an intact prefix with the caret inside it", "Filename: data.txt", 4, "data.txt", 11},
        {"pasting a name with blanks", "Filename: my data file.csv", 26, "my data file.csv", 26},
        {"pasting a name with leading blanks", "Filename:   x", 13, "  x", 13},
        {"a folder in the name", "Filename: dir/a.csv", 19, "dir/a.csv", 19},
        {"caret beyond the end", "Filename: a", 40, "a", 11},
        {"the prefix without its blank and no name", "Filename:", 9, "data.txt", 11},
        {"a name that is only the prefix again", "Filename: Filename: x", 21, "Filename: x", 21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FileNameBoxEdit edit = FileNameBoxEdit::read(wxString::FromUTF8(c.text), c.caret, "data.txt");
        EXPECT_EQ(edit.name.utf8_string(), c.name);
        EXPECT_EQ(edit.text.utf8_string(), std::string("Filename: ") + c.name);
        EXPECT_EQ(edit.caret, c.finalCaret);
    }
}

TEST(FileNameBoxEdit, AnEditThatKeepsThePrefixLeavesTheCaretWhereItIs)
{
    // Wherever the caret rests in the name, the next key must land there.
    const wxString text = "Filename: after.xml";
    for (long caret = 10; caret <= static_cast<long>(text.length()); ++caret) {
        SCOPED_TRACE(caret);
        const FileNameBoxEdit edit = FileNameBoxEdit::read(text, caret, "old.xml");
        EXPECT_EQ(edit.text, text);
        EXPECT_EQ(edit.caret, caret);
    }
}

TEST(FileNameBoxEdit, CaretCountsCharactersNotBytes)
{
    const FileNameBoxEdit edit =
        FileNameBoxEdit::read(wxString::FromUTF8("Filename: d\xc3\xa4t.csv"), 40, "x");
    EXPECT_EQ(edit.name, wxString::FromUTF8("d\xc3\xa4t.csv"));
    EXPECT_EQ(edit.caret, 17);
}

} // namespace
