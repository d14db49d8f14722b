/*
 * Opens the output either in place (standard output, devices, pipes) or as a mkstemp file beside
 * the target, which Commit renames over it. An empty temporary_ is the only mark of the in-place
 * case. Commit is the last step of a good run; without it the destructor closes the file and
 * unlinks the temporary one.
 */
#include "output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tool_error.hpp"

namespace replay {
namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string Shown(const std::string& path) { return path == "-" ? std::string("standard output") : path; }

}  // namespace

OutputFile::OutputFile(const std::string& path, const std::string& input) : path_(path) {
    struct stat in, out;
    const bool haveInput = stat(input.c_str(), &in) == 0;
    const bool exists = path == "-" ? fstat(STDOUT_FILENO, &out) == 0 : stat(path.c_str(), &out) == 0;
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
    std::string name = path + ".XXXXXX";
    const int fd = mkstemp(&name[0]);
    if (fd < 0) throw Fatal(path + ": cannot create: " + std::strerror(errno));
    // The mode a new file would get, or that of the file replaced.
    const mode_t mask = umask(0);
    // The umask can only be read by setting it, so it is put back at once. mkstemp creates the
    // file readable by its owner alone; with a umask of 022 a new output gets 0666 & ~022 = 0644.
    umask(mask);
    fchmod(fd, exists ? (out.st_mode & 07777) : (0666 & ~mask));
    file_ = fdopen(fd, "w");
    if (!file_) {
        // close and unlink may change errno, so the cause is saved first.
        const int e = errno;
        close(fd);
        unlink(name.c_str());
        throw Fatal(path + ": cannot open for writing: " + std::strerror(e));
    }
    temporary_ = name;
}

OutputFile::~OutputFile() {
    if (!file_) return;
    if (file_ != stdout) std::fclose(file_);
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

void OutputFile::Commit() {
    FILE* const f = file_;
    const bool flushed = std::fflush(f) == 0 && !std::ferror(f);
    const int flushError = errno;
    // With file_ cleared the destructor does nothing, so f is not closed twice; the failure paths
    // below therefore unlink the temporary file themselves.
    file_ = nullptr;
    const bool closed = f == stdout || std::fclose(f) == 0;
    if (!flushed || !closed) {
        if (!temporary_.empty()) unlink(temporary_.c_str());
        throw Fatal(Shown(path_) + ": write error: " + std::strerror(flushed ? errno : flushError));
    }
    if (!temporary_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int e = errno;
        unlink(temporary_.c_str());
        throw Fatal(path_ + ": cannot replace: " + std::strerror(e));
    }
}

void WriteStandardOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        throw Fatal("standard output: write error: " + std::string(std::strerror(errno)));
}

}  // namespace replay
