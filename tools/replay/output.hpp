// The output CSV: one line per row of the recording, written as the rows are
// replayed.
#ifndef TOLVANE_TOOLS_OUTPUT_HPP
#define TOLVANE_TOOLS_OUTPUT_HPP

#include <cstdio>

#include "csv_reader.hpp"
#include "pipeline.hpp"
#include "run.hpp"
#include "scoring.hpp"

namespace replay {

struct OutputFormat {
    bool singlePrecision;  // the replay went through the float entry
    bool withReadings;     // --with-readings: the rows as the tool read them, too
};

void WriteHeader(FILE* out, const Layout& layout, const OutputFormat& format);

// The library's values printed so they read back exactly. raw: the row as
// read; truth: the truth it is scored against.
void WriteRow(FILE* out, const Row& raw, const RowResult& r, const LaggedTruth::Entry& truth,
              const OutputFormat& format);

// Writes every replayed row to a stream.
class CsvSink : public RowSink {
public:
    CsvSink(FILE* out, const OutputFormat& format) : out_(out), format_(format) {}
    void Take(const Row& raw, const Row&, const RowResult& r, const LaggedTruth::Entry& truth) override {
        WriteRow(out_, raw, r, truth, format_);
    }

private:
    FILE* out_;
    OutputFormat format_;
};

}  // namespace replay

#endif
