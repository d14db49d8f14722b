#ifndef TOLVANE_TEST_GLOBALS_CHECK_H
#define TOLVANE_TEST_GLOBALS_CHECK_H
// Runs the checks; returns 0 when they all pass.
__attribute__((visibility("default"))) int check_exported_globals();
#endif
