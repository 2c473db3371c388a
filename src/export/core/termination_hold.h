#pragma once
// Holds requests to end the process (SIGHUP, SIGINT, SIGQUIT, SIGTERM) for a
// short stretch that must not be cut in two, such as a temporary file's time
// under a name of its own: a request that comes meanwhile is acted on as soon
// as the hold ends, as it would have been. A signal the process ignores stays
// ignored; SIGKILL cannot be held.
//
// The dispositions are the process's, so one hold at a time, on one thread.
class TerminationHold {
public:
    TerminationHold();
    ~TerminationHold();
    TerminationHold(const TerminationHold&) = delete;
    TerminationHold& operator=(const TerminationHold&) = delete;
};
