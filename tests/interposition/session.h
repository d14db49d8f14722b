#ifndef TOLVANE_TEST_SESSION_H
#define TOLVANE_TEST_SESSION_H
// Runs the session and prints the hash of its results.
extern "C" __attribute__((visibility("default"))) void tv_session_print();
#endif
