// Reading a recording: CSV text into plain rows, then the unit options
// applied to the readings.
#ifndef TOLVANE_TOOLS_CSV_READER_HPP
#define TOLVANE_TOOLS_CSV_READER_HPP

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "options.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

struct Row {
    int line;           // line number in the file, from 1
    std::string stamp;  // timestamp as written
    bool integral;      // timestamp is an integer
    int64_t ti;         // the timestamp when integral
    double td;          // the timestamp as a number
    vec acc, gyr, mag;
    bool hasTruth;  // truth columns present and all finite
    quat truth;
    bool moving;  // true when there is no moving column
};

struct Recording {
    std::vector<Row> rows;
    bool truthColumns = false;
    bool movingColumn = false;
    std::string stampName;  // name of the first column
};

// The readings as written. A malformed row throws ToolError with status 1 and
// "path:line: column NAME: message"; a bad header throws Fatal.
Recording ParseRecording(std::istream& in, const std::string& path);

// Scales the gyroscope to degrees per gap unit and the magnetometer by
// --mag-scale / --mag-normalize.
void ApplyUnits(Recording& rec, const Options& opt);

// Reads opt.input and applies the unit options.
Recording LoadRecording(const Options& opt);

}  // namespace replay

#endif
