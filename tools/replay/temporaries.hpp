// The temporary files the outputs are written to before they replace their
// targets, listed where a signal handler can remove them: an interrupted run
// leaves no temporary behind. Only the tool installs the handlers; the
// recording library removes its temporaries on every error return instead.
#ifndef TOLVANE_TOOLS_TEMPORARIES_HPP
#define TOLVANE_TOOLS_TEMPORARIES_HPP

namespace replay {

// Lists a temporary; returns its slot, or -1 when the list is full (the file
// is then removed only by its owner).
int ListTemporary(const char* path);
void UnlistTemporary(int slot);

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the listed temporaries
// and then end the process as the signal would have.
void RemoveTemporariesOnSignals();

}  // namespace replay

#endif
