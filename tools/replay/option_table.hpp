// Every option of tolvane-replay, once: its name, the kind of value it takes,
// its default, its help and the runs it belongs to. The command-line parser,
// the help text and the option list of the recording library (which the
// Python package builds its keywords from) are all made from this table, so
// an option added here exists everywhere.
#ifndef TOLVANE_TOOLS_OPTION_TABLE_HPP
#define TOLVANE_TOOLS_OPTION_TABLE_HPP

#include <string>

namespace replay {

struct Options;

// The runs an option belongs to (a bit mask): reading a recording, replaying
// it, checking it, and the command line alone; kReference marks the options
// that set the references, which reading takes only for its check (the
// check compares the truth with them) and a read recording keeps for its
// replays.
enum OptionUse : unsigned {
    kForRead = 1,
    kForReplay = 2,
    kForCheck = 4,
    kForTool = 8,
    kReference = 16,
};
inline constexpr unsigned kForRuns = kForRead | kForReplay | kForCheck;

enum class OptionKind { kFlag, kNumber, kInteger, kText, kVector, kAxes, kChoice, kUnit };

struct OptionSpec {
    const char* name;     // "--gyro-unit"
    const char* alias;    // a second spelling ("-q"), or nullptr
    const char* keyword;  // the Python keyword ("gyro_unit")
    OptionKind kind;
    const char* metavar;   // the value in the help ("U"); nullptr for a flag
    const char* choices;   // "deg/unit,deg/s": the words the value may be (besides a number for kNumber
                           // and kVector), or nullptr
    const char* fallback;  // the default as text, or nullptr
    unsigned uses;         // OptionUse bits
    const char* section;   // the help's heading this option opens, or nullptr
    const char* help;      // lines separated by '\n'
    // Stores the value (nullptr for a flag) in the options; throws UsageError.
    void (*apply)(Options& o, const char* value);
};

// The table, in the order of the help text.
const OptionSpec* OptionTable();
int OptionCount();

// The option a command-line word names ("--gyro-unit", "-q"), or nullptr.
const OptionSpec* FindOption(const std::string& word);

// The help text of the command line.
std::string UsageText();

// The table as a JSON array (see tolvane_recording.h, TVR_Options).
std::string OptionTableJson();

}  // namespace replay

#endif
