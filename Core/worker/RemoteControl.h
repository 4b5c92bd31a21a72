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

#include <chrono>
#include <memory>
#include <optional>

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
    // Applies one remote command record (taken from the reader).
    void ExecuteRemoteCommand(const CRemoteCmd::sCmdData& command);
    // How long a command under way may take to tell its outcome before it
    // is answered as taken.
    static constexpr std::chrono::seconds kOutcomeWait{30};

private:
    // A command that was taken and is being carried out: its sender has
    // been told so and waits for the outcome.
    struct sPendingCommand
    {
        CRemoteCmd::sReply reply;
        std::chrono::steady_clock::time_point until;
    };
    // Answers the command under way once its outcome is told (or its time is
    // up); true while it still waits.
    bool AnswerPendingCommand();
    std::optional<sPendingCommand> m_pending;

    IWorkerContext& m_context;
    IRemoteControlChain& m_chain;
    std::unique_ptr<CRemoteCmd> m_remoteCommands;
    std::unique_ptr<Rux::Win32::NamedEvent> m_keyEvent;
};
} // namespace Rux::Worker
