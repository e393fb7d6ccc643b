#include "file_bytes.h"

#include <iostream>
#include <string>

#include "atomic_file_writer.h"

FileBytesWrite writeFileBytes(const wxString& path, const void* data, std::size_t size)
{
    AtomicFileWriter writer;
    if (!writer.open(std::string(path.fn_str()))) {
        return FileBytesWrite::NotOpened;
    }
    writer.stream().write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return writer.commit() ? FileBytesWrite::Written : FileBytesWrite::NotWritten;
}

ExportOutcome exportFailure(const std::string& line)
{
    std::cerr << line << std::endl;
    ExportOutcome outcome;
    outcome.failure = line;
    return outcome;
}
