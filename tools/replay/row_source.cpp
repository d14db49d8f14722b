/*
 * Opens, restarts and closes the inputs. For a file or text, each Rewind builds a new line reader
 * and a row reader on top of it, and Next goes straight through that row reader, so Rewind has to
 * come before the first Next.
 */
#include "row_source.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "tool_error.hpp"

namespace replay {

bool ReadRow(RowSource& source, const Options& opt, Row& row) {
    if (!source.Next(row)) return false;
    if (opt.exchangeAccMag) std::swap(row.acc, row.mag);
    return true;
}

FileSource::FileSource(const std::string& path) : path_(path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) throw Fatal(path + ": cannot open: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw Fatal(path +
                    ": not a regular file; the tool reads its input twice, so save a stream to a file first");
}

FileSource::~FileSource() { Close(); }

void FileSource::Close() {
    // The row reader was built on the line reader, and that on the descriptor, so they go in
    // reverse order. Resetting fd_ to -1 lets Close run again from Rewind or the destructor.
    reader_.reset();
    lines_.reset();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

Layout FileSource::Rewind() {
    Close();
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw Fatal(path_ + ": cannot open: " + std::strerror(errno));
    // Never on a standard stream's number: with standard output closed, the
    // output written there must not land in the input.
    if (fd_ <= 2) {
        // Takes the lowest free descriptor from 3 up: with 1 closed, open returns 1 and the input
        // moves to 3 or higher.
        const int moved = fcntl(fd_, F_DUPFD_CLOEXEC, 3);
        close(fd_);
        fd_ = moved;
        if (fd_ < 0) throw Fatal(path_ + ": cannot open: " + std::strerror(errno));
    }
    lines_ = std::make_unique<LineReader>(fd_, path_);
    reader_ = std::make_unique<RowReader>(*lines_, path_);
    return reader_->layout();
}

Layout TextSource::Rewind() {
    reader_.reset();
    lines_ = std::make_unique<LineReader>(text_, name_);
    reader_ = std::make_unique<RowReader>(*lines_, name_);
    return reader_->layout();
}

bool RecordingSource::Next(Row& row) {
    // Past the end, next_ stays put and each further call returns false until Rewind.
    if (next_ >= rec_.rows.size()) return false;
    row = rec_.rows[next_++];
    return true;
}

}  // namespace replay
