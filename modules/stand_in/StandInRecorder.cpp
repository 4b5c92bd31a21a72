#include "modules/stand_in/StandInRecorder.h"

#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/AtomicFile.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace Rux::StandIn
{
namespace
{
constexpr uint32_t kRecorderHeaderBlock = 33;
constexpr uint32_t kRecorderEventBlock = 7;
constexpr int32_t kRecorderHeartbeatRecord = 149;
constexpr uint32_t kRecorderHeartbeatPayload = 4;
constexpr size_t kRecorderEventSize = 24;
// No chain starts at offset 0 of the event block.
constexpr size_t kRecorderFirstEvent = 8;
// Block 3 of the driver's settings: the storage database's name.
constexpr uint32_t kRecorderStorageBlock = 3;

void RecorderPut32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

void RecorderPutDouble(std::vector<uint8_t>& out, double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(bits >> (8 * i)));
}

uint32_t RecorderGet32(const std::vector<uint8_t>& in, size_t at)
{
    return uint32_t(in[at]) | uint32_t(in[at + 1]) << 8 | uint32_t(in[at + 2]) << 16 | uint32_t(in[at + 3]) << 24;
}

// Days since 1858-11-17 and seconds of the day of a UTC system time.
void RecorderMjd(const SYSTEMTIME& t, int32_t& day, double& seconds)
{
    // Days from civil (proleptic Gregorian), then the offset of the MJD epoch.
    const int y = t.wMonth <= 2 ? t.wYear - 1 : t.wYear;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (t.wMonth + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + t.wDay - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    day = era * 146097 + doe - 719468 + 40587;
    seconds = t.wHour * 3600.0 + t.wMinute * 60.0 + t.wSecond + t.wMilliseconds / 1000.0;
}

std::string RecorderStoragePath(CChildProcess& module)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string path;
    const MultiIPCBuffer& in = settings->GetBuffer();
    const uint32_t i = kRecorderStorageBlock - 1;
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordSize(i) > 0)
    {
        const char* text = static_cast<const char*>(in.GetRecordData(i, 0));
        path.assign(text, strnlen(text, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return path;
}
} // namespace

CStandInRecorder::CStandInRecorder(CChildProcess& module) : m_module(module) {}

std::vector<uint8_t> CStandInRecorder::RecordingImage(const std::vector<uint8_t>& templateImage,
                                                      const std::vector<SYSTEMTIME>& epochs)
{
    if (templateImage.size() < 4)
        return {};
    const int32_t count = int32_t(RecorderGet32(templateImage, 0));
    if (count < 0 || count > 10000)
        return {};
    std::vector<uint8_t> out;
    out.reserve(templateImage.size() + 32 + kRecorderFirstEvent + epochs.size() * kRecorderEventSize);
    RecorderPut32(out, uint32_t(count + 1));
    size_t at = 4;
    bool header = false;
    for (int32_t b = 0; b < count; ++b)
    {
        if (templateImage.size() - at < 8)
            return {};
        const uint32_t type = RecorderGet32(templateImage, at);
        const uint32_t length = RecorderGet32(templateImage, at + 4);
        at += 8;
        if (length > templateImage.size() - at || type == kRecorderEventBlock)
            return {};
        const bool isHeader = type == kRecorderHeaderBlock && !header;
        // The heartbeat record goes at the end of the header list: its
        // payload size, flag, id, payload, and the link to the first epoch.
        const uint32_t added = isHeader ? 4 + 1 + 4 + kRecorderHeartbeatPayload + 4 : 0;
        RecorderPut32(out, type);
        RecorderPut32(out, length + added);
        out.insert(out.end(), templateImage.begin() + std::ptrdiff_t(at),
                   templateImage.begin() + std::ptrdiff_t(at + length));
        if (isHeader)
        {
            header = true;
            RecorderPut32(out, kRecorderHeartbeatPayload);
            out.push_back(0);
            RecorderPut32(out, uint32_t(kRecorderHeartbeatRecord));
            RecorderPut32(out, 0);
            RecorderPut32(out, epochs.empty() ? uint32_t(-1) : uint32_t(kRecorderFirstEvent));
        }
        at += length;
    }
    if (!header)
        return {};
    RecorderPut32(out, kRecorderEventBlock);
    RecorderPut32(out, uint32_t(kRecorderFirstEvent + epochs.size() * kRecorderEventSize));
    out.insert(out.end(), kRecorderFirstEvent, uint8_t(0xEE));
    for (size_t i = 0; i < epochs.size(); ++i)
    {
        const bool last = i + 1 == epochs.size();
        RecorderPut32(out, last ? uint32_t(-1) : uint32_t(kRecorderFirstEvent + (i + 1) * kRecorderEventSize));
        RecorderPut32(out, 0);
        int32_t day = 0;
        double seconds = 0;
        RecorderMjd(epochs[i], day, seconds);
        RecorderPut32(out, uint32_t(day));
        RecorderPut32(out, 0);
        RecorderPutDouble(out, seconds);
    }
    return out;
}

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
    if (RecordingImage(m_template, {}).empty())
        m_template.clear();
}

void CStandInRecorder::WritePart()
{
    if (m_path.empty() || m_template.empty())
        return;
    const std::vector<uint8_t> image = RecordingImage(m_template, m_epochs);
    if (!image.empty())
        Rux::WriteFileAtomically(
            m_path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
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
