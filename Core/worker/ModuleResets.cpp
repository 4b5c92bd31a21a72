// The reset commands of the Reset menu and of a new run (see ModuleResets.h).
#include "Core/worker/ModuleResets.h"

#include "Core/worker/SettingsWriter.h"
#include "libraries/core/QLog.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/ModuleProtocol.h"

#include <algorithm>
#include <set>
#include <vector>

namespace Rux::Worker
{
using namespace Rux::Protocol;

void CModuleResets::OnResetAdjustments()
{
    CChildProcess* adjustment = m_chain.Slot(eModuleRole::Adjustment);
    if (!adjustment)
        return;
    if (!m_context.LockDocument("CWorker::OnResetAdjustments", __LINE__, true))
        return;
    const std::vector<int>& selected = m_context.Document().requests.WorkerRequests().resetComputations;
    const size_t n = std::min(m_layouts.ActiveComputations().size(), selected.size());
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(adjustment->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*adjustment->GetSettingsBuffer(), "CWorker::OnResetAdjustments");
            uint32_t written = 0;
            for (int id : selected)
            {
                if (!m_layouts.IsActiveComputation(id))
                    continue;
                const int32_t value = id;
                if (!w.WriteRecord(AdjustmentBlock::kResetComputations, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(AdjustmentBlock::kResetComputations, written);
        }
    }
    m_context.UnlockDocument("CWorker::OnResetAdjustments", __LINE__, true);
    if (n > 0)
        m_chain.ControlProcess(adjustment, CMD_RESET);
}

void CModuleResets::OnResetKalmanFilters()
{
    CChildProcess* filter = m_chain.Slot(eModuleRole::PositionFilter);
    if (!filter)
        return;
    if (!m_context.LockDocument("CWorker::OnResetKalmanFilters", __LINE__, true))
        return;
    const std::vector<int>& selected = m_context.Document().requests.WorkerRequests().resetObjects;
    const size_t n = std::min(m_layouts.FilterObjectIds().size(), selected.size());
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(filter->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*filter->GetSettingsBuffer(), "CWorker::OnResetKalmanFilters");
            uint32_t written = 0;
            for (size_t i = 0; i < n; ++i)
            {
                const int32_t value = selected[i];
                if (!w.WriteRecord(PositionFilterBlock::kResetObjects, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(PositionFilterBlock::kResetObjects, written);
        }
    }
    m_context.UnlockDocument("CWorker::OnResetKalmanFilters", __LINE__, true);
    if (n > 0)
        m_chain.ControlProcess(filter, CMD_RESET);
}

void CModuleResets::OnResetSystemIO()
{
    std::vector<int> selected;
    if (!m_context.LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
        return;
    selected = m_context.Document().requests.WorkerRequests().resetSystems;
    m_context.UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);

    // The systems of the I/O drivers that run.
    std::set<int> driverSystems;
    CChildProcess* heightAiding = m_chain.Slot(eModuleRole::HeightAidingDriver);
    for (const auto& e : m_chain.Drivers())
        if (e->process && e->process.get() != heightAiding)
            for (const sSysDef& s : e->systems)
                driverSystems.insert(s.id);
    if (!driverSystems.empty() && !selected.empty())
    {
        for (const auto& e : m_chain.Drivers())
        {
            if (!e->process || e->process.get() == heightAiding)
                continue;
            const bool owns = std::any_of(e->systems.begin(), e->systems.end(), [&](const sSysDef& s) {
                return std::find(selected.begin(), selected.end(), s.id) != selected.end();
            });
            if (owns)
                m_chain.ControlProcess(e->process.get(), CMD_RESET);
        }
    }
    if (m_context.LockDocument("CWorker::OnResetSystemIO", __LINE__, true))
    {
        m_context.Document().requests.ClearSystemIoReset();
        m_context.UnlockDocument("CWorker::OnResetSystemIO", __LINE__, true);
    }
}

void CModuleResets::ResetAllAdjustments()
{
    CChildProcess* adjustment = m_chain.Slot(eModuleRole::Adjustment);
    if (!adjustment)
        return;
    if (!m_context.LockDocument("CWorker::ResetAllAdjustments", __LINE__, true))
        return;
    size_t n = std::min<size_t>(m_layouts.ActiveComputations().size(),
                                size_t(std::max(m_context.Document().setup.GetActiveComputationCount(), 0)));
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
            for (const auto& [id, status] : m_layouts.ActiveComputations())
            {
                (void)status;
                if (written >= capacity)
                    break;
                const int32_t value = id;
                if (!w.WriteRecord(kBlock, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            if (written < m_layouts.ActiveComputations().size())
                QLog::Log(QLog::Warning, "CWorker::ResetAllAdjustments: %u of %zu computation ids written", written,
                          m_layouts.ActiveComputations().size());
            if (capacity > 0)
                w.SetCount(kBlock, written);
            n = written;
        }
    }
    m_context.UnlockDocument("CWorker::ResetAllAdjustments", __LINE__, true);
    if (n > 0)
        m_chain.ControlProcess(adjustment, CMD_RESET);
}

void CModuleResets::ResetAllKalmanFilters()
{
    CChildProcess* filter = m_chain.Slot(eModuleRole::PositionFilter);
    if (!filter)
        return;
    if (!m_context.LockDocument("CWorker::ResetAllKalmanFilters", __LINE__, true))
        return;
    const size_t n =
        std::min<size_t>(m_layouts.FilterObjectIds().size(), size_t(std::max(m_context.Plan().objects.GetCount(), 0)));
    if (n > 0)
    {
        const CIpcBufferLock lock = LockSettingsBuffer(filter->GetSettingsBuffer());
        if (lock.Holds())
        {
            CSettingsWriter w(*filter->GetSettingsBuffer(), "CWorker::ResetAllKalmanFilters");
            uint32_t written = 0;
            for (size_t i = 0; i < n; ++i)
            {
                const int32_t value = m_layouts.FilterObjectIds()[i];
                if (!w.WriteRecord(PositionFilterBlock::kResetObjects, int(written) + 1, &value, sizeof value))
                    break;
                ++written;
            }
            w.SetCount(PositionFilterBlock::kResetObjects, written);
        }
    }
    m_context.UnlockDocument("CWorker::ResetAllKalmanFilters", __LINE__, true);
    if (n > 0)
        m_chain.ControlProcess(filter, CMD_RESET);
}

void CModuleResets::ResetAll()
{
    for (const auto& e : m_chain.Drivers())
        m_chain.ControlProcess(e->process.get(), CMD_RESET);
    m_chain.ControlProcess(m_chain.Slot(eModuleRole::PreProcessor), CMD_RESET);
    ResetAllAdjustments();
    ResetAllKalmanFilters();
    m_chain.ControlProcess(m_chain.Slot(eModuleRole::Multibeam) ? m_chain.Slot(eModuleRole::Multibeam)
                                                                : m_chain.Slot(eModuleRole::MultibeamOld),
                           CMD_RESET);
    m_chain.ControlProcess(m_chain.Slot(eModuleRole::PostProcessor), CMD_RESET);
}
} // namespace Rux::Worker
