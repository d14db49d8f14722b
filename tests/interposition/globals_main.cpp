/*
 * Program entry that turns the exported-globals checks into an exit status.
 */
#include "globals_check.h"

int main() { return check_exported_globals(); }
