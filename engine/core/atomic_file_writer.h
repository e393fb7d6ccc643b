#pragma once
// Writes a file so that it is either replaced whole or left as it was. The
// text goes to a temporary file beside the target; commit() checks the
// stream after the last line and after closing, and only then renames the
// temporary file over the target. Any failure removes the temporary file
// and leaves the target untouched, byte for byte.
//
// A device (such as /dev/null or /dev/full) cannot be replaced by a rename:
// it is written in place, with the same checks, so that a full device
// reports its failure. A named pipe or a socket is refused: a write would
// wait for a reader that may never come. A symbolic link is followed, so the
// file it names is replaced and the link stays. A replaced file keeps its
// permissions. An existing file that the user may not write (as an open for
// writing finds it) is refused, although its folder would let the rename
// replace it: root writes every file, as with any open.
#include <fstream>
#include <string>

class AtomicFileWriter {
  public:
    AtomicFileWriter() = default;
    // An open file that was never committed is abandoned.
    ~AtomicFileWriter();

    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Opens the temporary file for `target` (a path in the platform's
    // file-name encoding). False when it cannot be created; at once,
    // opening nothing, when the target is a named pipe or a socket; and
    // before anything is written when it is a file the user may not write.
    bool open(const std::string& target);

    // Why open() refused the target of the last open(): what it is ("it is
    // a named pipe", "it is a socket", as whyNotOrdinaryFile says it), or
    // why the user may not write it ("permission denied", as systemReason
    // says it); empty otherwise.
    const std::string& whyRefused() const { return whyRefused_; }

    // As open(), for a file that must not replace anything: false when a
    // file, folder or link (even one that leads nowhere) of that name
    // exists. commit() then puts the file in place only while still nothing
    // of that name exists, and fails when something appeared meanwhile.
    bool openNew(const std::string& target);

    // Whether the last openNew() or its commit() failed because something
    // of the target's name exists, rather than for a failed write.
    bool nameTaken() const { return nameTaken_; }

    // The stream to write to; valid between a successful open() and
    // commit() or abandon().
    std::ostream& stream() { return file_; }

    // Flushes and closes the file without putting it in place, so that what
    // was written can be read back from writtenPath() before it replaces
    // anything. False when a write or the close failed. commit() or
    // abandon() follows.
    bool finish();

    // Flushes and closes the file (unless finish() did) and puts it in
    // place. False, with the target as it was, when any write, the close or
    // the rename failed.
    bool commit();

    // Closes and removes the temporary file; the target stays as it was.
    void abandon();

    // The path being written: the temporary file, or the target itself
    // when it is written in place. Empty when nothing is open.
    const std::string& writtenPath() const { return written_; }

  private:
    std::ofstream file_;
    std::string target_;  // the file that is replaced (links followed)
    std::string written_; // where the text goes
    std::string whyRefused_;
    bool inPlace_ = false;
    bool noReplace_ = false;
    bool nameTaken_ = false;
    bool keepMode_ = false;
    bool finished_ = false;   // finish() has closed the file
    bool finishedOk_ = false; // and every write and the close went well
    unsigned int mode_ = 0;   // permissions of the replaced file
};
