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
#include "Core/worker/ModuleChain.h"
#include "Core/worker/RemoteCommands.h"
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/RemoteCmd.h"
#include "platform/win32/NamedEvent.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Rux::Worker
{
class CRemoteControl
{
public:
    CRemoteControl(IWorkerContext& context, IRemoteControlChain& chain) : m_context(context), m_chain(chain) {}
    CRemoteControl(const CRemoteControl&) = delete;
    CRemoteControl& operator=(const CRemoteControl&) = delete;

    void HandleGlobalKeys();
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
    // Answers every command taken and not yet done (the program closes),
    // and closes the mailbox, so that no sender waits for an answer that
    // cannot come.
    void AnswerAllAtClose();
    ~CRemoteControl() { AnswerAllAtClose(); }
    // How long a command under way may take to tell its outcome before it
    // is answered as not carried out in its wait.
    static constexpr std::chrono::seconds kOutcomeWait{30};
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
    struct sPendingCommand
    {
        CRemoteCmd::sReply reply;
        std::chrono::steady_clock::time_point until;
    };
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
    std::unique_ptr<CRemoteCmd> m_remoteCommands;
    std::unique_ptr<Rux::Win32::NamedEvent> m_keyEvent;
};
} // namespace Rux::Worker
