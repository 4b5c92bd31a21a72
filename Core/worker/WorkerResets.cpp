// The reset commands of the Reset menu: the selected computations, Kalman
// filters and systems are written into the module's settings buffer under the
// document mutex, then the module is told CMD_RESET.
#include "Core/worker/SettingsWriter.h"
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

#include <algorithm>

namespace Rux::Worker
{
using namespace Rux::Protocol;

// Writes the selected computation ids as numbered records, then their count, and commands the
// module once the document is unlocked again.
void CWorker::OnResetAdjustments()
{
    CChildProcess* adjustment = Slot(eModuleRole::Adjustment);
    if (!adjustment)
        return;
    if (!LockDocument("CWorker::OnResetAdjustments", __LINE__, true))
        return;
    // A reference into the document, valid to use only while the lock is held. The count n is a
    // local copy and can still be tested after the unlock.
    const std::vector<int>& selected = m_doc.requests.WorkerRequests().resetComputations;
    const size_t n = std::min(m_layouts.m_computationMap.size(), selected.size());
    if (n > 0)
    {
        // Taken inside the document lock and limited to this block, so the buffer lock ends before
        // the document is released.
        const CIpcBufferLock lock = LockSettingsBuffer(adjustment->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*adjustment->GetSettingsBuffer(), "CWorker::OnResetAdjustments");
            uint32_t written = 0;
            for (int id : selected)
            {
                // Ids without a computation in the layout leave no gap, because only written
                // records advance the number. With 7, 3 and 9 selected and 3 unknown, 7 becomes
                // record 1, 9 record 2, and the count is 2.
                if (!m_layouts.m_computationMap.count(id))
                    continue;
                const int32_t value = id;
                if (!w.WriteRecord(AdjustmentBlock::kResetComputations, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            // Set after the loop, so it covers just the records that were written, also when a
            // write failed and ended the loop early.
            w.SetCount(AdjustmentBlock::kResetComputations, written);
        }
    }
    UnlockDocument("CWorker::OnResetAdjustments", __LINE__, true);
    if (n > 0)
        ControlProcess(adjustment, CMD_RESET);
}

// Follows the same steps as OnResetAdjustments, with object ids for the position filter's block.
void CWorker::OnResetKalmanFilters()
{
    CChildProcess* filter = Slot(eModuleRole::PositionFilter);
    if (!filter)
        return;
    if (!LockDocument("CWorker::OnResetKalmanFilters", __LINE__, true))
        return;
    const std::vector<int>& selected = m_doc.requests.WorkerRequests().resetObjects;
    // Zero when either list is empty; the buffer is then left alone and no command is sent.
    const size_t n = std::min(m_layouts.m_filterObjectIds.size(), selected.size());
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(filter->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*filter->GetSettingsBuffer(), "CWorker::OnResetKalmanFilters");
            uint32_t written = 0;
            for (size_t i = 0; i < n; ++i)
            {
                // Copied into a 32-bit value so that the record's size does not depend on int.
                const int32_t value = selected[i];
                if (!w.WriteRecord(PositionFilterBlock::kResetObjects, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(PositionFilterBlock::kResetObjects, written);
        }
    }
    UnlockDocument("CWorker::OnResetKalmanFilters", __LINE__, true);
    if (n > 0)
        ControlProcess(filter, CMD_RESET);
}

// Writes no settings: each I/O driver that owns a selected system just gets the command.
void CWorker::OnResetSystemIO()
{
    std::vector<int> selected;
    if (!LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
        return;
    // Copied, so the document need not stay locked while drivers are commanded.
    selected = m_doc.requests.WorkerRequests().resetSystems;
    UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);

    // The systems of the I/O drivers that run.
    std::set<int> driverSystems;
    // This driver is left out of both loops below. When there is none the pointer is null and
    // excludes nobody, since entries without a process are skipped first.
    CChildProcess* heightAiding = Slot(eModuleRole::HeightAidingDriver);
    for (const auto& e : m_chain.m_drivers)
        if (e->process && e->process.get() != heightAiding)
            for (const sSysDef& s : e->systems)
                driverSystems.insert(s.id);
    if (!driverSystems.empty() && !selected.empty())
    {
        for (const auto& e : m_chain.m_drivers)
        {
            if (!e->process || e->process.get() == heightAiding)
                continue;
            // One match is enough, so a driver with systems 4 and 5 gets a single reset even if
            // both are selected.
            const bool owns = std::any_of(e->systems.begin(), e->systems.end(), [&](const sSysDef& s) {
                return std::find(selected.begin(), selected.end(), s.id) != selected.end();
            });
            if (owns)
                ControlProcess(e->process.get(), CMD_RESET);
        }
    }
    // Locks afresh, as the first lock was released before the commands. This step is reached even
    // when no driver was told to reset.
    if (LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
    {
        m_doc.requests.ClearSystemIoReset();
        UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);
    }
}
} // namespace Rux::Worker
