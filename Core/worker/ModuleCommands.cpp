/*
 * Sorts command codes into time-out classes and picks the wait for a call: EffectiveTimeout falls
 * back on ClassTimeout, which asks ClassOfCommand, so a new command needs an entry only in that
 * one switch.
 */
#include "Core/worker/ModuleCommands.h"

#include "libraries/ipc/ChildProcess.h"

namespace Rux::Worker
{
sCommandClass ClassOfCommand(int code)
{
    switch (code)
    {
    case CMD_INIT: return {eTimeoutClass::Init, eMissedAnswer::LogAndTerminate};
    case CMD_EXIT: return {eTimeoutClass::Exit, eMissedAnswer::LogAndTerminate};
    case CMD_PLAY:
    case CMD_RESET:
    case CMD_SETTINGS:
    case CMD_STOP:
    case CMD_PAUSE:
    case CMD_RECORD:
    case CMD_SPLIT:
    case CMD_DEVICE_SETTINGS: return {eTimeoutClass::Command, eMissedAnswer::Log};
    case CMD_TRIGGER:
    case CMD_RES_UPDATE:
    case CMD_RAW_UPDATE:
    case CMD_FIX_UPDATE:
    case CMD_HEARTBEAT: return {eTimeoutClass::Trigger, eMissedAnswer::Ignore};
    default: return {eTimeoutClass::Trigger, eMissedAnswer::LogUnknown};
    }
}

uint32_t ClassTimeout(int code, const App::sModuleTimeouts& timeouts)
{
    int ms = 0;
    switch (ClassOfCommand(code).timeout)
    {
    case eTimeoutClass::Trigger: ms = timeouts.trigger; break;
    case eTimeoutClass::Command: ms = timeouts.ordinary; break;
    case eTimeoutClass::Init: ms = timeouts.init; break;
    case eTimeoutClass::Exit: ms = timeouts.exit; break;
    }
    // Negative settings count as unset too: 0 or -20 gives 5, while 300 stays 300. The test comes
    // before the cast, which would turn -20 into a wait of about 49 days.
    return ms > 0 ? static_cast<uint32_t>(ms) : 5u;
}

uint32_t EffectiveTimeout(int code, uint32_t timeout, const App::sModuleTimeouts& timeouts)
{
    return timeout != 0 ? timeout : ClassTimeout(code, timeouts);
}
} // namespace Rux::Worker
