#include "modules/stand_in/StandInSurveyFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "modules/stand_in/StandInResults.h"

namespace Rux::StandIn
{
namespace
{
// A text of the module's settings: record `record` of block `block`, cut at
// its first zero; empty when the block is not there, is of another type
// (type != 0) or has records of another size (size != 0).
std::string SettingsText(CChildProcess& module, int block, uint32_t record, uint32_t type, uint32_t size)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string text;
    const MultiIPCBuffer& in = settings->GetBuffer();
    const uint32_t i = Protocol::Index(block);
    if (in.GetBlockCount() > i && in.GetCapacity(i) > record && in.GetRecordSize(i) > 0 &&
        (type == 0 || in.GetBlockType(i) == type) && (size == 0 || in.GetRecordSize(i) == size))
    {
        const char* data = static_cast<const char*>(in.GetRecordData(i, record));
        text.assign(data, strnlen(data, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return text;
}

std::string DtmFileName(CChildProcess& module)
{
    return SettingsText(module, Protocol::MultibeamBlock::kDtmFile, 0, 0, 0);
}

// The fix generator's result buffer: the second name of the names block (the
// position filter's, the fix generator's, the height aiding's). In replay the
// controller names the database-input driver there; its buffer gives a fix
// only where its first block is a fix record.
std::string FixBufferName(CChildProcess& module)
{
    constexpr uint32_t kFixGenerator = 1;
    return SettingsText(module, Protocol::MultibeamBlock::kNames, kFixGenerator, Protocol::kTypeNames,
                        Protocol::kNameRecordSize);
}

Rux::KVT2::SyntheticSurvey::Options SurveyOptions()
{
    Rux::KVT2::SyntheticSurvey::Options o;
    o.beams = CStandInSurveyFile::kBeams;
    return o;
}
} // namespace

CStandInSurveyFile::CStandInSurveyFile(CChildProcess& module)
    : CStandInSurveyFile([&module] { return DtmFileName(module); }, [&module] { return FixBufferName(module); })
{}

CStandInSurveyFile::CStandInSurveyFile(std::function<std::string()> dtmName, std::function<std::string()> fixBuffer)
    : m_dtmName(std::move(dtmName)), m_fixBufferName(std::move(fixBuffer)), m_survey(SurveyOptions()),
      m_lineStart(std::chrono::system_clock::now())
{}

CStandInSurveyFile::~CStandInSurveyFile() = default;

std::optional<Results::sFixResult> CStandInSurveyFile::ReadFix()
{
    const std::string name = m_fixBufferName ? m_fixBufferName() : std::string();
    if (name.empty())
        return std::nullopt;
    if (!m_fixBuffer || name != m_fixBufferOpen)
    {
        m_fixBuffer.reset();
        try
        {
            m_fixBuffer = std::make_unique<CIpcBuffer>(CString(name.c_str()), 0);
            m_fixBufferOpen = name;
        }
        catch (const std::exception&)
        {
            return std::nullopt;
        }
    }
    std::optional<Results::sFixResult> fix;
    if (!m_fixBuffer->Lock())
        return fix;
    // Another process writes the buffer: the block is taken only when it has
    // the fix record's type and room for a whole record.
    const MultiIPCBuffer& in = m_fixBuffer->GetBuffer();
    constexpr uint32_t i = Protocol::Index(Results::kFixBlock);
    if (in.GetBlockCount() > i && in.GetBlockType(i) == Results::kFixBlockType &&
        in.GetRecordSize(i) >= sizeof(Results::sFixResult) && in.GetBlockSize(i) >= sizeof(Results::sFixResult) &&
        in.GetRecordCount(i) >= 1)
    {
        Results::sFixResult record{};
        std::memcpy(&record, in.GetRecordData(i, 0), sizeof record);
        fix = record;
    }
    m_fixBuffer->Unlock();
    return fix;
}

void CStandInSurveyFile::AddFix()
{
    if (!m_recording || !m_survey.IsOpen())
        return;
    const std::optional<Results::sFixResult> fix = ReadFix();
    // A fix already in this part is not added again.
    if (!fix || (m_lastFix && *m_lastFix == fix->fixNumber))
        return;
    const SYSTEMTIME& t = fix->time;
    const CRUXTime time(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond + t.wMilliseconds / 1000.0);
    const double unixTime = time.GetTotalSeconds() - double(kUnixEpochMjd) * 86400.0;
    if (m_survey.AddFix(fix->fixNumber, unixTime, fix->easting, fix->northing))
        m_lastFix = fix->fixNumber;
}

std::string CStandInSurveyFile::SurveyFileName(const std::string& dtmName)
{
    constexpr const char kExtension[] = ".kvt";
    constexpr size_t n = sizeof kExtension - 1;
    if (dtmName.size() <= n || dtmName.compare(dtmName.size() - n, n, kExtension) != 0)
        return {};
    return dtmName;
}

void CStandInSurveyFile::StartPart()
{
    const std::string name = SurveyFileName(m_dtmName());
    if (name.empty())
        return;
    // A new project has no DTM data folder until its first recording.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(name).parent_path(), ec);
    m_survey.Start(name);
    m_lastFix.reset();
}

void CStandInSurveyFile::OnCommand(int code)
{
    switch (code)
    {
    case CMD_RECORD:
        // A paused recording goes on in its file.
        if (!m_survey.IsOpen())
            StartPart();
        m_recording = true;
        break;
    case CMD_PAUSE: m_recording = false; break;
    case CMD_FIX_UPDATE: AddFix(); break;
    case CMD_SPLIT:
        m_survey.Finish();
        StartPart();
        break;
    case CMD_STOP:
    case CMD_EXIT:
        m_survey.Finish();
        m_recording = false;
        break;
    default: break;
    }
}

void CStandInSurveyFile::OnTick()
{
    if (!m_recording || (!m_survey.IsOpen() && !m_pingListener))
        return;
    const auto now = std::chrono::system_clock::now();
    if (now - m_lastPing < std::chrono::milliseconds(1000 / kPingsPerSecond))
        return;
    m_lastPing = now;
    // The steered node's line, as the positioning results publish it.
    const double seconds = std::chrono::duration<double>(now - m_lineStart).count();
    const double course = CStandInResults::kLineCourse * M_PI / 180.0;
    const double easting = CStandInResults::kLineEasting + CStandInResults::kLineSpeed * seconds * std::sin(course);
    const double northing = CStandInResults::kLineNorthing + CStandInResults::kLineSpeed * seconds * std::cos(course);
    const double unixTime = std::chrono::duration<double>(now.time_since_epoch()).count();
    if (m_survey.IsOpen())
        m_survey.AddPing(unixTime, easting, northing, CStandInResults::kLineCourse);
    if (m_pingListener)
        m_pingListener(unixTime, easting, northing, CStandInResults::kLineCourse);
}
} // namespace Rux::StandIn
