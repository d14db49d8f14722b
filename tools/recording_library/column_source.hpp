// A caller's columns (TVR_Columns) as rows of the pipeline, exactly as the
// same numbers written to a CSV file would read.
#ifndef TOLVANE_TOOLS_RECORDING_LIBRARY_COLUMN_SOURCE_HPP
#define TOLVANE_TOOLS_RECORDING_LIBRARY_COLUMN_SOURCE_HPP

#include <string>

#include "replay/row_source.hpp"
#include "tolvane_recording.h"

namespace replay {

// Throws ToolError(2) for columns that do not make a recording (a missing
// reading column, no timestamps and no gaps, a negative row count).
class ColumnSource : public RowSource {
public:
    explicit ColumnSource(const TVR_Columns& columns);
    const std::string& name() const override { return name_; }
    Layout Rewind() override;
    bool Next(Row& row) override;

private:
    const TVR_Columns& c_;
    std::string name_;
    Layout layout_;
    long next_ = 0;
};

}  // namespace replay

#endif
