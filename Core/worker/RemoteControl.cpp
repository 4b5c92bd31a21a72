// Hot keys and remote commands, taken once per loop pass (see
// RemoteControl.h).
#include "Core/worker/RemoteControl.h"
#include "Core/worker/WorkerRecording.h"

#include "libraries/core/QLog.h"
#include "libraries/core/TimeConversion.h"
#include "libraries/core/TimeText.h"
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

// The remote code whose outcome a key that starts, stops or splits a
// recording online waits for; 0 for any other.
int32_t KeyOutcomeCode(eFrameNotification note, bool online)
{
    if (!online)
        return 0;
    switch (note)
    {
    case eFrameNotification::RecordKey: return 3;
    case eFrameNotification::Stop: return 5;
    case eFrameNotification::Split: return 6;
    default: return 0;
    }
}
} // namespace

WorkerRequest RequestOfOutcome(int32_t outcomeCode)
{
    switch (outcomeCode)
    {
    case 3: return WorkerRequest::Record;
    case 5: return WorkerRequest::Stop;
    case 6: return WorkerRequest::SplitRecording;
    default: return WorkerRequest::None;
    }
}

namespace
{
// What became of a command, as the log says it.
const char* OutcomeWord(const sRemoteOutcome& outcome)
{
    return outcome.late ? "not carried out in its wait" : outcome.taken ? "carried out" : "refused";
}

std::string Seconds(std::chrono::steady_clock::duration d)
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(d).count()) + " s";
}
} // namespace

bool CRemoteControl::Held(sHold& hold, std::chrono::steady_clock::time_point& until,
                          std::chrono::steady_clock::time_point taken, const std::string& what,
                          const std::function<void(const std::string&)>& tell)
{
    // At the close nothing more is waited for.
    if (m_closed)
        return false;
    const auto now = std::chrono::steady_clock::now();
    std::string by = m_cycle.HeldBy();
    if (by.empty())
    {
        // Released: the request is carried out on one of the next passes.
        if (!hold.by.empty())
        {
            until = std::max(until, now + kAfterHold);
            hold.by.clear();
        }
        return false;
    }
    until = std::max(until, now + kAfterHold);
    if (!hold.held)
        QLog::Log(QLog::Warning, "%s waits: %s; it is carried out once the module answers", what.c_str(), by.c_str());
    if (!hold.held || by != hold.by || now - hold.toldAt >= kHeldRetell)
    {
        hold.held = true;
        hold.toldAt = now;
        tell("taken " + Seconds(now - taken) + " ago, and waits: " + by +
             "; it is carried out once the module answers");
    }
    hold.by = std::move(by);
    return true;
}

void CRemoteControl::Withdraw(int32_t outcomeCode, const std::string& what, const char* why)
{
    const WorkerRequest request = RequestOfOutcome(outcomeCode);
    if (Any(request) && Any(m_context.Document().reports.WithdrawRequests(request)))
        QLog::Log(QLog::Warning, "%s withdrawn (%s): the worker had not carried it out, and will not", what.c_str(),
                  why);
}

void CRemoteControl::LogAfterHold(const sHold& hold, std::chrono::steady_clock::time_point taken,
                                  const std::string& what, const char* outcome)
{
    if (!hold.held)
        return;
    const CRUXTime now = GetCurrentUtcTime();
    QLog::Log(QLog::Info, "%s %s at %s UTC, %s after it was taken (a module's wait held it)", what.c_str(), outcome,
              FormatTimeOfDay(now, 1).str().c_str(), Seconds(std::chrono::steady_clock::now() - taken).c_str());
}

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
    AnswerKeysWhenHandled();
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
    // Whoever handed the press over hears what became of it.
    const std::optional<uint32_t> ticket = Rux::Suite::GetGlobalHotKeyTicket();
    auto tell = [&ticket](Rux::Suite::eHotKeyAnswer state, const std::string& text) {
        if (ticket)
            Rux::Suite::AnswerHotKey(*ticket, state, text);
    };
    using Rux::Suite::eHotKeyAnswer;
    const char* name = HotKeyName(key);
    if (!name)
    {
        tell(eHotKeyAnswer::Refused, "key " + std::to_string(key) + " is not a hot key");
        return;
    }

    // A key pressed in one of our own windows counts; one from another
    // program only as the operator allows.
    const unsigned long focus = Rux::Suite::GetGlobalProcessId();
    if (!m_chain.IsOwnProcess(focus))
    {
        switch (ClassifyForeignKey(doc.remote.UseGlobalKeys() != 0, doc.remote.DoNotTellAgainFlags()))
        {
        case eForeignKey::Ignore:
            tell(eHotKeyAnswer::Refused, "global hot keys are off: a key pressed in another program's window does "
                                         "not count");
            return;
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
                tell(eHotKeyAnswer::Refused, "the operator did not accept the key from another program");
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
        // The operator hears why the key did nothing, and so does whoever
        // handed it over.
        QLog::Log(QLog::Info, "Hot key %s not taken: %s", name, action.refusal);
        tell(eHotKeyAnswer::Refused, action.refusal);
        const std::string text = std::string(name) + ": " + action.refusal + ".";
        doc.runState.PushFrameNotification(
            {eFrameNotification::HotKeyRefused, 0, std::vector<uint8_t>(text.begin(), text.end())});
        m_context.PostMessageToFrame(eFrameNotification::HotKeyRefused, 0);
        return;
    }
    if (action.notification == eFrameNotification::None)
    {
        tell(action.manualFix ? eHotKeyAnswer::Done : eHotKeyAnswer::Refused,
             action.manualFix ? "manual fix given" : "the key does nothing here");
        return;
    }
    const int value = action.notification == eFrameNotification::UiCommand ? action.command : 0;
    if (!ticket)
    {
        m_context.PostMessageToFrame(action.notification, value);
        return;
    }
    // What a recording key did is known once the recorder answered; it is
    // awaited as a remote command's is, one at a time. One that comes while
    // another command's outcome is awaited is refused: carried out then, it
    // could only be answered as handed to the window, not as done.
    const int32_t outcomeCode = KeyOutcomeCode(action.notification, CurrentRunFlags().online);
    if (outcomeCode != 0 && Busy())
    {
        const std::string why =
            "a command taken before it is being carried out (its outcome is awaited): " + std::string(name) +
            " is not taken meanwhile";
        QLog::Log(QLog::Warning, "Hot key %s not taken: %s", name, why.c_str());
        tell(eHotKeyAnswer::Refused, why);
        return;
    }
    tell(eHotKeyAnswer::UnderWay, "handed to the main window");
    auto unhandled = std::make_shared<std::atomic<int>>(1);
    if (outcomeCode != 0)
        doc.reports.AwaitRemoteOutcome(outcomeCode);
    const auto now = std::chrono::steady_clock::now();
    m_pendingKeys.push_back(sPendingKey{*ticket, name, unhandled, now, outcomeCode, now + kOutcomeWait, {}});
    m_context.PostMessageToFrameThen(action.notification, value, [unhandled] { unhandled->fetch_sub(1); });
}

void CRemoteControl::AnswerKeysWhenHandled()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_pendingKeys.begin(); it != m_pendingKeys.end();)
    {
        const bool handled = it->unhandled->load() <= 0;
        if (!handled && now - it->since < kHandledLimit)
        {
            ++it;
            continue;
        }
        if (handled && it->outcomeCode != 0)
        {
            const std::string what = "Hot key " + it->name;
            std::optional<sRemoteOutcome> outcome = m_context.Document().reports.TakeRemoteOutcome();
            const uint32_t ticket = it->ticket;
            if (!outcome && Held(it->hold, it->until, it->since, what, [ticket](const std::string& text) {
                    Rux::Suite::AnswerHotKey(ticket, Rux::Suite::eHotKeyAnswer::UnderWay, text);
                }))
            {
                ++it;
                continue;
            }
            if (!outcome && now < it->until)
            {
                ++it;
                continue;
            }
            if (!outcome)
            {
                m_context.Document().reports.AwaitRemoteOutcome(0); // no longer awaited
                Withdraw(it->outcomeCode, what, "not carried out in its wait");
                outcome = sRemoteOutcome{
                    it->outcomeCode, false,
                    "no outcome was reported within " + std::to_string(kOutcomeWait.count()) + " s", true};
            }
            LogAfterHold(it->hold, it->since, what, OutcomeWord(*outcome));
            using Rux::Suite::eHotKeyAnswer;
            const eHotKeyAnswer state = outcome->late    ? eHotKeyAnswer::NotDone
                                        : outcome->taken ? eHotKeyAnswer::Done
                                                         : eHotKeyAnswer::Refused;
            if (state != eHotKeyAnswer::Done)
                QLog::Log(QLog::Warning, "Hot key %s not carried out: %s", it->name.c_str(), outcome->reason.c_str());
            Rux::Suite::AnswerHotKey(it->ticket, state, outcome->reason);
        }
        else if (handled)
            Rux::Suite::AnswerHotKey(it->ticket, Rux::Suite::eHotKeyAnswer::Done, "carried out by the main window");
        else
        {
            const std::string why = "the main window did not carry it out within " +
                                    std::to_string(kHandledLimit.count()) + " s (it does once it gets to it)";
            QLog::Log(QLog::Warning, "Hot key %s not carried out: %s", it->name.c_str(), why.c_str());
            Rux::Suite::AnswerHotKey(it->ticket, Rux::Suite::eHotKeyAnswer::NotDone, why);
        }
        it = m_pendingKeys.erase(it);
    }
}

void CRemoteControl::InitRemoteCommandBuffer()
{
    if (m_remoteCommands || m_closed)
        return;
    auto reader = std::make_unique<CRemoteCmd>();
    try
    {
        if (reader->OpenReader())
        {
            m_remoteCommands = std::move(reader);
            m_openRefused = false;
        }
    }
    catch (const std::exception& e)
    {
        // The folder of the named objects cannot take the mailbox now (it is
        // full, say): the run goes on without remote commands, and the open
        // is tried again on the next pass; told once until it opens.
        if (!m_openRefused)
            QLog::Log(QLog::Error, "Remote commands cannot be taken: %s", e.what());
        m_openRefused = true;
    }
}

void CRemoteControl::AnswerPendingCommand()
{
    if (!m_pending)
        return;
    const sWorkerDocument& doc = m_context.Document();
    std::optional<sRemoteOutcome> outcome = doc.reports.TakeRemoteOutcome();
    const std::string what = "Remote command " + std::to_string(m_pending->reply.code);
    if (!outcome)
    {
        const CRemoteCmd::sReply to = m_pending->reply;
        if (Held(m_pending->hold, m_pending->until, m_pending->taken, what, [this, to](const std::string& text) {
                if (m_remoteCommands)
                    m_remoteCommands->ReplyTo(to, CRemoteCmd::kReplyUnderWay, text);
            }))
            return;
        if (std::chrono::steady_clock::now() < m_pending->until)
            return;
        // Nobody said what became of it within its wait: not done, and
        // what the worker has not carried out of it never will be.
        outcome = sRemoteOutcome{m_pending->reply.code, false,
                                 "no outcome was reported within " + std::to_string(kOutcomeWait.count()) + " s", true};
        doc.reports.AwaitRemoteOutcome(0); // no longer awaited
        Withdraw(RemoteOutcomeCode(m_pending->reply.code), what, "not carried out in its wait");
    }
    LogAfterHold(m_pending->hold, m_pending->taken, what, OutcomeWord(*outcome));
    const int32_t state = outcome->late    ? CRemoteCmd::kReplyNotDone
                          : outcome->taken ? CRemoteCmd::kReplyDone
                                           : CRemoteCmd::kReplyRefused;
    if (state != CRemoteCmd::kReplyDone)
        QLog::Log(QLog::Warning, "Remote command %d not carried out: %s", m_pending->reply.code,
                  outcome->reason.c_str());
    else if (!outcome->reason.empty())
        QLog::Log(QLog::Warning, "Remote command %d: %s", m_pending->reply.code, outcome->reason.c_str());
    if (m_remoteCommands)
        m_remoteCommands->ReplyTo(m_pending->reply, state, outcome->reason);
    m_pending.reset();
}

void CRemoteControl::HandleRemoteCommands()
{
    const sWorkerDocument& doc = m_context.Document();
    if (doc.runState.GetRunMode() != App::RunModeOnline)
        return;
    try
    {
        HandleMailbox();
    }
    catch (const std::exception& e)
    {
        // The mailbox's named objects hold what no sender writes (another
        // program wrote over them): the run goes on, and every later pass
        // tries the mailbox again.
        if (!m_mailboxRefused)
            QLog::Log(QLog::Error, "Remote commands cannot be taken: %s", e.what());
        m_mailboxRefused = true;
    }
}

void CRemoteControl::HandleMailbox()
{
    InitRemoteCommandBuffer();
    AnswerPendingCommand();
    ReplyWhenHandled();
    if (!m_remoteCommands)
        return;
    // The slot is read on every pass, whatever is being carried out, so that
    // its next sender is never held: a command that acts in every run state
    // is carried out at once, any other waits its turn behind the ones
    // taken before it (its condition is decided on the state they leave).
    if (m_remoteCommands->HasCommand())
    {
        CRemoteCmd::sCmdData command;
        if (!m_remoteCommands->ReadCommand(&command))
        {
            if (const std::string why = m_remoteCommands->TakeRefusal(); !why.empty())
            {
                QLog::Log(QLog::Warning, "Remote command refused: %s", why.c_str());
                m_remoteCommands->Reply(false, why);
            }
        }
        else
        {
            m_mailboxRefused = false;
            const std::optional<CRemoteCmd::sReply> to = m_remoteCommands->TakeLooked();
            if (RemoteTakenAlways(command.code) || (!Busy() && m_queued.empty()))
                ExecuteRemoteCommand(command, to);
            else if (m_queued.size() >= kQueueLimit)
            {
                const std::string why = std::to_string(m_queued.size()) + " commands wait their turn already";
                QLog::Log(QLog::Warning, "Remote command %d not executed: %s", command.code, why.c_str());
                if (to)
                    m_remoteCommands->ReplyTo(*to, CRemoteCmd::kReplyRefused, why);
            }
            else if (to)
            {
                const SYSTEMTIME& t = command.time;
                QLog::Log(QLog::Info,
                          "Remote command %d (sent %02u:%02u:%02u.%03u) waits its turn behind %zu command(s)",
                          command.code, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds, m_queued.size() + 1);
                m_queued.push_back({command, *to});
                m_remoteCommands->ReplyTo(*to, CRemoteCmd::kReplyReceived,
                                          "waits its turn behind " + std::to_string(m_queued.size()) +
                                              " command(s) taken before it");
            }
        }
    }
    if (!Busy() && !m_queued.empty())
    {
        const sQueuedCommand next = m_queued.front();
        m_queued.pop_front();
        ExecuteRemoteCommand(next.command, next.to);
    }
}

void CRemoteControl::ReplyWhenHandled()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_pendingReplies.begin(); it != m_pendingReplies.end();)
    {
        const bool handled = it->unhandled->load() <= 0;
        if (!handled && now - it->since < kHandledLimit)
        {
            ++it;
            continue;
        }
        if (handled)
        {
            if (m_remoteCommands)
                m_remoteCommands->ReplyTo(it->to, CRemoteCmd::kReplyDone, it->text);
        }
        else
        {
            const std::string why = "the main window did not carry it out within " +
                                    std::to_string(kHandledLimit.count()) + " s (it does once it gets to it)";
            QLog::Log(QLog::Warning, "Remote command %d not carried out: %s", it->to.code, why.c_str());
            if (m_remoteCommands)
                m_remoteCommands->ReplyTo(it->to, CRemoteCmd::kReplyNotDone, why);
        }
        it = m_pendingReplies.erase(it);
    }
}

void CRemoteControl::AnswerAllAtClose()
{
    m_closed = true;
    // What was told meanwhile is its answer; what is still awaited is not
    // started by the close.
    AnswerKeysWhenHandled();
    for (const sPendingKey& k : m_pendingKeys)
    {
        if (k.outcomeCode != 0)
            Withdraw(k.outcomeCode, "Hot key " + k.name, "the program closes");
        QLog::Log(QLog::Warning, "Hot key %s not carried out: the program closes", k.name.c_str());
        Rux::Suite::AnswerHotKey(k.ticket, Rux::Suite::eHotKeyAnswer::Closed,
                                 "the controller closed before the key was carried out");
    }
    m_pendingKeys.clear();
    try
    {
        AnswerAllInMailbox();
    }
    catch (const std::exception& e)
    {
        // Senders of a mailbox that cannot be answered through hear nothing
        // more: they end on their own wait. The close goes on.
        QLog::Log(QLog::Error, "Remote commands cannot be answered at the close: %s", e.what());
    }
    m_pending.reset();
    m_pendingReplies.clear();
    m_queued.clear();
}

void CRemoteControl::AnswerAllInMailbox()
{
    if (!m_remoteCommands)
        return;
    auto closed = [this](const CRemoteCmd::sReply& to) {
        QLog::Log(QLog::Warning, "Remote command %d not carried out: the program closes", to.code);
        m_remoteCommands->ReplyTo(to, CRemoteCmd::kReplyClosed,
                                  "the controller closed before the command was carried out");
    };
    // What was told meanwhile is its answer.
    AnswerPendingCommand();
    if (m_pending)
    {
        Withdraw(RemoteOutcomeCode(m_pending->reply.code), "Remote command " + std::to_string(m_pending->reply.code),
                 "the program closes");
        closed(m_pending->reply);
    }
    m_pending.reset();
    for (const sPendingReply& p : m_pendingReplies)
    {
        if (p.unhandled->load() <= 0)
            m_remoteCommands->ReplyTo(p.to, CRemoteCmd::kReplyDone, p.text);
        else
            closed(p.to);
    }
    m_pendingReplies.clear();
    for (const sQueuedCommand& q : m_queued)
        closed(q.to);
    m_queued.clear();
    // Writers now hear that the controller closes; the mailbox and its
    // answers stay while the program ends.
    m_remoteCommands->StopReading();
}

void CRemoteControl::ExecuteRemoteCommand(const CRemoteCmd::sCmdData& command,
                                          const std::optional<CRemoteCmd::sReply>& to)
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
    auto reply = [this, &to](int32_t state, const std::string& text) {
        if (m_remoteCommands && to)
            m_remoteCommands->ReplyTo(*to, state, text);
    };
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
    if (outcomeFollows)
    {
        doc.reports.AwaitRemoteOutcome(RemoteOutcomeCode(command.code));
        reply(CRemoteCmd::kReplyUnderWay, "under way");
        if (to)
        {
            const auto now = std::chrono::steady_clock::now();
            m_pending = sPendingCommand{*to, now + kOutcomeWait, now, {}};
        }
    }
    else if (answerNow)
    {
        reply(d.taken ? CRemoteCmd::kReplyDone : CRemoteCmd::kReplyRefused, d.taken ? d.warning : d.reason);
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
            // Nothing changed: the sender hears it was not done.
            if (!answerNow)
                reply(CRemoteCmd::kReplyNotDone, "the document was busy: the profile's system was not set");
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
    // A man over board is marked at the time it was sent, also when the
    // worker was held in a module's wait meanwhile.
    if (std::find(d.notifications.begin(), d.notifications.end(), eFrameNotification::ManOverBoardRemote) !=
        d.notifications.end())
    {
        const auto* sent = reinterpret_cast<const uint8_t*>(&command.time);
        doc.runState.PushFrameNotification(
            {eFrameNotification::ManOverBoardRemote, 0, std::vector<uint8_t>(sent, sent + sizeof command.time)});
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
    if (answerNow || !to)
    {
        for (eFrameNotification id : d.notifications)
            m_context.PostMessageToFrame(id, 0);
        return;
    }
    auto unhandled = std::make_shared<std::atomic<int>>(int(d.notifications.size()));
    m_pendingReplies.push_back(sPendingReply{*to, d.warning, unhandled, std::chrono::steady_clock::now()});
    for (eFrameNotification id : d.notifications)
        m_context.PostMessageToFrameThen(id, 0, [unhandled] { unhandled->fetch_sub(1); });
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
