#pragma once
// Where a piece of a data set on show was read from: the folder and name of
// its file as the data set named them when it was read. The file manager
// changes a data set's names as soon as a file is chosen, before anything
// is read; a saved session names these instead, so that it restores what
// was on show.
#include <wx/string.h>

struct FileSource {
    wxString dir;
    wxString file;
    // The path the read opened, absolute (the stored name may have been
    // found beside a session file); empty for names that were not read.
    wxString read = wxString();
};

// The copy-count matrix with the options it was read with and, when it was
// applied, its super-individual file.
struct CopySource {
    FileSource matrix;
    int skip = 0;
    bool xhead = true;
    bool yhead = true;
    bool usefixed = false;
    FileSource fixed;
};
