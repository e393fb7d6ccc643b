#pragma once
// Small conversions and the run hyperprior shared by the document's source
// files.
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "engine_drivers.h"
#include "file_name_conversion.h"
#include "file_text_rules.h"
#include "run_model.h"

// A path in the form the engine's file streams open: the bytes of the file
// name the text names (FileNameConversion).
inline std::string toFileName(const wxString& path)
{
    const wxCharBuffer buffer = path.mb_str(fileNameConversion());
    return buffer.data() ? std::string(buffer.data()) : std::string();
}

// A file name's bytes as text, by the same rule (FileNameConversion).
inline wxString fromFileName(const std::string& name)
{
    return wxString(name.data(), fileNameConversion(), name.size());
}

// A path as the files the program writes name it (the header of a sample or
// tree file, a session's file keys): its file name's bytes as UTF-8 text,
// each byte that is not UTF-8 as its private-use character (fileNameText),
// so that it reads back to the same bytes.
inline std::string headerName(const wxString& path)
{
    return fileNameText(toFileName(path));
}

// The way back from headerName: the path a name in such a file names. A
// byte that is not UTF-8 there (a file another tool or an older run wrote
// with the name's bytes as they are) stands for itself.
inline wxString pathOfHeaderName(const std::string& text)
{
    return fromFileName(fileNameBytes(text));
}

// The path of file `name` in folder `dir`, as the document keeps its files.
// A name typed with folders of its own ("runs/a.xml") lies below `dir`, and
// an absolute name stands alone; an empty `dir` is the working folder.
inline wxString joinFilePath(const wxString& dir, const wxString& name)
{
    const wxFileName named(name);
    if (!named.HasVolume() && named.GetDirCount() == 0 && !named.IsAbsolute()) {
        // wxFileName(dir, name) asserts when name holds a folder.
        return wxFileName(dir, name).GetFullPath();
    }
    if (dir.empty() || named.IsAbsolute()) {
        return named.GetFullPath();
    }
    wxFileName joined = wxFileName::DirName(dir);
    for (const wxString& folder : named.GetDirs()) {
        joined.AppendDir(folder);
    }
    joined.SetFullName(named.GetFullName());
    return joined.GetFullPath();
}

// The hyperprior of every state the document builds: the run model's beta
// model and data type completed with their defaults, for c factor c.
inline std::vector<double> runHyperprior(double c)
{
    std::vector<double> params;
    return makeBetaModelParameters(runmodel::kBetaModel, runmodel::kDataType, c, params, "", 0, true, true);
}
