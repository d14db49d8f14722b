/*
 * Opens the destination of a run and puts the finished data in place. A non-empty temporary_ marks
 * a file still to be renamed or removed, so Discard and Publish do nothing once it is cleared.
 * Finish has to come before Publish, since bytes still buffered in the stream would not yet be in
 * the file that takes the target's name.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "temporaries.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

// An inode number is unique only within its device, so both must match; hard links and other
// spellings of a path are recognised this way.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Shown(const std::string& path) { return path == "-" ? std::string("standard output") : path; }

// The file a symbolic link finally names; the path itself when it is none.
std::string Target(const std::string& path) {
    struct stat l;
    if (lstat(path.c_str(), &l) != 0 || !S_ISLNK(l.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        throw Fatal(path + ": a symbolic link to nothing (" + std::strerror(errno) +
                    "); name a file to write");
    return resolved;
}

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::string& input) : path_(path) {
    struct stat in, out;
    const bool haveInput = stat(input.c_str(), &in) == 0;
    const bool exists = path == "-" ? fstat(STDOUT_FILENO, &out) == 0 : stat(path.c_str(), &out) == 0;
    // Checked before anything is opened, because fopen with "w" would empty the input. Standard
    // output redirected into the input file is caught as well.
    if (haveInput && exists && SameFile(in, out))
        throw Fatal(Shown(path) + ": is the input " + input + "; write the output elsewhere");
    if (path == "-") {
        file_ = stdout;
        return;
    }
    if (exists && !S_ISREG(out.st_mode)) {
        file_ = std::fopen(path.c_str(), "w");
        if (!file_) throw Fatal(path + ": cannot open for writing: " + std::strerror(errno));
        return;
    }
    path_ = Target(path);
    // The temporary lies beside the resolved target because rename cannot cross file systems.
    std::string name = path_ + ".XXXXXX";
    const int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0) throw Fatal(path + ": cannot create: " + std::strerror(errno));
    slot_ = ListTemporary(name.c_str());
    // The mode a new file would get, or that of the file replaced.
    const mode_t mask = umask(0);
    umask(mask);
    // mkostemp creates the file with mode 0600, so the mode is set here: a new file under a umask
    // of 022 gets 0644.
    fchmod(fd, exists ? (out.st_mode & 07777) : (0666 & ~mask));
    file_ = fdopen(fd, "w");
    if (!file_) {
        // A constructor that throws runs no destructor, so the temporary is removed by hand; errno
        // is saved before close and unlink can change it.
        const int e = errno;
        close(fd);
        unlink(name.c_str());
        UnlistTemporary(slot_);
        throw Fatal(path + ": cannot open for writing: " + std::strerror(e));
    }
    temporary_ = name;
}

OutputFile::~OutputFile() {
    if (file_ && file_ != stdout) std::fclose(file_);
    Discard();
}

void OutputFile::Discard() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    UnlistTemporary(slot_);
    temporary_.clear();
    slot_ = -1;
}

void OutputFile::Finish() {
    FILE* const f = file_;
    if (!f) return;
    // ferror also reports a write that failed earlier, even when this last flush succeeds.
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int flushError = errno;
    // Cleared before closing, so that the destructor cannot close the stream a second time.
    file_ = nullptr;
    const bool closed = f == stdout || std::fclose(f) == 0;
    if (!flushed || !closed) {
        Discard();
        throw Fatal(Shown(path_) + ": write error: " + std::strerror(flushed ? errno : flushError));
    }
}

void OutputFile::Publish() {
    if (temporary_.empty()) return;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        Discard();
        throw Fatal(path_ + ": cannot replace: " + std::strerror(e));
    }
    UnlistTemporary(slot_);
    slot_ = -1;
    temporary_.clear();
}

void WriteStandardOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw Fatal("standard output: write error: " + std::string(std::strerror(errno)));
}

}  // namespace replay
