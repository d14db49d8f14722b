/*
 * Splits an open file or a text in memory into lines without copying them. Next looks for a break
 * between pos_ and end_ and calls Fill when there is none; Fill moves the unfinished line to the
 * front of the buffer and reads behind it. A text in memory starts with eof_ set, so Fill returns
 * at once for it.
 */
#include "line_reader.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tool_error.hpp"

namespace replay {

namespace {

constexpr size_t kBlockBytes = size_t{1} << 22;

}  // namespace

// Twice the limit leaves room to read behind an unfinished line, since Next throws as soon as one
// exceeds the limit.
LineReader::LineReader(int fd, const std::string& path, size_t maxLineBytes)
    : fd_(fd), path_(path), maxLine_(maxLineBytes), buffer_(std::max(kBlockBytes, 2 * (maxLineBytes + 1))) {
    data_ = buffer_.data();
}

LineReader::LineReader(std::string_view text, const std::string& path, size_t maxLineBytes)
    : path_(path), maxLine_(maxLineBytes), data_(text.data()), end_(text.size()), eof_(true) {}

bool LineReader::Fill() {
    if (eof_) return false;
    if (pos_ > 0) {
        std::memmove(buffer_.data(), buffer_.data() + pos_, end_ - pos_);
        end_ -= pos_;
        pos_ = 0;
    }
    while (end_ < buffer_.size()) {
        const ssize_t n = read(fd_, buffer_.data() + end_, buffer_.size() - end_);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Fatal(path_ + ": read error: " + std::strerror(errno));
        if (n == 0) {
            eof_ = true;
            return true;
        }
        end_ += static_cast<size_t>(n);
        return true;
    }
    return true;
}

bool LineReader::Next(std::string_view& line) {
    size_t scanned = 0;  // bytes after pos_ known to hold no line break
    for (;;) {
        const char* start = data_ + pos_;
        const size_t have = end_ - pos_;
        const void* nl = scanned < have ? std::memchr(start + scanned, '\n', have - scanned) : nullptr;
        const size_t length = nl ? static_cast<size_t>(static_cast<const char*>(nl) - start) : have;
        if (length > maxLine_)
            throw ToolError(1, path_ + ":" + std::to_string(lineNo_ + 1) + ": line longer than " +
                                   std::to_string(maxLine_) + " bytes");
        // At the end of the input, bytes left without a break still make a last line.
        if (nl || (eof_ && have > 0)) {
            ++lineNo_;
            line = std::string_view(start, length);
            pos_ += nl ? length + 1 : length;
            return true;
        }
        if (eof_) return false;
        // The count is relative to pos_, so it stays right when Fill moves the bytes.
        scanned = have;
        Fill();
    }
}

}  // namespace replay
