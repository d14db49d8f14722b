// Lines of a file or of text in memory, each at most a fixed length, so that
// a file with no line breaks cannot take the memory. A file is read in large
// blocks; a line is handed out in place, without a copy.
#ifndef TOLVANE_TOOLS_LINE_READER_HPP
#define TOLVANE_TOOLS_LINE_READER_HPP

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

class LineReader {
public:
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;

    // Reads the open descriptor fd (not closed here); path names it in messages.
    LineReader(int fd, const std::string& path, size_t maxLineBytes = kMaxLineBytes);
    // Reads text, which must outlive the reader.
    LineReader(std::string_view text, const std::string& path, size_t maxLineBytes = kMaxLineBytes);

    // The next line without its line break, valid until the next call; false
    // at the end. A longer line throws ToolError(1), a read error Fatal.
    bool Next(std::string_view& line);
    int lineNumber() const { return lineNo_; }  // of the line last read, from 1

private:
    bool Fill();  // more bytes after pos_; false at the end of the file

    int fd_ = -1;
    std::string path_;
    size_t maxLine_;
    std::vector<char> buffer_;
    const char* data_ = nullptr;
    size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    int lineNo_ = 0;
};

}  // namespace replay

#endif
