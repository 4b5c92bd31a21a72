#pragma once
// The settings buffers that are not one module's own: the eventing buffer
// ("QEvtSettings": the eventing parameters in block 1 and four blocks per
// event template entry, its observation id and three serialised parts), and
// the monitor, tide and ADCP buffers, each carrying one serialised
// collection that its readers deserialise. Each init opens its buffer once;
// a second call keeps the open one.
//
// CSharedSettingsBuffers owns the buffers and writes them from the run plan
// (IWorkerContext); the worker calls it where the settings are sent and
// commands the modules that read them.
#include "Core/worker/WorkerContext.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/IpcObjectBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MonitorSettings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Rux::Worker
{
class CSettingsWriter;

class CSharedSettingsBuffers
{
public:
    static constexpr const char* kEventingBufferName = "QEvtSettings";
    static constexpr uint32_t kEventingParameterSize = Protocol::kEventingParameterSize;

    explicit CSharedSettingsBuffers(IWorkerContext& context) : m_context(context) {}
    CSharedSettingsBuffers(const CSharedSettingsBuffers&) = delete;
    CSharedSettingsBuffers& operator=(const CSharedSettingsBuffers&) = delete;

    bool InitEventingSettingsBuffer();
    // Takes a run plan under the document mutex and writes the eventing
    // settings from it; 1 when written, 0 without the buffer or when the
    // document mutex was refused.
    int UpdateEventingSettingsBuffer();
    // One archive of an eventing entry from the block's start, zeros behind
    // it; an archive that could not be made leaves the block unused.
    static void WriteEventingPart(CSettingsWriter& w, int block, const std::vector<uint8_t>& bytes);
    // Lets the eventing buffer go (the worker's clean-up).
    void ReleaseEventingSettingsBuffer() { m_eventing.reset(); }
    // The tide settings of the plan the caller took.
    bool InitTideSettingsBuffer();
    bool UpdateTideSettingsBuffer();
    bool InitMonitorSettingsBuffer();
    bool InitAdcpSettingsBuffer();
    // Writes the ADCP settings of the plan the caller took; the result is
    // logged, and a failure stops nothing.
    bool WriteAdcpSettings();
    // Writes the document's monitor settings, from a plan taken under the
    // document mutex; false when the mutex was refused (nothing is then to
    // be sent).
    bool WriteMonitorSettings();

private:
    IWorkerContext& m_context;
    std::unique_ptr<CIpcBuffer> m_eventing;
    CIpcObjectBuffer m_monitorBuffer{CIpcObjectBuffer::kMonitorSettings};
    CIpcObjectBuffer m_tideBuffer{CIpcObjectBuffer::kTideSettings};
    CIpcObjectBuffer m_adcpBuffer{CIpcObjectBuffer::kAdcpSettings};
};
} // namespace Rux::Worker
