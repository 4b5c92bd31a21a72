#pragma once
// How long the controller waits for a module to acknowledge a command, and
// what a missed acknowledgement means. Every command belongs to one class:
// start-up and exit must be answered (a module that misses them is ended),
// ordinary commands are waited for and logged when missed, and the commands
// of the processing cycle are hardly waited for at all, since the cycle waits
// on the module's update-ready event instead.
#include "Core/worker/WorkerDocument.h"

#include <cstdint>

namespace Rux::Worker
{
enum class eTimeoutClass
{
    Trigger,
    Command,
    Init,
    Exit,
};

// What ControlProcess does when the answer does not come.
enum class eMissedAnswer
{
    LogAndTerminate, // logged twice at Fatal level; the module is ended
    Log,             // logged once
    Ignore,          // the cycle waits on the update-ready event
    LogUnknown,      // a code outside the table
};

struct sCommandClass
{
    eTimeoutClass timeout;
    eMissedAnswer missed;
};

// The class of a command code; codes outside 0..14 (CMD_UNDEFINED included)
// take the trigger time-out and are logged as unknown.
sCommandClass ClassOfCommand(int code);

// The time-out the document holds for the class; a class time-out of 0 is
// used as 5 ms (a module is never given no time at all).
uint32_t ClassTimeout(int code, const App::sModuleTimeouts& timeouts);

// The time-out of one call: the caller's when not 0, else the class's.
// 0xFFFFFFFF stays "no limit".
uint32_t EffectiveTimeout(int code, uint32_t timeout, const App::sModuleTimeouts& timeouts);
} // namespace Rux::Worker
