#include "modules/stand_in/StandInRecorder.h"

#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/AtomicFile.h"

#include <cstring>
#include <fstream>

namespace Rux::StandIn
{
namespace
{

std::string RecorderStoragePath(CChildProcess& module)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string path;
    const MultiIPCBuffer& in = settings->GetBuffer();
    // The storage database's name in the raw-database output driver's settings.
    const uint32_t i = Protocol::Index(Protocol::DbOutBlock::kStoragePath);
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordSize(i) > 0)
    {
        const char* text = static_cast<const char*>(in.GetRecordData(i, 0));
        path.assign(text, strnlen(text, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return path;
}
} // namespace

CStandInRecorder::CStandInRecorder(CChildProcess& module) : m_module(module)
{}

void CStandInRecorder::StartPart()
{
    m_epochs.clear();
    m_template.clear();
    m_path = RecorderStoragePath(m_module);
    if (m_path.empty())
        return;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size_t(size) > kMostTemplateBytes)
        return;
    in.seekg(0);
    m_template.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(m_template.data()), size))
        m_template.clear();
    // A file this cannot extend (already recorded, not a database) is left
    // as the controller wrote it.
    if (DbRecordingWithHeartbeats(m_template, {}).empty())
        m_template.clear();
}

void CStandInRecorder::WritePart()
{
    if (m_path.empty() || m_template.empty())
        return;
    const std::vector<uint8_t> image = DbRecordingWithHeartbeats(m_template, m_epochs);
    if (!image.empty())
        Rux::WriteFileAtomically(m_path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
}

void CStandInRecorder::OnCommand(int code)
{
    switch (code)
    {
    case CMD_RECORD:
        // A recording that was paused goes on in its file.
        if (m_path.empty())
            StartPart();
        m_recording = true;
        break;
    case CMD_PAUSE: m_recording = false; break;
    case CMD_SPLIT:
        WritePart();
        StartPart();
        break;
    case CMD_STOP:
    case CMD_EXIT:
        WritePart();
        m_recording = false;
        m_path.clear();
        m_template.clear();
        m_epochs.clear();
        break;
    default: break;
    }
}

void CStandInRecorder::OnTick()
{
    if (!m_recording || m_template.empty() || m_epochs.size() >= kMostEpochs)
        return;
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastEpoch < std::chrono::seconds(1))
        return;
    m_lastEpoch = now;
    SYSTEMTIME utc{};
    GetSystemTime(&utc);
    m_epochs.push_back(utc);
    WritePart();
}
} // namespace Rux::StandIn
