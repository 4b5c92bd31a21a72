// The modules that left a command unanswered (see ModuleAnswers.h).
#include "Core/worker/ModuleAnswers.h"

#include "Core/worker/ModuleCommands.h"
#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/Process.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace Rux::Worker
{
namespace
{
// Splits the command line and keeps the file name of its first argument: "bin/recorder 1" gives
// "recorder". An empty command line gives an empty name.
std::string ProgramName(CChildProcess* module)
{
    const std::vector<std::string> argv = SplitCommandLine(module->GetCommandLine().GetString(), true);
    return argv.empty() ? std::string() : std::filesystem::path(argv[0]).filename().string();
}

std::string UtcClock(const CRUXTime& t)
{
    return FormatTimeOfDay(t, 0).str();
}
} // namespace

// The process number and program name are copied into the miss, so the later texts are built
// without asking the process again. Both times start equal; sentAt moves on with each later
// command that is missed, while since stays at the first.
CModuleAnswers::sMiss CModuleAnswers::MissOf(CChildProcess* module, int command, const CRUXTime& since)
{
    sMiss m;
    m.module = module;
    m.processId = module->GetProcessId();
    m.program = ProgramName(module);
    m.command = command;
    m.since = m.sentAt = since;
    return m;
}

void CModuleAnswers::CommandAnswered(CChildProcess* module, int command, bool answered, uint32_t waitedMs)
{
    if (!module)
        return;
    // A module has at most one entry: new ones are added only after a search like this has found
    // none.
    auto miss = std::find_if(m_misses.begin(), m_misses.end(), [module](const sMiss& m) { return m.module == module; });
    if (answered)
    {
        if (miss == m_misses.end())
            return;
        // The log names two commands, the one answered now and the one still noted as missed. It
        // has to come before the erase, which ends the life of the entry it reads.
        QLog::Log(QLog::Info, "Process %lu '%s' answers again (command %s (%d)); it had not answered %s since %s UTC",
                  miss->processId, miss->program.c_str(), CChildProcess::CommandName(command), command,
                  CChildProcess::CommandName(miss->command), UtcClock(miss->since).c_str());
        m_misses.erase(miss);
        Show();
        return;
    }
    // Only the commands whose miss is logged and passed over: a trigger's
    // window is short by design, and a missed start or exit ends the module.
    if (ClassOfCommand(command).missed != eMissedAnswer::Log)
        return;
    if (miss != m_misses.end())
    {
        // A later command took the place of the one missed first: it is the
        // one the module answers when it runs again.
        miss->command = command;
        miss->sentAt = GetCurrentUtcTime();
        // The entry now stands for an ordinary command, so LookForLateAnswers may close it and
        // CycleWaitEnded no longer matches it. The first-miss time is left alone, so
        // UnansweredSeconds goes on counting from there.
        miss->cycleWait = false;
        Show();
        return;
    }
    // No handle, or a handle that is already signalled, means the process has ended, and no entry
    // is made.
    const HANDLE process = module->GetProcessHandle();
    if (!process || Rux::Win32::WaitForSingleObject(process, 0) == WAIT_OBJECT_0)
        return;
    sMiss m = MissOf(module, command, GetCurrentUtcTime());
    char text[512];
    std::snprintf(text, sizeof text,
                  "Process %lu '%s' did not answer command %s (%d) within %u ms.\n\nThe module keeps running, but it "
                  "may not be doing what it was told (a recording that is not split, started or stopped). The status "
                  "view names it until it answers again.",
                  m.processId, m.program.c_str(), CChildProcess::CommandName(command), command, waitedMs);
    // Added before Show, which builds its text from the list. The operator's message is sent on
    // this path only, so further misses in the same episode change the view without another
    // message.
    m_misses.push_back(m);
    m_host.TellOperator(text);
    Show();
}

void CModuleAnswers::LookForLateAnswers(const std::vector<CChildProcess*>& running)
{
    if (m_misses.empty())
        return;
    const size_t before = m_misses.size();
    // The search among the running modules comes first because the stored pointer is used only
    // after it: a module that is not found there may already have been destroyed.
    std::erase_if(m_misses, [&running](sMiss& m) {
        if (std::find(running.begin(), running.end(), m.module) == running.end())
            return true; // ended: the supervision's
        // The cycle's own wait says when it is answered.
        if (m.cycleWait || !m.module->HasAnsweredLastCommand())
            return false;
        QLog::Log(QLog::Info, "Process %lu '%s' answered command %s (%d) late, %.0f s after it was sent", m.processId,
                  m.program.c_str(), CChildProcess::CommandName(m.command), m.command, GetCurrentUtcTime() - m.sentAt);
        return true;
    });
    // Entries are only removed here, so a changed count is enough to tell that the view is out of
    // date.
    if (m_misses.size() != before)
        Show();
}

// A module that already has an entry is left as it is, so repeated calls during one long wait
// neither log again nor move the start time.
void CModuleAnswers::CycleWaitStalled(CChildProcess* module, int command, const CRUXTime& since)
{
    if (!module ||
        std::any_of(m_misses.begin(), m_misses.end(), [module](const sMiss& m) { return m.module == module; }))
        return;
    sMiss m = MissOf(module, command, since);
    m.cycleWait = true;
    // Has to precede the log line, as Unanswered finds its text through this entry.
    m_misses.push_back(m);
    QLog::Log(QLog::Error, "%s: the processing waits for it, and nothing is processed meanwhile",
              Unanswered(module).c_str());
    Show();
}

// Closes only an entry that still belongs to the cycle's wait. Once CommandAnswered has put a
// later command in its place, that command's answer ends the episode instead.
void CModuleAnswers::CycleWaitEnded(CChildProcess* module)
{
    auto miss = std::find_if(m_misses.begin(), m_misses.end(),
                             [module](const sMiss& m) { return m.module == module && m.cycleWait; });
    if (miss == m_misses.end())
        return;
    QLog::Log(QLog::Info, "Process %lu '%s' answers again: it had not answered command %s since %s UTC",
              miss->processId, miss->program.c_str(), CChildProcess::CommandName(miss->command),
              UtcClock(miss->since).c_str());
    m_misses.erase(miss);
    Show();
}

std::string CModuleAnswers::Unanswered(CChildProcess* module) const
{
    auto miss = std::find_if(m_misses.begin(), m_misses.end(), [module](const sMiss& m) { return m.module == module; });
    if (miss == m_misses.end())
        return {};
    char text[512];
    std::snprintf(text, sizeof text, "Process %lu '%s' has not answered command %s (%d) since %s UTC", miss->processId,
                  miss->program.c_str(), CChildProcess::CommandName(miss->command), miss->command,
                  UtcClock(miss->since).c_str());
    return text;
}

// Counts from the first miss, not the latest: misses at 10:00:00 and 10:00:20, asked for at
// 10:00:30, give 30 seconds. An empty result means there is no entry, which is different from zero
// seconds.
std::optional<double> CModuleAnswers::UnansweredSeconds(CChildProcess* module) const
{
    auto miss = std::find_if(m_misses.begin(), m_misses.end(), [module](const sMiss& m) { return m.module == module; });
    if (miss == m_misses.end())
        return std::nullopt;
    return GetCurrentUtcTime() - miss->since;
}

// Builds the full text anew from the list at each change, so an empty list clears the view. It
// gives the time of the latest missed command, while Unanswered gives that of the first.
void CModuleAnswers::Show()
{
    std::string text;
    for (const sMiss& m : m_misses)
    {
        if (!text.empty())
            text += ", ";
        char part[256];
        // Both formats take the same four arguments in the same order, so a change to one wording
        // must keep to it. A part longer than 255 characters is cut.
        std::snprintf(part, sizeof part,
                      m.cycleWait ? "%s (Process %lu) Not Answering %s Since %s UTC"
                                  : "%s (Process %lu) Did Not Answer %s at %s UTC",
                      m.program.c_str(), m.processId, CChildProcess::CommandName(m.command),
                      UtcClock(m.sentAt).c_str());
        text += part;
    }
    m_host.ShowUnansweredModules(text);
}
} // namespace Rux::Worker
