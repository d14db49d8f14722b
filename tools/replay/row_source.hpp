// Where the pipeline's rows come from: a CSV file, CSV text, rows already in
// memory, or a caller's columns (the recording library's). Every pass over a
// recording starts again from its first row, so a source is read as often as
// the pipeline needs (a file is opened again each time).
#ifndef TOLVANE_TOOLS_ROW_SOURCE_HPP
#define TOLVANE_TOOLS_ROW_SOURCE_HPP

#include <memory>
#include <string>

#include "csv_reader.hpp"
#include "line_reader.hpp"
#include "options.hpp"

namespace replay {

class RowSource {
public:
    virtual ~RowSource() = default;
    // How messages name the recording (a path, "DataFrame").
    virtual const std::string& name() const = 0;
    // Starts a pass from the first row and returns the header's layout.
    virtual Layout Rewind() = 0;
    // The next row of the pass; false after the last one.
    virtual bool Next(Row& row) = 0;
};

// The next row of a pass, each sensor's readings taken from the columns the
// options give it (--exchange acc-mag); false after the last row. Every pass
// reads its rows so, and "raw" means a row as read here.
bool ReadRow(RowSource& source, const Options& opt, Row& row);

// A CSV file, which must be a regular file (Fatal otherwise, or when it
// cannot be opened).
class FileSource : public RowSource {
public:
    explicit FileSource(const std::string& path);
    ~FileSource() override;
    const std::string& name() const override { return path_; }
    Layout Rewind() override;
    bool Next(Row& row) override { return reader_->Next(row); }

private:
    void Close();
    std::string path_;
    int fd_ = -1;
    std::unique_ptr<LineReader> lines_;
    std::unique_ptr<RowReader> reader_;
};

// CSV text in memory (tests, the fuzz target); name is the path messages use.
class TextSource : public RowSource {
public:
    TextSource(std::string text, std::string name) : text_(std::move(text)), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    Layout Rewind() override;
    bool Next(Row& row) override { return reader_->Next(row); }

private:
    std::string text_, name_;
    std::unique_ptr<LineReader> lines_;
    std::unique_ptr<RowReader> reader_;
};

// Rows already read (tests).
class RecordingSource : public RowSource {
public:
    RecordingSource(const Recording& rec, std::string name) : rec_(rec), name_(std::move(name)) {}
    const std::string& name() const override { return name_; }
    Layout Rewind() override {
        next_ = 0;
        return rec_;
    }
    bool Next(Row& row) override;

private:
    const Recording& rec_;
    std::string name_;
    size_t next_ = 0;
};

}  // namespace replay

#endif
