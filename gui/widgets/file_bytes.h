#pragma once
// Writing a small file that a user gets (a picture, a CSV table) whose
// whole content is already in memory: through the checked temporary file
// beside the target and a rename (AtomicFileWriter), so a failed write
// leaves the old file byte for byte.
#include <cstddef>

#include <wx/string.h>

enum class FileBytesWrite {
    Written,
    NotOpened,  // the temporary file could not be created
    NotWritten, // a write, the close or the rename failed
};

// Writes the `size` bytes at `data` to `path`; reports nothing itself.
FileBytesWrite writeFileBytes(const wxString& path, const void* data, std::size_t size);
