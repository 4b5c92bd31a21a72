#include "Core/reports/DailyXml.h"

#include "Core/reports/Vrx.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/QLog.h"

#include <filesystem>
#include <system_error>

namespace Rux::Vrx
{

CDailyXml::CDailyXml()
{
    Reset();
}

void CDailyXml::Reset()
{
    m_changed = 0;
    m_version = m_project = m_folder = m_job = m_operator = m_template = m_vessel = CString();
    m_generalBits = 0;
    m_database = m_dtm = m_coverage1 = m_coverage2 = CString();
    m_storageBits = 0;
    m_mainFile = m_mainName = m_mainType = CString();
    m_mainlineBits = 0;
}

bool CDailyXml::Open(const char* path)
{
    m_unreadable = false;
    bool existed = false;
    if (LoadBounded(*this, CString(path), kMaxLogBytes, existed))
        return ReadState();
    m_unreadable = existed;
    if (existed)
        QLog::LogText(QLog::Error,
                      std::string("Daily quality-management log cannot be read, it is left as it is: ") + path);
    InitDocument();
    m_strFileName = path;
    return false;
}

bool CDailyXml::Save(const char* path)
{
    if (m_unreadable)
    {
        QLog::LogText(QLog::Error,
                      std::string("Daily quality-management log not written, the file cannot be read: ") + path);
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!SaveFile(path))
    {
        QLog::LogText(QLog::Error, std::string("Daily quality-management log not written: ") + path);
        return false;
    }
    return true;
}

CString CDailyXml::DayPath(const CProjectSettings& settings, const SYSTEMTIME& utcDate)
{
    CString project = LastPathPart(settings.GetProjectFolder());
    const int dot = project.ReverseFind('.');
    if (dot > 0)
        project = project.Left(dot);
    CString name;
    name.Format("%s - %04d%02d%02d.xml", project.GetString(), int(utcDate.wYear), int(utcDate.wMonth),
                int(utcDate.wDay));
    return settings.GetFolder(kProjectFolderExportVrx, true) + name;
}

bool CDailyXml::Init(const CProjectSettings& settings, const SYSTEMTIME& utcDate)
{
    Reset();
    m_strNumberFormat = NumberFormat(settings.GetDecimals());
    m_path = DayPath(settings, utcDate);
    return Open(m_path.GetString());
}

bool CDailyXml::ReadState()
{
    ResetPos();
    WalkElements(*this, [&](CMarkup& m, int) {
        const CString tag = m.GetTagName();
        if (tag == "General")
        {
            const std::pair<const char*, CString*> values[] = {
                {"Project", &m_project},      {"Path", &m_folder},   {"Job", &m_job},
                {"Operator", &m_operator},    {"Vessel", &m_vessel}, {"Template", &m_template},
                {"DorvuVersion", &m_version},
            };
            for (const auto& [name, value] : values)
                if (m.HasAttrib(name))
                    *value = m.GetAttrib(name);
        }
        else if (tag == "Storage")
        {
            m_database = m.GetAttrib("Database");
            m_dtm = m.GetAttrib("DTM");
            m_coverage1 = m.GetAttrib("Coverage1");
            m_coverage2 = m.GetAttrib("Coverage2");
        }
    });
    return true;
}

bool CDailyXml::SetGeneral(const CProjectSettings& settings, const CString& vessel, bool refreshVersion)
{
    const CString folder = settings.GetProjectFolder();
    const CString version = refreshVersion ? ReleaseVersion() : m_version;
    const std::tuple<CString*, CString, uint32_t> values[] = {
        {&m_version, version, kVersion},
        {&m_project, LastPathPart(folder), kProject},
        {&m_folder, folder, kPath},
        {&m_job, settings.GetJobNumber(), kJob},
        {&m_operator, settings.GetUser(), kOperator},
        {&m_template, settings.GetTemplateDatabase(), kTemplate},
        {&m_vessel, vessel, kVessel},
    };
    for (const auto& [remembered, candidate, bit] : values)
    {
        if (*remembered != candidate)
        {
            *remembered = candidate;
            m_generalBits |= bit;
        }
    }
    if (m_generalBits)
        m_changed |= kGeneral;
    else
        m_changed &= ~kGeneral;
    return (m_changed & kGeneral) != 0;
}

void CDailyXml::SetStorage(const CString& database, const CString& dtm, const CString& coverage1,
                           const CString& coverage2)
{
    const std::tuple<CString*, CString, uint32_t> values[] = {
        {&m_database, LastPathPart(database), 2},
        {&m_dtm, LastPathPart(dtm), 4},
        {&m_coverage1, LastPathPart(coverage1), 8},
        {&m_coverage2, LastPathPart(coverage2), 16},
    };
    for (const auto& [remembered, candidate, bit] : values)
    {
        if (*remembered != candidate)
        {
            *remembered = candidate;
            m_storageBits |= bit;
        }
    }
    if (m_storageBits)
        m_changed |= kStorage;
}

void CDailyXml::SetMainline(const CString& file, const CString& name, const CString& type)
{
    bool any = false;
    for (const auto& [remembered, candidate] :
         {std::pair{&m_mainFile, file}, std::pair{&m_mainName, name}, std::pair{&m_mainType, type}})
    {
        if (*remembered != candidate)
        {
            *remembered = candidate;
            any = true;
        }
    }
    if (any)
    {
        m_mainlineBits = 0xfff;
        m_changed |= kMainline;
    }
    else
    {
        m_mainlineBits = 0;
        m_changed &= ~kMainline;
    }
}

const char* CDailyXml::EventName(int eventCode)
{
    switch (eventCode)
    {
    case 1: return "Online";
    case 2: return "Offline";
    case 3: return "Start recording";
    case 4: return "Stop recording";
    case 5: return "Split recording database";
    case 6: return "Pause recording";
    case 9: return "Line change";
    case 10: return "Man over board";
    case 11: return "General change";
    default: return "Unknown";
    }
}

CString CDailyXml::TimeOfDay(const SYSTEMTIME& utc)
{
    CString text;
    text.Format("%02d:%02d:%02d", int(utc.wHour), int(utc.wMinute), int(utc.wSecond));
    return text;
}

void CDailyXml::WriteAction(int eventCode, const SYSTEMTIME& utc)
{
    ResetPos();
    if (!FindElem("root"))
    {
        ResetPos();
        if (!AddElem("root"))
        {
            // Another document under the log's name: leave it as it is.
            m_unreadable = true;
            QLog::LogText(QLog::Error, "Daily quality-management log holds another document, the action is not logged");
            return;
        }
    }
    IntoElem();
    ResetMainPos();
    if (!FindElem("ACTIONS"))
    {
        ResetMainPos();
        AddElem("ACTIONS");
    }
    IntoElem();
    ResetMainPos();
    AddElem("Action");
    SetAttrib("Description", EventName(eventCode));
    SetAttrib("UTC", TimeOfDay(utc).GetString());
    IntoElem();
    if (m_changed & kGeneral)
    {
        AddElem("General");
        const std::tuple<const char*, const CString*, uint32_t> values[] = {
            {"Project", &m_project, kProject},
            {"Path", &m_folder, kPath},
            {"Job", &m_job, kJob},
            {"Operator", &m_operator, kOperator},
            {"Vessel", &m_vessel, kVessel},
            {"Template", &m_template, kTemplate},
            {"DorvuVersion", &m_version, kVersion},
        };
        for (const auto& [name, value, bit] : values)
            if (m_generalBits & bit)
                SetAttrib(name, value->GetString());
        m_generalBits = 0;
        m_changed &= ~kGeneral;
    }
    if (m_changed & kStorage)
    {
        AddElem("Storage");
        SetAttrib("Database", m_database.GetString());
        const std::pair<const char*, const CString*> optional[] = {
            {"DTM", &m_dtm}, {"Coverage1", &m_coverage1}, {"Coverage2", &m_coverage2}};
        for (const auto& [name, value] : optional)
            if (!value->IsEmpty())
                SetAttrib(name, value->GetString());
        m_storageBits = 0;
        m_changed &= ~kStorage;
    }
    if (m_changed & kMainline)
    {
        AddElem("Mainline");
        SetAttrib("Name", m_mainName.GetString());
        SetAttrib("File", m_mainFile.GetString());
        SetAttrib("Type", m_mainType.GetString());
        m_mainlineBits = 0;
        m_changed &= ~kMainline;
    }
    OutOfElem();
    OutOfElem();
    OutOfElem();
}

} // namespace Rux::Vrx
