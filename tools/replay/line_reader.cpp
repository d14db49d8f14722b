#include "line_reader.hpp"

#include "tool_error.hpp"

namespace replay {

LineReader::LineReader(std::istream& in, const std::string& path, size_t maxLineBytes)
    : in_(in), path_(path), buffer_(maxLineBytes + 1) {}

bool LineReader::Next(std::string& line) {
    if (!in_.good()) return false;
    // getline stores at most size - 1 bytes; a longer line sets failbit
    // without reaching the end of the stream.
    in_.getline(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    if (in_.bad()) throw Fatal(path_ + ": read error");
    if (in_.fail() && !in_.eof())
        throw ToolError(1, path_ + ":" + std::to_string(lineNo_ + 1) + ": line longer than " +
                               std::to_string(buffer_.size() - 1) + " bytes");
    if (in_.gcount() == 0 && in_.eof()) return false;
    ++lineNo_;
    // The count includes the line break when one was read.
    const size_t length = static_cast<size_t>(in_.gcount()) - (in_.eof() ? 0 : 1);
    line.assign(buffer_.data(), length);
    return true;
}

}  // namespace replay
