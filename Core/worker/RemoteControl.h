#pragma once
// Hot keys and remote commands, taken once per loop pass: a hot key the key
// hook reported (one pressed in another program's window only as the
// operator allows), then, online, the next command of the remote-control
// module from "REMOTE_CMDBUF". What a key or a command does is decided by
// RemoteCommands.h; this part carries the decision out.
//
// CRemoteControl owns the key event and the remote command reader; it reaches
// the document through IWorkerContext and the module chain through
// IRemoteControlChain (the chain's face). CWorker owns it.
#include "Core/worker/CycleSteps.h"
#include "Core/worker/ModuleChain.h"
#include "Core/worker/RemoteCommands.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/RemoteCmd.h"
#include "platform/win32/NamedEvent.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rux::Worker
{
// The worker's request that carries out a command whose outcome follows
// (RemoteOutcomeCode: 3 Record, 5 Stop, 6 split); None for any other.
WorkerRequest RequestOfOutcome(int32_t outcomeCode);

class CRemoteControl
{
public:
    CRemoteControl(IWorkerContext& context, IRemoteControlChain& chain, const ICycleHold& cycle)
        : m_context(context), m_chain(chain), m_cycle(cycle)
    {}
    CRemoteControl(const CRemoteControl&) = delete;
    CRemoteControl& operator=(const CRemoteControl&) = delete;

    void HandleGlobalKeys();
    // Online: the next remote command. A mailbox whose named objects cannot
    // be used any more (another program wrote over them) ends no run: it is
    // told once, with why, and the run goes on without remote commands.
    void HandleRemoteCommands();
    // Opens the key event the key hook sets (logged when it cannot be had;
    // the next hot-key pass tries again).
    void OpenKeyEvent(const char* caller);
    void CloseKeyEvent() { m_keyEvent.reset(); }
    // Opens the remote command reader on "REMOTE_CMDBUF"; without the buffer
    // the reader is dropped again and the next pass retries.
    void InitRemoteCommandBuffer();
    // The run state the hot keys and remote commands are decided on.
    sRunFlags CurrentRunFlags() const;
    // Applies one remote command record taken from the reader; `to` names
    // it for its answer (none: nobody is answered).
    void ExecuteRemoteCommand(const CRemoteCmd::sCmdData& command, const std::optional<CRemoteCmd::sReply>& to);
    // Answers every command taken and not yet done (the program closes):
    // what the worker has not carried out of it is withdrawn, and never
    // carried out. Closes the mailbox for good, marked as withdrawn, so that
    // no sender waits for an answer that cannot come, nor for a command
    // slot nobody takes.
    void AnswerAllAtClose();
    ~CRemoteControl() { AnswerAllAtClose(); }
    // How long a command under way may take to tell its outcome before it
    // is answered as not carried out in its wait.
    static constexpr std::chrono::seconds kOutcomeWait{30};
    // While the loop is held in a module's wait, the request a command made
    // waits in the worker's mask and is carried out once the module
    // answers: the command's sender is told what holds it (again every
    // kHeldRetell, so that it knows the controller is there), its answer
    // waits, and its time starts anew once the hold ends (kAfterHold).
    static constexpr std::chrono::seconds kHeldRetell{10};
    static constexpr std::chrono::seconds kAfterHold{10};
    // How many commands may wait their turn behind the one being carried out.
    static constexpr size_t kQueueLimit = 48;

private:
    // The answer to a command that the main window carries out: given once
    // the window has handled each notification the command posted (a remote
    // naming, a line, a Record ... is then done and kept in the settings
    // store), so that a sender that reads "done" may rely on it.
    struct sPendingReply
    {
        CRemoteCmd::sReply to;
        std::string text;
        std::shared_ptr<std::atomic<int>> unhandled;
        std::chrono::steady_clock::time_point since;
    };
    // Gives each pending answer whose command the window has handled (or has
    // not within the limit: not done).
    void ReplyWhenHandled();
    // How long an answer waits for a window that handles nothing (one that
    // is closing, or a box in the way): the sender hears it was not done.
    static constexpr std::chrono::seconds kHandledLimit{8};
    // A command that was taken and is being carried out: its sender has
    // been told so and waits for the outcome.
    // What held a command or key under way in the loop's module wait.
    struct sHold
    {
        bool held = false; // at some moment
        std::string by;    // what holds it now (empty: nothing)
        std::chrono::steady_clock::time_point toldAt;
    };
    struct sPendingCommand
    {
        CRemoteCmd::sReply reply;
        std::chrono::steady_clock::time_point until;
        std::chrono::steady_clock::time_point taken;
        sHold hold;
    };
    // Whether the loop holds what `what` names (a remote command, a key):
    // its time is then extended and, on a change and every kHeldRetell, its
    // sender is told through `tell`; the log says when the hold began.
    bool Held(sHold& hold, std::chrono::steady_clock::time_point& until, std::chrono::steady_clock::time_point taken,
              const std::string& what, const std::function<void(const std::string&)>& tell);
    // Takes the request of an outcome code back out of the worker's mask
    // (the command is answered as not carried out); logged when one was
    // still there.
    void Withdraw(int32_t outcomeCode, const std::string& what, const char* why);
    // The answer's line in the log for a command or key that was held.
    static void LogAfterHold(const sHold& hold, std::chrono::steady_clock::time_point taken, const std::string& what,
                             const char* outcome);
    // Answers the command under way once its outcome is told (or its time is
    // up).
    void AnswerPendingCommand();
    // A command taken from the slot that waits until the ones before it are
    // done (its run-state condition is decided then).
    struct sQueuedCommand
    {
        CRemoteCmd::sCmdData command;
        CRemoteCmd::sReply to;
    };
    // A hot key handed to the main window: whoever pressed it is answered
    // once the window acted on it (or did not within kHandledLimit).
    struct sPendingKey
    {
        uint32_t ticket;
        std::string name;
        std::shared_ptr<std::atomic<int>> unhandled;
        std::chrono::steady_clock::time_point since;
        // A Record, Stop or split online: answered with the recorder's
        // outcome, as the remote code is (0: once the window handled it).
        int32_t outcomeCode = 0;
        std::chrono::steady_clock::time_point until;
        sHold hold;
    };
    void AnswerKeysWhenHandled();
    std::vector<sPendingKey> m_pendingKeys;
    // True while a command taken before is still being carried out.
    bool Busy() const { return m_pending.has_value() || !m_pendingReplies.empty() || KeyAwaitsOutcome(); }
    bool KeyAwaitsOutcome() const
    {
        return std::any_of(m_pendingKeys.begin(), m_pendingKeys.end(),
                           [](const sPendingKey& k) { return k.outcomeCode != 0; });
    }
    std::optional<sPendingCommand> m_pending;
    std::vector<sPendingReply> m_pendingReplies;
    std::deque<sQueuedCommand> m_queued;

    IWorkerContext& m_context;
    IRemoteControlChain& m_chain;
    const ICycleHold& m_cycle;
    // Set at the close: the mailbox is not opened again.
    bool m_closed = false;
    std::unique_ptr<CRemoteCmd> m_remoteCommands;
    // The mailbox could not be made (told once until it opens).
    bool m_openRefused = false;
    // The mailbox could not be read or answered through (told once until a
    // command is read from it again).
    bool m_mailboxRefused = false;
    void HandleMailbox();
    void AnswerAllInMailbox();
    std::unique_ptr<Rux::Win32::NamedEvent> m_keyEvent;
};
} // namespace Rux::Worker
