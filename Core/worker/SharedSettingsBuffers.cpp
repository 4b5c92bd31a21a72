// The settings buffers that are not one module's own (see
// SharedSettingsBuffers.h).
#include "Core/worker/SharedSettingsBuffers.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/SettingsWriter.h"

#include "libraries/core/QLog.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/AdcpSettings.h"

#include <cstring>

namespace Rux::Worker
{
using namespace Rux::Protocol;

namespace
{
// An eventing entry's observation id, then its three archives.
constexpr uint32_t kEventingPartTypes[3] = {kTypeEventingText1, kTypeEventingText2, kTypeEventingText3};

// Opens a settings-collection buffer as writer once; later calls keep it.
bool OpenSharedSettings(CIpcObjectBuffer& buffer)
{
    if (buffer.GetState() == CIpcObjectBuffer::OpenForWriting)
        return true;
    try
    {
        return buffer.OpenWriter();
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker: %s: %s", buffer.GetName().c_str(), e.what());
        return false;
    }
}

CRUXTime UtcNow()
{
    CRUXTime now;
    now.SetCurrentUtc();
    return now;
}
} // namespace

bool CSharedSettingsBuffers::InitEventingSettingsBuffer()
{
    if (m_eventing)
        return true;
    std::unique_ptr<CIpcBuffer> buffer;
    try
    {
        buffer = std::make_unique<CIpcBuffer>(CString(kEventingBufferName), 1);
    }
    catch (const std::exception& e)
    {
        QLog::Log(QLog::Error, "CWorker::InitEventingSettingsBuffer: %s", e.what());
        return false;
    }
    const CIpcBufferLock lock = LockSettingsBuffer(buffer.get());
    if (!lock.Holds())
        return false;
    CSettingsWriter w(*buffer, "CWorker::InitEventingSettingsBuffer");
    w.Append(kTypeEventing, kEventingParameterSize, 1, 0);
    for (size_t i = 0; i < m_context.Plan().eventTemplateObservations.size(); ++i)
    {
        w.Append(kTypeValues, kValueRecordSize, 1, 0);
        for (uint32_t type : kEventingPartTypes)
            w.Append(type, kEventingTextSize, 1, 0);
    }
    m_eventing = std::move(buffer);
    return true;
}

// One archive of an eventing entry from the block's start, zeros behind
// it so that a shorter archive leaves nothing of a longer one; the block
// grows for a larger one. An archive that could not be made leaves the
// block unused, so a reader never takes stale bytes for the entry.
void CSharedSettingsBuffers::WriteEventingPart(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes)
{
    if (block > w.GetBlockCount())
        return;
    if (bytes.empty() || !w.GrowTo(block, uint32_t(bytes.size())))
    {
        w.SetCount(block, 0);
        return;
    }
    MultiIPCBuffer& shared = w.Buffer().GetBuffer();
    const uint32_t index = uint32_t(block - 1);
    std::memset(shared.GetBlockData(index), 0, shared.GetBlockSize(index));
    std::memcpy(shared.GetBlockData(index), bytes.data(), bytes.size());
    w.SetCount(block, 1);
}

int CSharedSettingsBuffers::UpdateEventingSettingsBuffer()
{
    static const char* const kFunction = "CWorker::UpdateEventingSettingsBuffer";
    if (!m_eventing)
        return 0;
    {
        App::CDocumentLock docLock(m_context.Document().mutex, false);
        if (!docLock.Owns())
        {
            QLog::Log(QLog::Error, "%s: document mutex could not be acquired", kFunction);
            return 0;
        }
        m_context.TakeRunPlan();
    }
    const CIpcBufferLock lock = LockSettingsBuffer(m_eventing.get());
    if (lock.Holds())
    {
        CSettingsWriter w(*m_eventing, kFunction);
        if (w.GetBlockCount() > 0)
        {
            const sRunPlan& plan = m_context.Plan();
            if (w.WriteRecord(EventingBlock::kParameters, kFirstRecord, plan.eventingSettings.data(),
                              plan.eventingSettings.size()))
                w.SetCount(EventingBlock::kParameters, 1);
            for (size_t i = 0; i < plan.eventTemplateObservations.size(); ++i)
            {
                const int block = EventingBlock::kFirstEntry + EventingBlock::kEntryBlocks * static_cast<int>(i);
                const int32_t observationId = plan.eventTemplateObservations[i];
                // A block missing because the list grew after the buffer was
                // made is refused and logged by the writer.
                if (w.WriteRecord(block, kFirstRecord, &observationId, sizeof observationId))
                    w.SetCount(block, 1);
                for (int part = 0; part < 3; ++part)
                    WriteEventingPart(w, block + 1 + part, plan.eventTemplateParts[i][size_t(part)]);
            }
        }
    }
    return 1;
}

bool CSharedSettingsBuffers::InitTideSettingsBuffer()
{
    if (!OpenSharedSettings(m_tideBuffer))
    {
        QLog::Log(QLog::Error, "%s Failed to initialize Tide settings IPC buffer", "CWorker::InitTideSettingsBuffer");
        return false;
    }
    return UpdateTideSettingsBuffer();
}

bool CSharedSettingsBuffers::UpdateTideSettingsBuffer()
{
    static const char* const kFunction = "CWorker::UpdateTideSettingsBuffer";
    // The tide settings of the plan the caller took.
    const int count = static_cast<int>(m_context.Plan().tides.get_strategies().size());
    const bool written = m_tideBuffer.Write(m_context.Plan().tides, UtcNow());
    if (written)
        QLog::Log(QLog::Info, "%s Successfully wrote %d Tide settings to IPC buffer", kFunction, count);
    else
        QLog::Log(QLog::Error, "%s Failed to write %d Tide settings to IPC buffer", kFunction, count);
    return written;
}

bool CSharedSettingsBuffers::InitMonitorSettingsBuffer()
{
    if (OpenSharedSettings(m_monitorBuffer))
        return true;
    QLog::Log(QLog::Error, "%s Failed to initialize Monitor settings IPC buffer", "CWorker::StartPostProcessor");
    return false;
}

bool CSharedSettingsBuffers::InitAdcpSettingsBuffer()
{
    if (OpenSharedSettings(m_adcpBuffer))
        return true;
    QLog::Log(QLog::Error, "%s Failed to initialize ADCP settings IPC buffer", "CWorker::StartMultiBeamer");
    return false;
}

namespace
{
// The ADCP settings map as the object buffer serialises it.
struct sAdcpSettingsPayload
{
    const Rux::Adcp::AdcpSettingsMap& settings;
    void serialize_to(Rux::IArchive& archive, int32_t) const
    {
        Rux::Adcp::CAdcpSettingsSerializer::serialize_to(archive, settings);
    }
};
} // namespace

bool CSharedSettingsBuffers::WriteAdcpSettings()
{
    static const char* const kFunction = "CWorker::SendMultiBeamerSettings";
    const Rux::Adcp::AdcpSettingsMap& settings = m_context.Plan().adcpSettings;
    const int count = static_cast<int>(settings.size());
    const bool written = m_adcpBuffer.Write(sAdcpSettingsPayload{settings}, UtcNow());
    if (written)
        QLog::Log(QLog::Info, "%s Successfully wrote %d ADCP settings to IPC buffer", kFunction, count);
    else
        QLog::Log(QLog::Error, "%s Failed while writing %d ADCP settings to IPC buffer", kFunction, count);
    return written;
}

bool CSharedSettingsBuffers::WriteMonitorSettings()
{
    static const char* const kFunction = "CWorker::SendMonitorSettings";
    App::CDocumentLock docLock(m_context.Document().mutex, false);
    if (!docLock.Owns())
    {
        QLog::Log(QLog::Error, "%s: document mutex could not be acquired; settings not sent", kFunction);
        return false;
    }
    m_context.TakeRunPlan();
    const Rux::Monitor::CMonitorSettingsCollection& monitors = m_context.Plan().monitors;
    const int count = static_cast<int>(monitors.size());
    if (m_monitorBuffer.Write(monitors, UtcNow()))
        QLog::Log(QLog::Info, "%s Successfully wrote %d Monitor settings to IPC buffer", kFunction, count);
    else
        QLog::Log(QLog::Error, "%s Failed to write %d Monitor settings to IPC buffer", kFunction, count);
    return true;
}
} // namespace Rux::Worker
