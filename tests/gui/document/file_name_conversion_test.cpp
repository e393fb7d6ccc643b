// The one rule between a file name's bytes and the windows' text, as the
// toolkit's conversions take it: every byte run reads as Unicode text, the
// engine's text of it, which gives back the same bytes; a text that is no
// Unicode names no file, without a toolkit assert.
#include "file_name_conversion.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/string.h>

#include "document_util.h"
#include "file_name_edges.h"
#include "file_text_rules.h"
#include "toolkit_asserts.h"

namespace {

bool isUnicode(const wxString& text)
{
    for (const wxUniChar c : text) {
        const wxUint32 code = c.GetValue();
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
    }
    return true;
}

TEST(FileNameConversion, EveryNameReadsAsUnicodeTextThatGivesBackItsBytes)
{
    const testsupport::FailOnToolkitAssert failOnAssert;
    std::vector<std::string> names = testnames::edgeFileNames();
    for (const testnames::AwkwardName& name : testnames::awkwardFileNames())
        names.push_back(name.bytes);
    for (const std::string& name : names) {
        const wxString held = fromFileName(name);
        ASSERT_TRUE(isUnicode(held)) << testing::PrintToString(name);
        ASSERT_EQ(held.utf8_string(), fileNameText(name)) << testing::PrintToString(name);
        ASSERT_EQ(toFileName(held), name) << testing::PrintToString(name);
        // Through the toolkit's calls, as it converts a name ended by NUL.
        ASSERT_EQ(wxString(name.c_str(), fileNameConversion()), held) << testing::PrintToString(name);
        const wxCharBuffer bytes = held.mb_str(fileNameConversion());
        ASSERT_EQ(std::string(bytes.data(), bytes.length()), name) << testing::PrintToString(name);
    }
}

// The toolkit asks for the room a conversion takes, the terminating NUL
// counted when the input is ended by one, and is refused a buffer too
// small.
TEST(FileNameConversion, CountsAndFillsAsTheToolkitAsks)
{
    const wxMBConv& conversion = fileNameConversion();
    const char bytes[] = "a\xfc";
    EXPECT_EQ(conversion.ToWChar(nullptr, 0, bytes), 3u);
    EXPECT_EQ(conversion.ToWChar(nullptr, 0, bytes, 2), 2u);
    wchar_t text[3] = {};
    EXPECT_EQ(conversion.ToWChar(text, 2, bytes), wxCONV_FAILED);
    ASSERT_EQ(conversion.ToWChar(text, 3, bytes), 3u);
    EXPECT_EQ(text[0], L'a');
    EXPECT_EQ(static_cast<wxUint32>(text[1]), 0x1000FCu);
    EXPECT_EQ(text[2], L'\0');

    char back[3] = {};
    EXPECT_EQ(conversion.FromWChar(nullptr, 0, text), 3u);
    EXPECT_EQ(conversion.FromWChar(back, 2, text), wxCONV_FAILED);
    ASSERT_EQ(conversion.FromWChar(back, 3, text), 3u);
    EXPECT_EQ(std::string(back), "a\xfc");
}

// A text holding a surrogate or a code point beyond U+10FFFF (which no name
// read by the rule holds) names no file, and the toolkit does not complain.
TEST(FileNameConversion, TextThatIsNoUnicodeNamesNoFile)
{
    const testsupport::FailOnToolkitAssert failOnAssert;
    for (const wxUint32 code : {0xD800u, 0xDFFFu, 0x110000u, 0x193505u}) {
        SCOPED_TRACE(code);
        wxString text = "x";
        text += wxUniChar(code);
        EXPECT_EQ(toFileName(text), "");
        EXPECT_EQ(fileNameConversion().FromWChar(nullptr, 0, text.wc_str()), wxCONV_FAILED);
    }
}

} // namespace
