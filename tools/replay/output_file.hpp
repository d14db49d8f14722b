// An output of the tool. A file is written under a temporary name in its
// directory and renamed over the target only once everything is written, so
// a failed run leaves the target as it was. "-" is standard output; a target
// that exists and is not a regular file (a device, a pipe) is written in
// place. The input itself is refused as a target.
#ifndef TOLVANE_TOOLS_OUTPUT_FILE_HPP
#define TOLVANE_TOOLS_OUTPUT_FILE_HPP

#include <cstdio>
#include <string>

namespace replay {

class OutputFile {
public:
    // Throws Fatal when path is the input or cannot be created.
    OutputFile(const std::string& path, const std::string& input);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* get() const { return file_; }
    bool regular() const { return !temporary_.empty(); }  // a file, not a stream or device
    // Flushes, closes and renames; throws Fatal on any write error.
    void Commit();

private:
    std::string path_, temporary_;  // temporary_ empty: written in place
    FILE* file_ = nullptr;
};

// Writes text to standard output; throws Fatal on a write error.
void WriteStandardOutput(const std::string& text);

}  // namespace replay

#endif
