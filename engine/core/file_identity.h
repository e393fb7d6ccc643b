#pragma once
// What a name stands for on disk, as the file system sees it: whether two
// names are one file, and whether a name is an ordinary file that a reader
// may open. Names are compared as files, never as text, so links, hard links
// and every spelling of a path (relative, absolute, with "." or "..") agree.
// Names are in the platform's file-name encoding.
#include <optional>
#include <string>

// Whether `a` and `b` both name existing files and they are one file. False
// when either is empty or names nothing. A link that cannot be followed (it
// leads to itself or nowhere) is compared as the link itself.
bool sameExistingFile(const std::string& a, const std::string& b);

// Whether a write to `a` and a write to `b` would land in one file, whether
// or not that file exists yet: one existing file, or two names of a file not
// yet written whose folders are one folder and whose own names are equal. A
// link that leads to no file is taken for the name it leads to.
bool sameWriteTarget(const std::string& a, const std::string& b);

// Why a reader must not open `name`: "it is a folder", "it is a named pipe",
// "it is a device" or "it is a socket", with links followed; nothing for an
// ordinary file and for a name that holds nothing (whose open then fails as
// any missing file's does). Asked before opening, so that a pipe is never
// opened and waited on.
std::optional<std::string> whyNotOrdinaryFile(const std::string& name);

// What the system says of the failure `error` (an errno value), its first
// letter lower-cased to end a sentence of the program's own: "The file NAME
// could not be written: permission denied."
std::string systemReason(int error);

// The check each reader of a user's file makes before it opens the file:
// throws TextError "The file NAME could not be read: it is a named pipe."
// (whyNotOrdinaryFile's reason) for a name that is not an ordinary file, and
// returns for any other. A pipe would wait for a writer and a device such as
// /dev/zero never ends, so neither is ever opened.
void requireOrdinaryFile(const std::string& name);
