#pragma once
// The modules that left a command unanswered. A module that misses a command
// whose miss is only logged (a record, a split, a stop, a pause, a play, its
// settings) runs on, and may or may not be doing what it was told: a split
// it did not take leaves the recording where it was. The operator is told
// when a module first misses such a command, the view names the module while
// it has not answered, and the log says when it answers again (late, or to a
// later command). A command missed by a module that has ended is the
// supervision's to report.
//
// A module the processing cycle has waited on too long (stopped, or hung) is
// named in the log and the view the same way, without a message box, as a
// recording that has stopped growing is; the log says when it answers
// again. The close does not wait the full exit time for a module that has
// not answered.
//
// CModuleAnswers keeps one episode per module; it tells through
// IModuleAnswersHost. The worker owns it and feeds it every command's answer.
#include "Core/worker/CycleSteps.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Rux::Worker
{
class IModuleAnswersHost
{
public:
    // A message to the operator (logged too); the worker does not wait.
    virtual void TellOperator(const std::string& text) = 0;
    // What the view shows of the modules that have not answered (empty:
    // none).
    virtual void ShowUnansweredModules(const std::string& text) = 0;

protected:
    ~IModuleAnswersHost() = default;
};

class CModuleAnswers : public ICycleModuleWaits
{
public:
    explicit CModuleAnswers(IModuleAnswersHost& host) : m_host(host) {}
    CModuleAnswers(const CModuleAnswers&) = delete;
    CModuleAnswers& operator=(const CModuleAnswers&) = delete;

    // One command's answer (waitedMs: how long it was waited for). A module
    // that has ended is left to the supervision.
    void CommandAnswered(CChildProcess* module, int command, bool answered, uint32_t waitedMs);
    // Whether a module that missed a command has answered it since; a module
    // no longer among the running ones is forgotten.
    void LookForLateAnswers(const std::vector<CChildProcess*>& running);
    bool Empty() const { return m_misses.empty(); }
    // The processing cycle has waited for a module's answer to a command
    // since `since`, longer than it should take.
    void CycleWaitStalled(CChildProcess* module, int command, const CRUXTime& since) override;
    // The module the cycle waited on answered at last.
    void CycleWaitEnded(CChildProcess* module) override;
    // What is known of a module that has not answered ("Process N 'program'
    // has not answered command C since T UTC"); empty when it has.
    std::string Unanswered(CChildProcess* module) const;
    // How long a module has not answered (since its first miss, or since the
    // cycle began its wait); none when it has.
    std::optional<double> UnansweredSeconds(CChildProcess* module) const;
    // A module that has not answered for longer than this is stopped or
    // hung, not busy (a recorder closing a large part on a slow disk misses
    // a 4 s time-out and answers soon after).
    static constexpr std::chrono::seconds kStallLimit{10};

private:
    struct sMiss
    {
        CChildProcess* module = nullptr;
        unsigned long processId = 0;
        std::string program;
        int command = 0;        // the last command it did not answer
        CRUXTime since;         // when it first missed one
        CRUXTime sentAt;        // when that last command was sent
        bool cycleWait = false; // the processing cycle waits on it
    };
    // A new episode of a module that has not answered a command since then.
    static sMiss MissOf(CChildProcess* module, int command, const CRUXTime& since);
    void Show();

    IModuleAnswersHost& m_host;
    std::vector<sMiss> m_misses;
};
} // namespace Rux::Worker
