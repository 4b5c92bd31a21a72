// The session and its history as the modules see them (the buffers are
// CSessionBuffers'), the resets of the computations and position filters,
// and the moves of settings and results between the worker and the document.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/MemFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// Copies session state between the document and the worker's own members, holding the document
// lock for the whole of each copy. Session settings and rules go from the document to the session
// buffers and the recording, while the last fix and its epoch go the other way into the results.
// When the lock is refused, a method returns with both sides unchanged. The time formatting at the
// end takes no lock.
constexpr int32_t kHistoryStatisticsCurrent = 2;
} // namespace

void CWorker::SendSessionSettings()
{
    if (!LockDocument("CWorker::SendSessionSettings", __LINE__, true))
        return;
    m_resultReaders.RefreshWingLineReaders();
    // Statistics are recomputed only while the state bit is clear, and before Write, so that the
    // buffers receive current figures.
    if (!(m_doc.lines.SessionHistory().GetState() & kHistoryStatisticsCurrent))
        m_doc.lines.UpdateLineHistoryStatistics();
    m_sessionBuffers.Write(m_doc);
    UnlockDocument("CWorker::SendSessionSettings", __LINE__, true);
}

// ---------------------------------------------------------------------------
// Transfers

void CWorker::TransferStorageFromDoc()
{
    if (!LockDocument("CWorker::TransferStorageFromDoc", __LINE__, true))
        return;
    m_doc.lines.UpdateLineRecords();
    m_recording.TakeSessionRules(m_doc.lines.Session());
    UnlockDocument("CWorker::TransferStorageFromDoc", __LINE__, true);
}

int CWorker::TransferFixInfoToDoc()
{
    if (!LockDocument("CWorker::TransferFixInfoToDoc", __LINE__, true))
        return 0;
    App::sFixInformation info;
    // The fix is copied as raw bytes, so the build must stop when the two sizes differ.
    static_assert(sizeof m_fixRecord == sizeof info.fix);
    std::memcpy(info.fix.data(), &m_fixRecord, sizeof m_fixRecord);
    info.epoch = m_epoch.time;
    info.epochValue = m_epoch.value;
    Results().fixInformation = info;
    UnlockDocument("CWorker::TransferFixInfoToDoc", __LINE__, true);
    return 1;
}

void CWorker::HandleBackup()
{
    if (!LockDocument("CWorker::HandleBackup", __LINE__, true))
        return;
    m_recording.m_autoSurvey = m_doc.lines.Session().AutoSurvey;
    UnlockDocument("CWorker::HandleBackup", __LINE__, true);
}

// ---------------------------------------------------------------------------
// Automatic survey areas and time texts

std::string CWorker::FormatTimeOfDay(const CRUXTime& time)
{
    // An invalid time gives eight characters without milliseconds, a valid one twelve: 7 h, 5 min,
    // 9 s and 40 ms become "07:05:09.040".
    if (!time.IsValid())
        return "00:00:00";
    int year = 0, month = 0, day = 0, weekday = 0, hour = 0, minute = 0, second = 0, millisecond = 0;
    time.GetDateTimeMs(year, month, day, weekday, hour, minute, second, millisecond);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, millisecond);
    return text;
}

std::string CWorker::FormatCurrentTimeOfDay()
{
    CRUXTime now;
    now.SetCurrentUtc();
    return FormatTimeOfDay(now);
}
} // namespace Rux::Worker
