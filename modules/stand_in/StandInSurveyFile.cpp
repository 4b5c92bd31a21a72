#include "modules/stand_in/StandInSurveyFile.h"

#include <cmath>
#include <cstring>
#include <filesystem>

#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "modules/stand_in/StandInResults.h"

namespace Rux::StandIn
{
namespace
{
std::string DtmFileName(CChildProcess& module)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string path;
    const MultiIPCBuffer& in = settings->GetBuffer();
    const uint32_t i = Protocol::Index(Protocol::MultibeamBlock::kDtmFile);
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordSize(i) > 0)
    {
        const char* text = static_cast<const char*>(in.GetRecordData(i, 0));
        path.assign(text, strnlen(text, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return path;
}

Rux::KVT2::SyntheticSurvey::Options SurveyOptions()
{
    Rux::KVT2::SyntheticSurvey::Options o;
    o.beams = CStandInSurveyFile::kBeams;
    return o;
}
} // namespace

CStandInSurveyFile::CStandInSurveyFile(CChildProcess& module)
    : CStandInSurveyFile([&module] { return DtmFileName(module); })
{}

CStandInSurveyFile::CStandInSurveyFile(std::function<std::string()> dtmName)
    : m_dtmName(std::move(dtmName)), m_survey(SurveyOptions()), m_lineStart(std::chrono::system_clock::now())
{}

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
