/*
 * Swaps in a recording handler for the held signals on construction, then restores the saved
 * dispositions and raises the recorded signal on destruction. The handler can reach only globals,
 * so the state lives there, and a second hold inside the first would overwrite it.
 */
#include "export/core/termination_hold.h"

#include <array>
#include <csignal>

namespace {

constexpr std::array kHeldSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The first request that came during the hold; 0 for none.
volatile std::sig_atomic_t g_requested = 0;

std::array<struct sigaction, kHeldSignals.size()> g_saved{};
std::array<bool, kHeldSignals.size()> g_replaced{};

extern "C" void recordRequest(int signal)
{
    if (g_requested == 0)
        g_requested = signal;
}

}  // namespace

TerminationHold::TerminationHold()
{
    g_requested = 0;
    struct sigaction record = {};
    record.sa_handler = recordRequest;
    record.sa_flags = SA_RESTART;
    sigfillset(&record.sa_mask);
    for (std::size_t i = 0; i < kHeldSignals.size(); ++i) {
        // The first call only queries, so an ignored signal is never replaced and the destructor
        // skips it.
        struct sigaction current = {};
        g_replaced[i] = ::sigaction(kHeldSignals[i], nullptr, &current) == 0 && current.sa_handler != SIG_IGN &&
                        ::sigaction(kHeldSignals[i], &record, &g_saved[i]) == 0;
    }
}

TerminationHold::~TerminationHold()
{
    for (std::size_t i = 0; i < kHeldSignals.size(); ++i)
        if (g_replaced[i])
            ::sigaction(kHeldSignals[i], &g_saved[i], nullptr);
    // Delivered now to whatever the process had set: by default, the end.
    if (const int signal = g_requested; signal != 0) {
        // Raised only after the loop has restored the dispositions; earlier, recordRequest would
        // just record it again.
        g_requested = 0;
        ::raise(signal);
    }
}
