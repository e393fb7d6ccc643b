#include "program_data.h"

#include <cstdint>
#include <fstream>

#include <wx/filename.h>
#include <wx/iconbndl.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace {

// True when the icon file at `path` is whole: its header names at least one
// picture and every picture it lists lies inside the file. The toolkit's
// reader takes a file cut short for a good one and shows whatever it read.
bool iconFileIsWhole(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::uint64_t fileSize = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    auto readBytes = [&in](unsigned char* to, std::streamsize n) {
        return static_cast<bool>(in.read(reinterpret_cast<char*>(to), n));
    };
    // The header: 0, type 1 (icon), the number of pictures; then one
    // 16-byte entry per picture, its size and offset in the last 8 bytes.
    unsigned char header[6];
    if (!readBytes(header, 6) || header[0] != 0 || header[1] != 0 || header[2] != 1 || header[3] != 0)
        return false;
    const unsigned count = header[4] | unsigned(header[5]) << 8;
    const std::uint64_t directoryEnd = 6 + 16 * std::uint64_t(count);
    if (count == 0 || fileSize < directoryEnd)
        return false;
    for (unsigned i = 0; i < count; ++i) {
        unsigned char entry[16];
        if (!readBytes(entry, 16))
            return false;
        auto field = [&entry](int at) {
            return std::uint64_t(entry[at]) | std::uint64_t(entry[at + 1]) << 8 |
                   std::uint64_t(entry[at + 2]) << 16 | std::uint64_t(entry[at + 3]) << 24;
        };
        const std::uint64_t size = field(8), offset = field(12);
        if (size == 0 || offset < directoryEnd || offset + size > fileSize)
            return false;
    }
    return true;
}

} // namespace

wxString programDataDir()
{
    wxString fromEnvironment;
    if (wxGetEnv("KARVGUI_DATA_DIR", &fromEnvironment) && !fromEnvironment.empty())
        return wxFileName::DirName(fromEnvironment).GetPath();
    wxFileName beside(wxStandardPaths::Get().GetExecutablePath());
    beside.AppendDir("resources");
    if (beside.DirExists())
        return beside.GetPath();
    return wxStandardPaths::Get().GetDataDir();
}

wxString programDataFile(const wxString& name)
{
    return wxFileName(programDataDir(), name).GetFullPath();
}

bool setProgramIcon(wxTopLevelWindow* window)
{
    const wxString path = programDataFile("karvgui.ico");
    if (window == nullptr || !wxFileName::FileExists(path) || !iconFileIsWhole(path))
        return false;
    // A damaged file must not raise a log popup either.
    wxLogNull quiet;
    // Every size in the file, so that the desktop can pick the one it shows.
    const wxIconBundle icons(path, wxBITMAP_TYPE_ICO);
    if (icons.IsEmpty())
        return false;
    window->SetIcons(icons);
    return true;
}
