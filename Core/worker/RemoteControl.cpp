// Hot keys and remote commands, taken once per loop pass (see
// RemoteControl.h).
#include "Core/worker/RemoteControl.h"
#include "Core/worker/WorkerRecording.h"

#include "libraries/core/QLog.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Rux::Worker
{
namespace
{
constexpr const char* kForeignKeyQuestion =
    "%s has been pressed from outside the Controller\n\nAccept the key and continue?";
constexpr const char* kDisableHotKeysQuestion = "Do you want to disable the use of global hot keys";

int AskOperator(const std::string& text, UINT style)
{
    const Rux::MessageBoxRequest request =
        Rux::PlanMessageBoxWithCheck(text, std::string(), style, Rux::BuiltInMessageBoxCaptions());
    return Rux::ComposeMessageBoxWithCheckAnswer(style, Rux::GetMessageBoxService()->Show(request));
}
} // namespace

sRunFlags CRemoteControl::CurrentRunFlags() const
{
    const sWorkerDocument& doc = m_context.Document();
    sRunFlags f;
    f.online = doc.runState.GetRunMode() == App::RunModeOnline;
    f.recording = doc.runState.IsRecording();
    f.playing = doc.runState.IsPlaying();
    f.paused = doc.runState.IsPaused();
    f.backupRunning = doc.runState.BackupBusy();
    f.stopQuestionOpen = doc.reports.StopQuestionOpen();
    return f;
}

void CRemoteControl::HandleGlobalKeys()
{
    const sWorkerDocument& doc = m_context.Document();
    if (!m_keyEvent)
    {
        OpenKeyEvent("CWorker::HandleGlobalKeys");
        if (!m_keyEvent)
            return;
    }
    if (!m_keyEvent->IsSet())
        return;
    m_keyEvent->Reset();
    // One press a pass; the event stays set while more presses wait.
    if (Rux::Suite::TakeGlobalHotKey())
        m_keyEvent->Set();
    const unsigned long key = Rux::Suite::GetGlobalHotKeyCode();
    if (key == Rux::Suite::kNoHotKey)
        return;
    const char* name = HotKeyName(key);
    if (!name)
        return;

    // A key pressed in one of our own windows counts; one from another
    // program only as the operator allows.
    const unsigned long focus = Rux::Suite::GetGlobalProcessId();
    if (!m_chain.IsOwnProcess(focus))
    {
        switch (ClassifyForeignKey(doc.remote.UseGlobalKeys() != 0, doc.remote.DoNotTellAgainFlags()))
        {
        case eForeignKey::Ignore: return;
        case eForeignKey::Counts: break;
        case eForeignKey::Ask: {
            char text[256];
            std::snprintf(text, sizeof text, kForeignKeyQuestion, name);
            const int answer = AskOperator(text, MB_YESNO | MB_ICONQUESTION | MBX_DONTASKAGAIN);
            const bool dontAsk = (answer & MBX_DONTASKAGAIN) != 0;
            if (dontAsk)
                doc.remote.AddDoNotTellAgainFlags(kAcceptForeignKeys);
            if ((answer & ~MBX_CHECKBITS) != IDYES)
            {
                if (dontAsk &&
                    (AskOperator(kDisableHotKeysQuestion, MB_YESNO | MB_ICONQUESTION) & ~MBX_CHECKBITS) == IDYES)
                    doc.remote.SetUseGlobalKeys(0);
                return;
            }
            break;
        }
        }
    }

    const sHotKeyAction action = DecideHotKey(key, CurrentRunFlags());
    QLog::Log(QLog::Info, "Hot key %s (focus process %lu)", name, focus);
    if (action.manualFix)
    {
        m_chain.TriggerManualFix();
    }
    if (action.refusal)
    {
        // The operator hears why the key did nothing.
        QLog::Log(QLog::Info, "Hot key %s not taken: %s", name, action.refusal);
        const std::string text = std::string(name) + ": " + action.refusal + ".";
        doc.runState.PushFrameNotification(
            {eFrameNotification::HotKeyRefused, 0, std::vector<uint8_t>(text.begin(), text.end())});
        m_context.PostMessageToFrame(eFrameNotification::HotKeyRefused, 0);
        return;
    }
    if (action.notification == eFrameNotification::UiCommand)
        m_context.PostMessageToFrame(eFrameNotification::UiCommand, action.command);
    else if (action.notification != eFrameNotification::None)
        m_context.PostMessageToFrame(action.notification, 0);
}

void CRemoteControl::InitRemoteCommandBuffer()
{
    if (m_remoteCommands)
        return;
    auto reader = std::make_unique<CRemoteCmd>();
    if (reader->OpenReader())
        m_remoteCommands = std::move(reader);
}

bool CRemoteControl::AnswerPendingCommand()
{
    if (!m_pending)
        return false;
    const sWorkerDocument& doc = m_context.Document();
    std::optional<sRemoteOutcome> outcome = doc.reports.TakeRemoteOutcome();
    if (!outcome)
    {
        if (std::chrono::steady_clock::now() < m_pending->until)
            return true;
        // Nobody said what became of it: it was taken, as it was answered.
        outcome = sRemoteOutcome{m_pending->reply.code, true, "no outcome was reported in time"};
        doc.reports.AwaitRemoteOutcome(0); // no longer awaited
    }
    if (!outcome->taken)
        QLog::Log(QLog::Warning, "Remote command %d not carried out: %s", m_pending->reply.code,
                  outcome->reason.c_str());
    else if (!outcome->reason.empty())
        QLog::Log(QLog::Warning, "Remote command %d: %s", m_pending->reply.code, outcome->reason.c_str());
    if (m_remoteCommands)
        m_remoteCommands->ReplyTo(m_pending->reply, outcome->taken ? 1 : 0, outcome->reason);
    m_pending.reset();
    return false;
}

void CRemoteControl::HandleRemoteCommands()
{
    const sWorkerDocument& doc = m_context.Document();
    if (doc.runState.GetRunMode() != App::RunModeOnline)
        return;
    InitRemoteCommandBuffer();
    // One command at a time: the next waits in the mailbox until the one
    // being carried out is answered.
    if (AnswerPendingCommand())
        return;
    if (!m_remoteCommands || !ReplyWhenHandled() || !m_remoteCommands->HasCommand())
        return;
    CRemoteCmd::sCmdData command;
    if (!m_remoteCommands->ReadCommand(&command))
    {
        if (const std::string why = m_remoteCommands->TakeRefusal(); !why.empty())
        {
            QLog::Log(QLog::Warning, "Remote command refused: %s", why.c_str());
            m_remoteCommands->Reply(false, why);
        }
        return;
    }
    ExecuteRemoteCommand(command);
}

bool CRemoteControl::ReplyWhenHandled()
{
    if (!m_pendingReply)
        return true;
    if (m_pendingReply->unhandled->load() > 0 &&
        std::chrono::steady_clock::now() - m_pendingReply->since < kHandledLimit)
        return false;
    if (m_pendingReply->unhandled->load() > 0)
        QLog::Log(QLog::Warning, "Remote command answered before the main window had carried it out");
    if (m_remoteCommands)
        m_remoteCommands->Reply(m_pendingReply->taken, m_pendingReply->text);
    m_pendingReply.reset();
    return true;
}

void CRemoteControl::ExecuteRemoteCommand(const CRemoteCmd::sCmdData& command)
{
    const sWorkerDocument& doc = m_context.Document();
    sRemoteDecision d = DecideRemoteCommand(command.code, command.data, command.argument, CurrentRunFlags(),
                                            doc.remote.RemoteShutDownAllowed());
    // A command the run state allows may still find nothing to act on: it is
    // refused with the reason, not taken to do nothing.
    if (d.taken && m_context.LockDocument("CWorker::HandleRemoteCommands", __LINE__, true))
    {
        std::string why = doc.remote.WhyCommandCannotAct(command.code, command.argument, command.data);
        m_context.UnlockDocument("CWorker::HandleRemoteCommands", __LINE__, true);
        if (!why.empty())
        {
            d = sRemoteDecision{};
            d.reason = std::move(why);
        }
    }
    const SYSTEMTIME& t = command.time;
    // The sender learns at once why a command was not taken; of a command
    // whose outcome comes later (a recording command), that it is under way,
    // and its outcome once it is told; any other taken one is answered once
    // it was carried out: here, or by the main window for the notifications
    // it posts. A command that closes the program is answered at once: the
    // worker ends with the close, before it could answer.
    const bool closes = std::find(d.notifications.begin(), d.notifications.end(), eFrameNotification::CloseRemote) !=
                        d.notifications.end();
    const bool outcomeFollows = d.taken && RemoteOutcomeFollows(command.code);
    const bool answerNow = outcomeFollows || !d.taken || d.notifications.empty() || closes;
    if (m_remoteCommands)
    {
        if (outcomeFollows)
        {
            doc.reports.AwaitRemoteOutcome(RemoteOutcomeCode(command.code));
            if (std::optional<CRemoteCmd::sReply> reply = m_remoteCommands->DeferReply("under way"))
                m_pending = sPendingCommand{*reply, std::chrono::steady_clock::now() + kOutcomeWait};
        }
        else if (answerNow)
        {
            m_remoteCommands->Reply(d.taken, d.taken ? d.warning : d.reason);
        }
    }
    if (!d.taken)
    {
        QLog::Log(QLog::Warning, "Remote command %d (parameter %d, %02u:%02u:%02u.%03u) not executed: %s", command.code,
                  command.argument, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, d.reason.c_str());
        return;
    }
    QLog::Log(QLog::Info, "Remote command %d (parameter %d, %02u:%02u:%02u.%03u)", command.code, command.argument,
              t.wHour, t.wMinute, t.wSecond, t.wMilliseconds);
    if (!d.warning.empty())
        QLog::Log(QLog::Warning, "Remote command %d: %s", command.code, d.warning.c_str());

    if (d.manualFix)
    {
        m_chain.TriggerManualFix();
    }
    if (d.setSoundVelocitySystem)
    {
        if (!m_context.LockDocument("CWorker::HandleRemoteCommands", __LINE__, true))
        {
            // Nothing changed, nothing to tell (but the answer not given yet).
            if (m_remoteCommands && !answerNow)
                m_remoteCommands->Reply(true, d.warning);
            return;
        }
        doc.remote.SetSoundVelocitySystem(command.argument);
        m_context.UnlockDocument("CWorker::HandleRemoteCommands", __LINE__, true);
    }
    if (d.setShutDown && m_context.LockDocument("CWorker::HandleRemoteCommands", __LINE__, true))
    {
        doc.remote.SetShutDownAtExit(d.shutDownValue);
        m_context.UnlockDocument("CWorker::HandleRemoteCommands", __LINE__, true);
    }
    if (d.queuePayload)
    {
        // Each notification that carries the payload gets its own entry, taken
        // once by the frame when it handles that notification.
        const std::vector<uint8_t> payload(command.data, command.data + kRemotePayloadSize);
        for (eFrameNotification id : d.notifications)
            if (NotificationCarriesEntry(id))
                doc.runState.PushFrameNotification({id, 0, payload});
    }
    if (answerNow)
    {
        for (eFrameNotification id : d.notifications)
            m_context.PostMessageToFrame(id, 0);
        return;
    }
    auto unhandled = std::make_shared<std::atomic<int>>(int(d.notifications.size()));
    m_pendingReply = sPendingReply{true, d.warning, unhandled, std::chrono::steady_clock::now()};
    for (eFrameNotification id : d.notifications)
        m_context.PostMessageToFrameThen(id, [unhandled] { unhandled->fetch_sub(1); });
    // A window that handled them as they were posted is answered for now.
    ReplyWhenHandled();
}

void CRemoteControl::OpenKeyEvent(const char* caller)
{
    try
    {
        m_keyEvent =
            std::make_unique<Rux::Win32::NamedEvent>(m_context.Document().runState.EventNames().key, true, false);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "%s: key event not available: %s", caller, e.what());
    }
}
} // namespace Rux::Worker
