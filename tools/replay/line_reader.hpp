// Lines of a text stream, each at most a fixed length, so that a file with
// no line breaks cannot take the memory.
#ifndef TOLVANE_TOOLS_LINE_READER_HPP
#define TOLVANE_TOOLS_LINE_READER_HPP

#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace replay {

class LineReader {
public:
    static constexpr size_t kMaxLineBytes = size_t{1} << 20;

    // path names the stream in messages.
    LineReader(std::istream& in, const std::string& path, size_t maxLineBytes = kMaxLineBytes);

    // The next line without its line break; false at the end of the stream.
    // A longer line throws ToolError(1), a read error Fatal.
    bool Next(std::string& line);
    int lineNumber() const { return lineNo_; }  // of the line last read, from 1

private:
    std::istream& in_;
    std::string path_;
    std::vector<char> buffer_;
    int lineNo_ = 0;
};

}  // namespace replay

#endif
