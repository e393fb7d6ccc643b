/*
 * Writes an in-memory export through the guarded atomic writer, giving each stage's failure its
 * own result, and builds the outcome of an export that wrote nothing.
 */
#include "file_bytes.h"

#include <iostream>
#include <string>

#include "atomic_file_writer.h"
#include "file_guard.h"

FileBytesWrite writeFileBytes(const wxString& path, const void* data, std::size_t size)
{
    AtomicFileWriter writer;
    switch (fileguard::open(writer, path, fileguard::Write{nullptr, FilePiece::exported})) {
    case fileguard::Opened::yes:
        break;
    case fileguard::Opened::refused:
        return FileBytesWrite::Refused;
    case fileguard::Opened::failed:
        return FileBytesWrite::NotOpened;
    }
    writer.stream().write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // A failed stream write shows only here, when commit reports the file not written.
    return writer.commit() ? FileBytesWrite::Written : FileBytesWrite::NotWritten;
}

ExportOutcome exportFailure(const std::string& line)
{
    std::cerr << line << std::endl;
    ExportOutcome outcome;
    outcome.failure = line;
    return outcome;
}
