#pragma once
// The one rule by which a file name passes between the system's bytes and
// the windows' text, as the toolkit's conversions take it: bytes to text by
// the engine's fileNameText (every well-formed UTF-8 character as it is,
// every other byte b as the private-use character U+100000 + b), text back
// to bytes by fileNameBytes. Every byte run gives valid Unicode text that
// gives back the same bytes, a surrogate's bytes and a run beyond U+10FFFF
// included, which the toolkit's own file-name conversion turns into
// characters that no UTF-8 holds (its strict UTF-8 conversion then stops
// the program). Whatever the locale and the file-name encoding the system
// names, names are read by this rule alone.
#include <cstddef>

#include <wx/strconv.h>

class FileNameConversion : public wxMBConv {
  public:
    size_t ToWChar(wchar_t* dst, size_t dstLen, const char* src, size_t srcLen = wxNO_LEN) const override;
    // Fails (wxCONV_FAILED) for a text holding a character that is no
    // Unicode (a surrogate, or beyond U+10FFFF), which no name read by this
    // rule holds.
    size_t FromWChar(char* dst, size_t dstLen, const wchar_t* src, size_t srcLen = wxNO_LEN) const override;
    wxMBConv* Clone() const override { return new FileNameConversion(); }
};

// The conversion every crossing of a file name takes.
const wxMBConv& fileNameConversion();

// Makes the rule the toolkit's own file-name conversion (wxConvFileName), so
// that the names it reads and passes on itself (the working folder, a file
// chooser's path, a path it opens) cross by it too. The toolkit sets its own
// as it starts: call this after.
void useFileNameConversion();
