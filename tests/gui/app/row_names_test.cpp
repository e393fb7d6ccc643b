// Row names whatever their bytes: names of a data file that are not UTF-8
// (a Latin-1 letter, a stray byte, a code point beyond Unicode) are read
// byte by byte as Latin-1, each kept apart from the others, shown by the
// label strips and the names editor, and saved in a session that reads them
// back; a session file's own texts are read the same way. A '&', '<' or '>'
// in a name, a path or any other text is written so that XML tools read
// every file. The window tests' entry fails the test on any toolkit assert.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/grid.h>

#include "fake_progress.h"
#include "file_text_rules.h"
#include "names_window.h"
#include "session_test.h"
#include "text_test_support.h"

namespace {

using namespace apptest;

// The names as the data file holds them, and as the program shows and
// writes them (UTF-8).
const std::vector<std::string> kFileNames = {"M\xfcller", "Ann\x80", "X\xf4\x90\x80\x80", "Z\xc3\xa9ro",
                                             "Plain"};
const std::vector<std::string> kShownNames = {"M\xc3\xbcller", "Ann\xc2\x80",
                                              "X\xc3\xb4\xc2\x90\xc2\x80\xc2\x80", "Z\xc3\xa9ro", "Plain"};

std::vector<std::string> shownNames(const InputData& d)
{
    std::vector<std::string> names;
    const int n = d.copyData ? static_cast<int>(d.copyData->copyMatrix.size()) : 0;
    for (int i = 0; i < n; ++i)
        names.push_back(d.getIndName(i).utf8_string());
    return names;
}

std::string joinedNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i > 0 ? ";" : "") + names[i];
    return text;
}

class RowNames : public SessionTest {
  protected:
    // Reads the data file of kFileNames into the first data set and shows it.
    void readNames()
    {
        const std::size_t n = kFileNames.size();
        std::vector<std::vector<double>> rows(n, std::vector<double>(n, 1.0));
        for (std::size_t i = 0; i < n; ++i)
            rows[i][i] = 0.0;
        first().copyfile = writeText(testFile("names.csv"), documenttest::matrixText(kFileNames, rows));
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(first().readCopyData()) << quiet.errText();
        window->viewLoaded(ViewMode::Raw);
        window->switchDisplay(true);
    }
};

TEST_F(RowNames, NamesThatAreNotUtf8AreKeptShownAndSaved)
{
    readNames();
    // The engine keeps the names decoded, as the document shows them.
    for (std::size_t i = 0; i < kFileNames.size(); ++i)
        EXPECT_EQ(first().copyData->getName(static_cast<int>(i)), kShownNames[i]);
    EXPECT_EQ(shownNames(first()), kShownNames);

    // Both label strips draw every name.
    click(window->showXlabCheck, true);
    click(window->showYlabCheck, true);
    {
        SCOPED_TRACE("drawing the display");
        window->display->updateGrid();
        wxBitmap bitmap(window->display->GetSize());
        wxMemoryDC dc(bitmap);
        window->display->renderAll(dc);
    }

    auto* editor = new NamesWindow(&first(), window, wxID_ANY, "Edit Names");
    ASSERT_EQ(editor->grid->GetNumberRows(), static_cast<int>(kShownNames.size()));
    for (int r = 0; r < editor->grid->GetNumberRows(); ++r)
        EXPECT_EQ(editor->grid->GetCellValue(r, NamesWindow::kInitialColumn).utf8_string(),
                  kShownNames[static_cast<std::size_t>(r)]);
    delete editor;

    const std::string saved = saveSession(*window);
    EXPECT_NE(saved.find("<indnames>" + joinedNames(kShownNames) + "</indnames>\n"), std::string::npos)
        << saved;

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(shownNames(*loaded->primaryData), kShownNames);
    EXPECT_EQ(saveSession(*loaded), saved);
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

// The line of `text` that holds `tag`, or the empty text.
std::string lineWith(const std::string& text, const std::string& tag)
{
    const std::size_t at = text.find(tag);
    if (at == std::string::npos)
        return "";
    const std::size_t start = text.rfind('\n', at) + 1; // npos + 1 is 0
    return text.substr(start, text.find('\n', at) - start);
}

// Everything written from data whose file is not UTF-8 is UTF-8, as the
// files declare or other tools expect: the sample, the tree file and the
// session with its population and tree lines, each read by an XML parser.
TEST_F(RowNames, FilesWrittenFromNamesThatAreNotUtf8AreUtf8)
{
    readNames();
    InputData& d = first();
    d.mcmcfile = testFile("names.mcmc.xml");
    d.treefile = testFile("names.tree.xml");
    d.mcmcburnin = 100;
    d.mcmcrunlength = 200;
    d.mcmcskip = 20;
    d.treehillclimbsteps = 20;
    {
        testsupport::ConsoleCapture quiet;
        testsupport::FakeProgress sampling;
        ASSERT_TRUE(d.generateMcmc(sampling)) << quiet.errText();
        testsupport::FakeProgress building;
        ASSERT_TRUE(d.generateTree(building)) << quiet.errText();
    }
    const std::string saved = saveSession(*window);
    ASSERT_FALSE(saved.empty());
    const std::vector<std::pair<std::string, std::vector<std::string>>> files = {
        {d.mcmcfile.utf8_string(), {"<Pop>"}},
        {d.treefile.utf8_string(), {"<Pop>", "<Tree>"}},
        {path(), {"<Pop>", "<Tree>", "<indnames>"}},
    };
    for (const auto& [file, tags] : files) {
        SCOPED_TRACE(file);
        const std::string text = testsupport::readText(file);
        EXPECT_TRUE(isUtf8Text(text));
        for (const std::string& tag : tags) {
            const std::string line = lineWith(text, tag);
            for (const std::string& name : kShownNames)
                EXPECT_NE(line.find(name), std::string::npos) << tag << " lacks " << name << ": " << line;
        }
    }
    EXPECT_TRUE(testsupport::xmlParserReads({files[0].first, files[1].first, files[2].first}));
}

// Replaces every "&amp;" of the file at `path` with a raw '&', as the
// program wrote the file before it escaped '&'.
void writeRawAmpersands(const std::string& path)
{
    std::string text = testsupport::readText(path);
    for (std::size_t at = text.find("&amp;"); at != std::string::npos; at = text.find("&amp;", at + 1))
        text.replace(at, 5, "&");
    writeText(path, text);
}

// '&' in the names, a population name, a label, the scale format and the
// file names, '>' in the population name, the label and the scale format,
// and a folder named "a<b>" that holds the files: the sample, the tree file
// and the session are XML that other tools read, and the session gives every
// text back; the same files written before, each '&' raw, still load and fit.
TEST_F(RowNames, AmpersandsAndTagBoundsGiveXmlFilesThatReadBack)
{
    const std::vector<std::string> names = {"A&B", "B&", "&C", "R&D", "Plain"};
    std::vector<std::vector<double>> rows(names.size(), std::vector<double>(names.size(), 1.0));
    for (std::size_t i = 0; i < names.size(); ++i)
        rows[i][i] = 0.0;
    InputData& d = first();
    const std::string folder = testFile("a<b>");
    std::filesystem::create_directories(folder);
    d.copyfile = writeText(folder + "/r&d.csv", documenttest::matrixText(names, rows));
    d.mcmcfile = folder + "/r&d.mcmc.xml";
    d.treefile = folder + "/r&d.tree.xml";
    d.mcmcburnin = 100;
    d.mcmcrunlength = 200;
    d.mcmcskip = 20;
    d.treehillclimbsteps = 20;
    {
        testsupport::ConsoleCapture quiet;
        ASSERT_TRUE(d.readCopyData()) << quiet.errText();
        window->viewLoaded(ViewMode::Raw);
        testsupport::FakeProgress sampling;
        ASSERT_TRUE(d.generateMcmc(sampling)) << quiet.errText();
        testsupport::FakeProgress building;
        ASSERT_TRUE(d.generateTree(building)) << quiet.errText();
        window->viewLoaded(ViewMode::Aggregated);
    }
    ASSERT_FALSE(d.popnames.empty());
    d.popnames[0] = "North & South > East";
    d.classificationlabels = {"X&Y>Z", ""};
    d.classificationindex = {0, 1, 0, 1, 0};
    enter(window->scaleFormatText, "%0.1f R&D >");

    const std::string saved = saveSession(*window);
    ASSERT_FALSE(saved.empty());
    const std::vector<std::string> files = {d.mcmcfile.utf8_string(), d.treefile.utf8_string(), path()};
    EXPECT_TRUE(testsupport::xmlParserReads(files));
    EXPECT_NE(saved.find("<indnames>A&amp;B;B&amp;;&amp;C;R&amp;D;Plain</indnames>\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("North &amp; South &gt; East;"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<classificationlabels>X&amp;Y&gt;Z;</classificationlabels>\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("a&lt;b&gt;</copydir>\n"), std::string::npos) << saved;

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(shownNames(*loaded->primaryData), names);
    ASSERT_FALSE(loaded->primaryData->popnames.empty());
    EXPECT_EQ(loaded->primaryData->popnames[0].utf8_string(), "North & South > East");
    EXPECT_EQ(namesText(loaded->primaryData->classificationlabels), "X&Y>Z;;");
    EXPECT_EQ(loaded->display->settings->scaleFormat.utf8_string(), "%0.1f R&D >");
    EXPECT_EQ(d.copyPath(), loaded->primaryData->copyPath());
    EXPECT_EQ(saveSession(*loaded), saved);

    for (const std::string& file : files)
        writeRawAmpersands(file);
    KarvMainWindow* old = newWindow(path());
    const Loaded oldResult = loadSession(*old);
    EXPECT_EQ(oldResult.outcome.result, SessionLoadResult::loaded) << oldResult.outcome.error;
    EXPECT_EQ(messageLines(oldResult.out), messageLines(result.out));
    EXPECT_EQ(windowText(*old), windowText(*loaded));
    testsupport::ConsoleCapture quiet;
    delete old;
    delete loaded;
}

// A session file written elsewhere in Latin-1: its names and its scale
// format are read as the data file's names are.
TEST_F(RowNames, ASessionFileInLatin1IsReadAsLatin1)
{
    readNames();
    std::string text = saveSession(*window);
    ASSERT_FALSE(text.empty());
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"indnames", joinedNames(kFileNames)},
                                     {"scaleFormat", "%0.2f \xb0"}}) {
        const std::size_t at = text.find("<" + key + ">");
        ASSERT_NE(at, std::string::npos) << key;
        text.replace(at, text.find('\n', at) - at, "<" + key + ">" + value + "</" + key + ">");
    }
    writeText(path(), text);

    KarvMainWindow* loaded = newWindow(path());
    const Loaded result = loadSession(*loaded);
    EXPECT_EQ(result.outcome.result, SessionLoadResult::loaded) << result.outcome.error;
    EXPECT_EQ(shownNames(*loaded->primaryData), kShownNames);
    EXPECT_EQ(loaded->scaleFormatText->GetValue().utf8_string(), "%0.2f \xc2\xb0");
    EXPECT_EQ(loaded->display->settings->scaleFormat.utf8_string(), "%0.2f \xc2\xb0");
    testsupport::ConsoleCapture quiet;
    delete loaded;
}

} // namespace
