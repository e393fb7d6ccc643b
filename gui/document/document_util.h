#pragma once
// Small conversions shared by the document's source files.
#include <string>

#include <wx/string.h>

// A path in the form the engine's file streams open (the platform's file-name
// encoding).
inline std::string toFileName(const wxString& path)
{
    const wxCharBuffer buffer = path.fn_str();
    return buffer.data() ? std::string(buffer.data()) : std::string();
}
