// An output of the tool. A file is written under a temporary name in its
// directory and renamed over the target only once the whole run has
// succeeded, so a failed run leaves the target as it was and no temporary
// behind. "-" is standard output; a target that exists and is not a regular
// file (a device, a pipe) is written in place; a symbolic link is written
// through (its final target is replaced, the link stays); one that points
// nowhere is refused. The input itself is refused as a target.
#ifndef TOLVANE_TOOLS_OUTPUT_FILE_HPP
#define TOLVANE_TOOLS_OUTPUT_FILE_HPP

#include <cstdio>
#include <string>

namespace replay {

class OutputFile {
public:
    // Throws Fatal when path is the input or cannot be created.
    OutputFile(const std::string& path, const std::string& input);
    ~OutputFile();  // removes the temporary file unless published
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    FILE* get() const { return file_; }
    bool regular() const { return !temporary_.empty(); }  // a file, not a stream or device
    // Flushes and closes; throws Fatal on any write error.
    void Finish();
    // Renames the finished temporary over the target; throws Fatal.
    void Publish();
    // Finish, then Publish.
    void Commit() {
        Finish();
        Publish();
    }

private:
    void Discard();
    std::string path_, temporary_;  // path_: the target; temporary_ empty: written in place
    FILE* file_ = nullptr;
    int slot_ = -1;
};

// Writes text to standard output; throws Fatal on a write error.
void WriteStandardOutput(const std::string& text);

}  // namespace replay

#endif
