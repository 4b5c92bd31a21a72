// Hot keys and remote commands, taken once per loop pass.
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/suite/KeyHook.h"
#include "platform/win32/MessageBox.h"

#include <algorithm>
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

// The answer can carry check-box bits besides the button, so callers mask it with ~MBX_CHECKBITS
// before they compare it with IDYES.
int AskOperator(const std::string& text, UINT style)
{
    const Rux::MessageBoxRequest request =
        Rux::PlanMessageBoxWithCheck(text, std::string(), style, Rux::BuiltInMessageBoxCaptions());
    return Rux::ComposeMessageBoxWithCheckAnswer(style, Rux::GetMessageBoxService()->Show(request));
}
} // namespace

// Taken from the document's flags, not from the worker's own run state. Both the hot keys and the
// remote commands are decided on this snapshot, so it is built anew for each decision.
sRunFlags CWorker::CurrentRunFlags() const
{
    sRunFlags f;
    f.online = m_doc.GetRunMode() == App::RunModeOnline;
    f.recording = m_doc.IsRecording();
    f.playing = m_doc.IsPlaying();
    f.paused = m_doc.IsPaused();
    f.backupRunning = m_doc.BackupBusy();
    return f;
}

void CWorker::HandleGlobalKeys()
{
    // Created on the first pass that needs it. After a failure the pointer stays null, so the next
    // pass tries again and logs again.
    if (!m_keyEvent)
    {
        try
        {
            m_keyEvent = std::make_unique<Rux::Win32::NamedEvent>(m_doc.KeyEventName(), true, false);
        }
        catch (const std::exception& e)
        {
            QLog::Log(QLog::Error, "CWorker::HandleGlobalKeys: key event not available: %s", e.what());
            return;
        }
    }
    if (!m_keyEvent->IsSet())
        return;
    // Reset before the code is read: a key pressed after this sets the event again and is seen on
    // the next pass, while a reset after the read could wipe that press out.
    m_keyEvent->Reset();
    const unsigned long key = Rux::Suite::GetGlobalHotKeyCode();
    if (key == Rux::Suite::kNoHotKey)
        return;
    const char* name = HotKeyName(key);
    if (!name)
        return;

    // A key pressed in one of our own windows counts; one from another
    // program only as the operator allows.
    const unsigned long focus = Rux::Suite::GetGlobalProcessId();
    bool own = focus == m_processId;
    if (!own)
    {
        // The list is brought up to date only when the key did not come from this process, so that
        // a display started since the last refresh still counts as one of our own windows.
        RefreshDisplayProcesses();
        own = std::any_of(m_displayProcesses.begin(), m_displayProcesses.end(),
                          [focus](const sProcessHandle& p) { return p.processId == focus; });
    }
    if (!own)
    {
        switch (ClassifyForeignKey(m_doc.UseGlobalKeys() != 0, m_doc.DoNotTellAgainFlags()))
        {
        case eForeignKey::Ignore: return;
        case eForeignKey::Counts: break;
        case eForeignKey::Ask: {
            char text[256];
            std::snprintf(text, sizeof text, kForeignKeyQuestion, name);
            const int answer = AskOperator(text, MB_YESNO | MB_ICONQUESTION | MBX_DONTASKAGAIN);
            const bool dontAsk = (answer & MBX_DONTASKAGAIN) != 0;
            // Remembered whichever button was pressed, so a No with the box ticked stores the flag
            // too.
            if (dontAsk)
                m_doc.AddDoNotTellAgainFlags(kAcceptForeignKeys);
            if ((answer & ~MBX_CHECKBITS) != IDYES)
            {
                // Asked only after a No with the box ticked. The key at hand is dropped whatever
                // the second answer is; a Yes turns global keys off as well.
                if (dontAsk &&
                    (AskOperator(kDisableHotKeysQuestion, MB_YESNO | MB_ICONQUESTION) & ~MBX_CHECKBITS) == IDYES)
                    m_doc.SetUseGlobalKeys(0);
                return;
            }
            break;
        }
        }
    }

    // The run flags are read here, after any question, because the run can change while the box is
    // open.
    const sHotKeyAction action = DecideHotKey(key, CurrentRunFlags());
    QLog::Log(QLog::Info, "Hot key %s (focus process %lu)", name, focus);
    if (action.manualFix)
    {
        if (CChildProcess* fix = Slot(eModuleRole::FixGenerator))
            ControlProcess(fix, CMD_TRIGGER);
    }
    // Only NotifyUiCommand passes a command along; other notifications go with 0, and a
    // notification of 0 posts nothing.
    if (action.notification == NotifyUiCommand)
        PostMessageToFrame(NotifyUiCommand, action.command);
    else if (action.notification != 0)
        PostMessageToFrame(action.notification, 0);
}

void CWorker::InitRemoteCommandBuffer()
{
    if (m_remoteCommands)
        return;
    // Kept only once it has opened. Otherwise the reader is dropped and the next online pass tries
    // again, so the writer may appear later than the worker.
    auto reader = std::make_unique<CRemoteCmd>();
    if (reader->OpenReader())
        m_remoteCommands = std::move(reader);
}

void CWorker::HandleRemoteCommands()
{
    // In a replay the buffer is not even looked at, so a command is neither read nor refused here.
    if (m_doc.GetRunMode() != App::RunModeOnline)
        return;
    InitRemoteCommandBuffer();
    if (!m_remoteCommands || !m_remoteCommands->HasCommand())
        return;
    CRemoteCmd::sCmdData command;
    if (!m_remoteCommands->ReadCommand(&command))
    {
        // A failed read is logged only when the reader gives a reason; without one the pass ends
        // silently.
        if (const std::string why = m_remoteCommands->TakeRefusal(); !why.empty())
            QLog::Log(QLog::Warning, "Remote command refused: %s", why.c_str());
        return;
    }
    ExecuteRemoteCommand(command);
}

void CWorker::ExecuteRemoteCommand(const CRemoteCmd::sCmdData& command)
{
    // The decision is made once, up front; the steps below only carry out what it says, and one
    // command can ask for several of them.
    const sRemoteDecision d = DecideRemoteCommand(command.code, command.data, command.argument, CurrentRunFlags(),
                                                  m_doc.RemoteShutDownAllowed());
    const SYSTEMTIME& t = command.time;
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
        if (CChildProcess* fix = Slot(eModuleRole::FixGenerator))
            ControlProcess(fix, CMD_TRIGGER);
    }
    if (d.setSoundVelocitySystem)
    {
        if (!LockDocument("CWorker::HandleRemoteCommands", __LINE__, true))
            return; // nothing changed, nothing to tell
        m_doc.SetSoundVelocitySystem(command.argument);
        UnlockDocument("CWorker::HandleRemoteCommands", __LINE__, true);
    }
    if (d.setShutDown && LockDocument("CWorker::HandleRemoteCommands", __LINE__, true))
    {
        m_doc.SetShutDownAtExit(d.shutDownValue);
        UnlockDocument("CWorker::HandleRemoteCommands", __LINE__, true);
    }
    // The entries are queued before any notification is posted, so the frame finds its entry when
    // it handles the message. With three notifications of which two carry an entry, two entries
    // are pushed and three messages posted.
    if (d.queuePayload)
    {
        // Each notification that carries the payload gets its own entry, taken
        // once by the frame when it handles that notification.
        const std::vector<uint8_t> payload(command.data, command.data + kRemotePayloadSize);
        for (int id : d.notifications)
            if (App::NotificationCarriesEntry(id))
                m_doc.PushFrameNotification({id, 0, payload});
    }
    for (int id : d.notifications)
        PostMessageToFrame(id, 0);
}
} // namespace Rux::Worker
