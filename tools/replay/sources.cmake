# The replay tool's pieces, relative to tools/: the tool, its tests and the
# fuzz target of its input handling build them from this one list. The check
# also needs the state harness (tests/harness/) for its trial replays.
set(TOLVANE_REPLAY_PARTS_SOURCES
  replay/angles.cpp
  replay/axes.cpp
  replay/check/check_command.cpp
  replay/check/sample_gatherer.cpp
  replay/check/estimates.cpp
  replay/check/no_field.cpp
  replay/check/recording_check.cpp
  replay/check/report.cpp
  replay/check/wording.cpp
  replay/csv_reader.cpp
  replay/estimator_calls.cpp
  replay/gaps.cpp
  replay/gyro_bias.cpp
  replay/line_reader.cpp
  replay/options.cpp
  replay/output.cpp
  replay/output_file.cpp
  replay/progress.cpp
  replay/row_counts.cpp
  replay/run.cpp
  replay/scoring.cpp
  replay/settings_options.cpp
  replay/still.cpp
  replay/summary.cpp
  replay/survey.cpp
  replay/text.cpp)
