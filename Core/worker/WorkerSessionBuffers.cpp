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
constexpr int32_t kHistoryStatisticsCurrent = 2;
} // namespace

void CWorker::SendSessionSettings()
{
    if (!LockDocument("CWorker::SendSessionSettings", __LINE__, true))
        return;
    m_resultReaders.RefreshWingLineReaders();
    if (!(m_doc.lines.SessionHistory().GetState() & kHistoryStatisticsCurrent))
        m_doc.lines.UpdateLineHistoryStatistics();
    m_sessionBuffers.Write(m_doc);
    UnlockDocument("CWorker::SendSessionSettings", __LINE__, true);
}

// ---------------------------------------------------------------------------
// Resets

void CWorker::ResetAllAdjustments()
{
    CChildProcess* adjustment = Slot(eModuleRole::Adjustment);
    if (!adjustment)
        return;
    if (!LockDocument("CWorker::ResetAllAdjustments", __LINE__, true))
        return;
    size_t n = std::min<size_t>(m_layouts.m_computationMap.size(),
                                size_t(std::max(m_doc.setup.GetActiveComputationCount(), 0)));
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(adjustment->GetSettingsBuffer());
        if (lock.Holds())
        {
            MultiIPCBuffer& shared = adjustment->GetSettingsBuffer()->GetBuffer();
            // The computations may have changed since the block was laid
            // out: no more ids than it holds are written.
            constexpr int kBlock = AdjustmentBlock::kResetComputations;
            const uint32_t capacity = shared.GetBlockCount() >= kBlock ? shared.GetCapacity(Index(kBlock)) : 0;
            CSettingsWriter w(*adjustment->GetSettingsBuffer(), "CWorker::ResetAllAdjustments");
            uint32_t written = 0;
            for (const auto& [id, status] : m_layouts.m_computationMap)
            {
                (void)status;
                if (written >= capacity)
                    break;
                const int32_t value = id;
                if (!w.WriteRecord(kBlock, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            if (written < m_layouts.m_computationMap.size())
                QLog::Log(QLog::Warning, "CWorker::ResetAllAdjustments: %u of %zu computation ids written", written,
                          m_layouts.m_computationMap.size());
            if (capacity > 0)
                w.SetCount(kBlock, written);
            n = written;
        }
    }
    UnlockDocument("CWorker::ResetAllAdjustments", __LINE__, true);
    if (n > 0)
        ControlProcess(adjustment, CMD_RESET);
}

void CWorker::ResetAllKalmanFilters()
{
    CChildProcess* filter = Slot(eModuleRole::PositionFilter);
    if (!filter)
        return;
    if (!LockDocument("CWorker::ResetAllKalmanFilters", __LINE__, true))
        return;
    const size_t n =
        std::min<size_t>(m_layouts.m_filterObjectIds.size(), size_t(std::max(Plan().objects.GetCount(), 0)));
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(filter->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*filter->GetSettingsBuffer(), "CWorker::ResetAllKalmanFilters");
            uint32_t written = 0;
            for (size_t i = 0; i < n; ++i)
            {
                const int32_t value = m_layouts.m_filterObjectIds[i];
                if (!w.WriteRecord(PositionFilterBlock::kResetObjects, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(PositionFilterBlock::kResetObjects, written);
        }
    }
    UnlockDocument("CWorker::ResetAllKalmanFilters", __LINE__, true);
    if (n > 0)
        ControlProcess(filter, CMD_RESET);
}

void CWorker::ResetAll()
{
    for (const auto& e : m_chain.m_drivers)
        ControlProcess(e->process.get(), CMD_RESET);
    ControlProcess(Slot(eModuleRole::PreProcessor), CMD_RESET);
    ResetAllAdjustments();
    ResetAllKalmanFilters();
    ControlProcess(Slot(eModuleRole::Multibeam) ? Slot(eModuleRole::Multibeam) : Slot(eModuleRole::MultibeamOld),
                   CMD_RESET);
    ControlProcess(Slot(eModuleRole::PostProcessor), CMD_RESET);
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
    static_assert(sizeof m_fixRecord == sizeof info.fix);
    std::memcpy(info.fix.data(), &m_fixRecord, sizeof m_fixRecord);
    info.epoch = m_currentEpoch;
    info.epochValue = m_currentEpochValue;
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
