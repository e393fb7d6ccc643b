// The program data folder and the program icon: KARVGUI_DATA_DIR names the
// folder, and a missing or damaged icon is passed over without a word. Also
// the message dialog's pictures, which the program compiles in.
#include "program_data.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include "exclamation.xpm"
#include "info.xpm"
#include "question.xpm"
#include "text_test_support.h"

namespace {

using testsupport::readText;

// The variable that, when set and not empty, names the data folder.
const char* const kVariable = "KARVGUI_DATA_DIR";

// Sets or clears KARVGUI_DATA_DIR for one test and puts back what was there.
class DataDirVariable {
  public:
    // old_ is declared before wasSet_, so it is constructed before wxGetEnv writes into it;
    // wasSet_ records whether there is a value to put back.
    DataDirVariable() : wasSet_(wxGetEnv(kVariable, &old_)) {}
    ~DataDirVariable()
    {
        // Puts back the old value, or removes the variable if it was absent, so later tests see
        // the environment as it was.
        if (wasSet_)
            wxSetEnv(kVariable, old_);
        else
            wxUnsetEnv(kVariable);
    }
    DataDirVariable(const DataDirVariable&) = delete;
    DataDirVariable& operator=(const DataDirVariable&) = delete;

    // A failing ASSERT_TRUE here returns only from set; the calling test goes on but is already
    // marked as failed.
    void set(const wxString& value) { ASSERT_TRUE(wxSetEnv(kVariable, value)); }
    void clear() { wxUnsetEnv(kVariable); }

  private:
    wxString old_;
    bool wasSet_;
};

// Takes every log message while it lives, so that a test can tell whether
// anything would have reached the user.
class LogWatch : public wxLog {
  public:
    // SetActiveTarget returns the target it replaces, which the destructor puts back, so LogWatch
    // objects must end in the reverse order of their making.
    LogWatch() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogWatch() override { wxLog::SetActiveTarget(previous_); }

    const std::string& texts() const { return texts_; }

  protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& message) override
    {
        // Every message, at any level, is kept, so an empty texts() means nothing was logged.
        texts_ += message.utf8_string() + "\n";
    }

  private:
    wxLog* previous_;
    std::string texts_;
};

// The program installs every image reader at start; the icon needs the ICO one.
void installImageReaders()
{
    // The handlers are installed only when the ICO one is absent, so repeated tests do not add
    // them twice.
    if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr)
        wxInitAllImageHandlers();
}

std::string sourceResources()
{
    // The resources folder of the source tree, which holds the project's icon.
    return std::string(KARV_SOURCE_DIR) + "/resources";
}

void writeFile(const std::string& path, const std::string& bytes)
{
    // Binary mode writes the bytes unchanged, including the NUL bytes of the header-only case.
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A failed ASSERT here returns only from writeFile, and the test carries on with a missing or
    // short file.
    ASSERT_TRUE(out.good()) << path;
}

// Trailing slashes, one or more, are dropped, and programDataFile joins the folder and the name
// with a single slash.
TEST(ProgramDataDir, TheVariableNamesTheFolder)
{
    struct Case {
        const char* value;
        const char* dir;
    };
    const Case cases[] = {
        {"/some/where", "/some/where"},
        {"/some/where/", "/some/where"},
        {"/some/where/else//", "/some/where/else"},
    };
    DataDirVariable variable;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        variable.set(c.value);
        EXPECT_EQ(programDataDir().utf8_string(), c.dir);
        EXPECT_EQ(programDataFile("karvgui.ico").utf8_string(), std::string(c.dir) + "/karvgui.ico");
        EXPECT_EQ(programDataFile("info.xpm").utf8_string(), std::string(c.dir) + "/info.xpm");
    }
}

TEST(ProgramDataDir, WithoutTheVariableTheFolderBesideTheProgramComesFirst)
{
    // The resources folder next to the running test executable.
    const wxString beside = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath() + "/resources";
    // A build may already put the resources beside the test programs; make
    // the folder only when it is not there, and take away only what was made.
    const bool made = !wxFileName::DirExists(beside);
    DataDirVariable variable;
    // An empty value is expected to act exactly like an unset variable.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "set but empty" : "not set");
        if (empty)
            variable.set("");
        else
            variable.clear();
        // Without the folder beside the program, the data folder falls back to the data directory
        // from wxStandardPaths; once the folder is made, it must win.
        if (made) {
            EXPECT_EQ(programDataDir(), wxStandardPaths::Get().GetDataDir());
            ASSERT_TRUE(wxFileName::Mkdir(beside));
        }
        EXPECT_EQ(programDataDir(), beside);
        EXPECT_EQ(programDataFile("karvgui.ico"), beside + "/karvgui.ico");
        // The folder is removed at the end of each pass, so the second pass checks the fallback
        // again.
        if (made) {
            ASSERT_TRUE(wxFileName::Rmdir(beside));
        }
    }
}

TEST(ProgramIcon, TheProjectsIconIsSetQuietly)
{
    installImageReaders();
    DataDirVariable variable;
    variable.set(sourceResources());
    LogWatch log;
    const std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "Icon"));
    // A new frame has no icon, so a good icon afterwards comes from setProgramIcon.
    EXPECT_FALSE(frame->GetIcon().IsOk());
    EXPECT_TRUE(setProgramIcon(frame.get()));
    EXPECT_TRUE(frame->GetIcon().IsOk());
    // Every size in the file reaches the window.
    const wxIconBundle& icons = frame->GetIcons();
    EXPECT_EQ(icons.GetIconCount(), 4u);
    for (const int size : {16, 32, 48, 64}) {
        SCOPED_TRACE(size);
        // FALLBACK_NONE returns only an exact size match, so each of the four sizes must be
        // present on its own.
        const wxIcon icon = icons.GetIcon(wxSize(size, size), wxIconBundle::FALLBACK_NONE);
        ASSERT_TRUE(icon.IsOk());
        EXPECT_EQ(icon.GetWidth(), size);
        EXPECT_EQ(icon.GetHeight(), size);
    }
    // Loading the icon must log nothing that could reach the user.
    EXPECT_EQ(log.texts(), "");
}

TEST(ProgramIcon, MissingOrDamagedIconIsPassedOverQuietly)
{
    installImageReaders();
    const std::string good = readText(sourceResources() + "/karvgui.ico");
    // More than 200 bytes keeps good.size() - 70 positive and each cut shorter than the file.
    ASSERT_GT(good.size(), 200u);
    struct Case {
        const char* name;
        bool makeFolder;
        bool makeIcon;
        std::string bytes;
    };
    // An ICO file starts with a 6-byte header followed by one 16-byte entry per picture, so 6 + 16
    // * 4 = 70 bytes end the list of four pictures. The overwritten case keeps those 70 bytes and
    // refills the rest to the same length.
    const Case cases[] = {
        {"no folder", false, false, ""},
        {"folder without icon", true, false, ""},
        {"empty file", true, true, ""},
        {"not an icon", true, true, "This is a text file, not a picture.\n"},
        {"no pictures listed", true, true, std::string("\0\0\1\0\0\0", 6)},
        {"cut in its list of pictures", true, true, good.substr(0, 40)},
        {"cut after its list of pictures", true, true, good.substr(0, 6 + 16 * 4)},
        {"cut in its pictures", true, true, good.substr(0, good.size() / 2)},
        {"last byte missing", true, true, good.substr(0, good.size() - 1)},
        {"pictures overwritten", true, true,
         good.substr(0, 6 + 16 * 4) + std::string(good.size() - 70, '\x5a')},
    };
    DataDirVariable variable;
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder under the working directory, so files from one case never
        // reach the next.
        const std::string dir = wxGetCwd().utf8_string() + "/damaged-icon-" + std::to_string(number++);
        if (c.makeFolder) {
            // wxPATH_MKDIR_FULL also makes any missing parent folders.
            ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
        }
        if (c.makeIcon)
            writeFile(dir + "/karvgui.ico", c.bytes);
        variable.set(dir);
        // The watch starts after the files are written, so it sees only what setProgramIcon logs.
        LogWatch log;
        const std::unique_ptr<wxFrame> frame(new wxFrame(nullptr, wxID_ANY, "Icon"));
        // Every damaged or missing icon must give false, leave the frame without an icon and log
        // nothing.
        EXPECT_FALSE(setProgramIcon(frame.get()));
        EXPECT_FALSE(frame->GetIcon().IsOk());
        EXPECT_EQ(log.texts(), "");
        if (c.makeFolder)
            wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
    }
    EXPECT_FALSE(setProgramIcon(nullptr));
}

TEST(MessagePictures, EachIsA32By32PictureWithTransparentCorners)
{
    struct Probe {
        int x, y;
        const char* what;
        bool (*matches)(unsigned char r, unsigned char g, unsigned char b);
    };
    // Passes when all three channels are high, blue is at least green and green is at least red.
    const auto lightBlue = [](unsigned char r, unsigned char g, unsigned char b) {
        return r > 180 && g > 180 && b > 220 && b >= g && g >= r;
    };
    const auto yellow = [](unsigned char r, unsigned char g, unsigned char b) {
        return r > 200 && g > 150 && b < 110;
    };
    const auto navy = [](unsigned char r, unsigned char g, unsigned char b) {
        return r < 90 && g < 90 && b < 120 && b > r;
    };
    struct Case {
        const char* name;
        const char* const* bits;
        Probe probes[2];
    };
    const Case cases[] = {
        {"info", info_xpm, {{8, 12, "bubble", lightBlue}, {26, 18, "bubble", lightBlue}}},
        {"question", question_xpm, {{8, 12, "bubble", lightBlue}, {26, 18, "bubble", lightBlue}}},
        {"exclamation", exclamation_xpm, {{10, 24, "triangle", yellow}, {27, 24, "right edge", navy}}},
    };
    std::vector<wxImage> images;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const wxBitmap bitmap(c.bits);
        ASSERT_TRUE(bitmap.IsOk());
        EXPECT_EQ(bitmap.GetWidth(), 32);
        EXPECT_EQ(bitmap.GetHeight(), 32);
        // A mask or an alpha channel is needed for any pixel to read as transparent.
        EXPECT_TRUE(bitmap.GetMask() != nullptr || bitmap.HasAlpha());
        const wxImage image = bitmap.ConvertToImage();
        ASSERT_TRUE(image.IsOk());
        for (const wxPoint corner : {wxPoint(0, 0), wxPoint(31, 0), wxPoint(0, 31), wxPoint(31, 31)})
            EXPECT_TRUE(image.IsTransparent(corner.x, corner.y)) << corner.x << "," << corner.y;
        // The centre must be drawn, so a wholly transparent picture fails.
        EXPECT_FALSE(image.IsTransparent(16, 16));
        for (const Probe& p : c.probes) {
            EXPECT_FALSE(image.IsTransparent(p.x, p.y)) << p.what;
            const unsigned char r = image.GetRed(p.x, p.y), g = image.GetGreen(p.x, p.y),
                                b = image.GetBlue(p.x, p.y);
            EXPECT_TRUE(p.matches(r, g, b))
                << p.what << " at " << p.x << "," << p.y << ": " << int(r) << "," << int(g) << "," << int(b);
        }
        images.push_back(image);
    }
    // No two pictures are the same.
    for (size_t i = 0; i < images.size(); ++i)
        for (size_t j = i + 1; j < images.size(); ++j) {
            // wxImage keeps 3 RGB bytes per pixel, so 32 * 32 * 3 = 3072 bytes hold a whole
            // picture.
            const size_t bytes = size_t(32) * 32 * 3;
            EXPECT_NE(std::string(reinterpret_cast<const char*>(images[i].GetData()), bytes),
                      std::string(reinterpret_cast<const char*>(images[j].GetData()), bytes))
                << cases[i].name << " and " << cases[j].name;
        }
}

} // namespace
