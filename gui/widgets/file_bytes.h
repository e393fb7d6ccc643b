#pragma once
// Writing a small file that a user gets (a picture, a CSV table) whose
// whole content is already in memory: past the guard that keeps every write
// off the files in use (file_guard.h), then through the checked temporary
// file beside the target and a rename (AtomicFileWriter), so a failed write
// leaves the old file byte for byte.
#include <cstddef>
#include <string>

#include <wx/string.h>

enum class FileBytesWrite {
    Written,
    Refused,    // the file is in use: the guard has told why
    NotOpened,  // the temporary file could not be created
    NotWritten, // a write, the close or the rename failed
};

// Writes the `size` bytes at `data` to `path`, an export's file; reports
// nothing itself but for the guard's refusal.
FileBytesWrite writeFileBytes(const wxString& path, const void* data, std::size_t size);

// What an export that a user asked for came to. When it wrote nothing (a
// write that failed, a format that is not written, nothing to draw),
// `failure` is the line that the exporter printed on standard error about
// it (it names the file), for the window that ran the export to show as
// well; it is empty when the guard refused the write, which it has told.
struct ExportOutcome {
    bool written = false;
    std::string failure;

    // Whether the file was written.
    explicit operator bool() const { return written; }
};

// The outcome of an export that wrote nothing: `line` is printed on
// standard error and handed back as its failure.
ExportOutcome exportFailure(const std::string& line);
