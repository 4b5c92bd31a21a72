#include "Core/setup/session/SessionSetupData.h"

#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "Core/session/SurveyLineTransformation.h"
#include "Core/setup/session/JobNumberHistory.h"
#include "libraries/core/LanguageCharacters.h"
#include "libraries/core/Numeric.h"
#include "libraries/core/UnitFrontEnd.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/drivers/QSerialPort.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/kvt2/surface/SurfaceConfiguration.h"
#include "libraries/marine/Anchors.h"
#include "libraries/util/Paths.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/win32/LocaleService.h"

#include <charconv>
#include <cmath>
#include <filesystem>

// Number formats are built at run time from the project's decimals (never
// from outside input), as the texts' column widths need.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace Rux::SessionSetup
{
namespace
{
// The option bit of a definition that stores data.
constexpr int32_t kEsDtmOptionStoresData = 0x1000;
// A value as "%.<decimals>lf<suffix>" prints it. A grid of lines asks for
// thousands of these: a finite value with 0 to 17 decimals is written by
// to_chars, whose fixed form with a precision is printf's to the byte (the
// texts are the C locale's, as CString::Format's are), the rest by Format.
CString FixedText(double value, int decimals, const std::string& suffix)
{
    if (std::isfinite(value) && decimals >= 0 && decimals <= 17 && suffix.find('%') == std::string::npos)
    {
        char digits[400];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
        if (ec == std::errc())
            return CString(std::string(digits, end) + suffix);
    }
    const CString format("%." + std::to_string(decimals) + "lf" + suffix);
    CString text;
    text.Format(format.GetString(), value);
    return text;
}
} // namespace

const std::string& DegreeText()
{
    static const std::string text = GetSpecialCharacterText(GetUserDefaultLangID(), 3);
    return text;
}

sSetupState CSessionSetupData::SetupState() const
{
    return m_values;
}

void CSessionSetupData::CopyIn(Rux::App::sSessionSetupRun& run)
{
    m_links.run = &run;
    m_bar.showSessionFlags = run.groupVisibility;
    m_bar.initialGroup = run.group;
    m_bar.initialPage = run.item;
    m_links.session = run.session;
    m_links.history = run.history;
    m_links.planningPageSettings = run.planningPageSettings;
    m_links.esDtm = run.esDtm;
    m_links.anchors = run.anchors;
    m_values.qualityStandard = run.qualityStandard;
    m_storage.CopyIn(run);
    m_replay.CopyIn(run);
    m_lineOffset.CopyIn(run);
    m_xtfStorage.CopyIn(run);
    m_bargetrack.CopyIn(run);
    m_dredging.CopyIn(run);
    m_eventing.CopyIn(run);
    m_monitoring.CopyIn(run);
    m_bar.events.clear();
    for (const auto& entry : run.eventing.entries)
        if (entry)
            m_bar.events.push_back({entry->systemName, entry->observationId});
}

void CSessionSetupData::CopyOut(Rux::App::sSessionSetupRun& run) const
{
    m_storage.CopyOut(run);
    m_replay.CopyOut(run);
    m_lineOffset.CopyOut(run);
    m_xtfStorage.CopyOut(run);
    m_bargetrack.CopyOut(run);
    m_dredging.CopyOut(run);
    m_eventing.CopyOut(run);
    m_monitoring.CopyOut(run);
}

int CSessionSetupData::GetSoundingFileFormat(int grid) const
{
    int format = 0;
    if (grid == 0)
        format = m_storage.mainGridKind;
    else if (grid >= 1 && grid < kGridCount)
        format = m_storage.gridKinds[grid - 1];
    return format >= 0 && format <= 3 ? format : 0;
}

void CSessionSetupData::SetSoundingFileFormat(int format, int grid)
{
    if (grid == 0)
        m_storage.mainGridKind = format;
    else if (grid >= 1 && grid < kGridCount)
        m_storage.gridKinds[grid - 1] = static_cast<std::uint8_t>(format);
}

bool CSessionSetupData::IsDynamicSurfaceUsed() const
{
    for (int grid = 0; grid < kGridCount; ++grid)
        if (GetSoundingFileFormat(grid) == 3)
            return true;
    return false;
}

int CSessionSetupData::GetFirstActiveGrid() const
{
    for (int grid = 0; grid < kGridCount; ++grid)
        if (GetSoundingFileFormat(grid) != 0)
            return grid;
    return -1;
}

CString CSessionSetupData::GetStorageName(int grid)
{
    if (grid < 0)
        return {};
    return m_storage.soundingFiles[grid];
}

bool CSessionSetupData::IsStorageNameFree(const CString& name, int grid) const
{
    if (name.IsEmpty())
        return true;
    for (const auto& [index, file] : m_storage.soundingFiles)
        if (index != grid && file == name)
            return false;
    return true;
}

bool CSessionSetupData::SetStorageName(const CString& name, int grid)
{
    if (!IsStorageNameFree(name, grid))
        return false;
    m_storage.soundingFiles[grid] = name;
    return true;
}

bool CSessionSetupData::IsGridFileReady(const CString& file, int grid)
{
    switch (GetSoundingFileFormat(grid))
    {
    case 1: return m_links.doc && m_links.doc->CheckSoundingGridFile(file.GetString(), grid);
    case 2:
    case 3: return true;
    default: return false;
    }
}

bool CSessionSetupData::CheckGridsForBatch()
{
    if (!m_links.doc)
        return false;
    for (const auto& [grid, file] : m_storage.soundingFiles)
        if (!m_links.doc->PrepareBatchOutputNames(GetSoundingFileFormat(grid), m_storage.dtmType,
                                                  m_storage.dtmNamingMode, m_storage.dtmPath.GetString(), true,
                                                  file.GetString()))
            return false;
    return true;
}

bool CSessionSetupData::CheckDtmFile(const CString& file)
{
    return m_links.doc && m_links.doc->CheckDtmFile(file.GetString());
}

void CSessionSetupData::RefreshStorageNames()
{
    if (m_values.runMode != 2 || !m_links.session || !m_links.doc)
        return;
    m_storage.databasePath = m_links.doc->BuildStorageDatabaseName(*m_links.session, 1).c_str();
    RefreshDtmStorageName();
}

void CSessionSetupData::RefreshDtmStorageName()
{
    if (!m_values.dtmAvailable || !m_links.doc || !m_links.session)
        return;
    m_storage.dtmPath = m_links.doc
                            ->BuildDtmStorageName(m_storage.dtmPath.GetString(), m_storage.databasePath.GetString(),
                                                  m_storage.dtmType, m_storage.dtmNamingMode, *m_links.session)
                            .c_str();
}

CString CSessionSetupData::FormatSpeed(double speed, bool withUnit) const
{
    const int kind = CProjectSettings::Instance().GetSpeedUnit();
    CString label;
    if (IsRateKind(kind))
    {
        speed = UnitsToSpeed(speed, kind);
        label = GetUnitLabel(kind, true);
    }
    else
        label = CString(GetUnitAbbr()) + "/s";
    CString text;
    text.Format("%.2lf%s", speed, withUnit ? (" " + label).GetString() : "");
    return text;
}

CString CSessionSetupData::FormatLineLength(CSurveyLine* line, double* length) const
{
    if (length)
        *length = 0.0;
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return "n/a";
    CSurveyLineTransformation* transformation = m_links.doc ? m_links.doc->LineTransformation() : nullptr;
    const double value =
        transformation ? transformation->GetLineMeasure(line, CSurveyLine::WholeLine) : line->GetTotalLength();
    if (length)
        *length = value;
    return FixedText(value, CProjectSettings::Instance().GetDecimals(), " ");
}

CString CSessionSetupData::FormatLineBearing(CSurveyLine* line) const
{
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return "n/a";
    CSurveyLineTransformation* transformation = m_links.doc ? m_links.doc->LineTransformation() : nullptr;
    const int decimals = CProjectSettings::Instance().GetDecimals();
    double bearing =
        transformation ? transformation->GetLineDirection(line, CSurveyLine::WholeLine) : line->GetLineBearing();
    bearing = RoundToDecimals(bearing, decimals);
    if (bearing >= 360.0)
        bearing = 0.0;
    return FixedText(bearing, decimals, DegreeText() + " ");
}

CString CSessionSetupData::FormatEventDistance(const sEventPositions& p, double* length) const
{
    if (length)
        *length = 0.0;
    if (p.startEasting == 0 && p.startNorthing == 0 && p.endEasting == 0 && p.endNorthing == 0)
        return "n/a";
    CSurveyLine line;
    line.SetSection(p.startEasting, p.startNorthing, 0.0, p.endEasting, p.endNorthing, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    return FormatLineLength(&line, length);
}

void CSessionSetupData::FillObservationChoices(std::vector<CString>& names, std::vector<int>& data,
                                               const CString& first) const
{
    names.assign(1, first);
    data.assign(1, 0);
    if (!m_links.systems || !m_links.observations)
        return;
    for (const sSysDef* system : *m_links.systems)
    {
        if (system->type != 23 && system->type != 10)
            continue;
        for (const sObsDef* observation : *m_links.observations)
        {
            if (observation->systemId != system->id || observation->type != 61)
                continue;
            CString text;
            text.Format("%s - %s", system->name, observation->name);
            names.push_back(text);
            data.push_back(observation->id);
        }
    }
}

void CSessionSetupData::FillAnchorChoices(std::vector<CString>& names, std::vector<int>& data, bool firstList) const
{
    names.assign(1, "<none>");
    data.assign(1, -1);
    if (!m_links.anchors)
        return;
    const std::vector<std::string>& list =
        firstList ? m_links.anchors->catenary_settings.line_names : m_links.anchors->catenary_settings.link_names;
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        names.emplace_back(list[i].c_str());
        data.push_back(static_cast<int>(i));
    }
}

bool CSessionSetupData::LoadJobNumbers()
{
    m_jobNumbers.atOpen = CProjectSettings::Instance().GetJobNumber();
    const std::string path = m_jobNumbers.historyPath.empty() ? JobNumberHistoryPath() : m_jobNumbers.historyPath;
    return LoadJobNumberHistory(m_jobNumbers.atOpen, m_jobNumbers.numbers, path);
}

void CSessionSetupData::LoadSurfaceConfiguration()
{
    if (!IsDynamicSurfaceUsed())
        return;
    bool read = false;
    for (const auto& [grid, file] : m_storage.soundingFiles)
    {
        std::error_code ec;
        if (file.IsEmpty() || !std::filesystem::exists(file.GetString(), ec))
            continue;
        CString xml = file;
        SetFileExtension(xml, "xml");
        Rux::KVT2::Surface::lightweight_surface_configuration configuration;
        if (!std::filesystem::exists(xml.GetString(), ec) ||
            !Rux::KVT2::Surface::read_surface_configuration(configuration, xml.GetString()))
            continue;
        // A later configuration replaces an earlier one.
        m_surface.name = configuration.name.c_str();
        m_surface.cellSize = configuration.cell_size;
        m_surface.systems.assign(configuration.systems.begin(), configuration.systems.end());
        read = true;
    }
    if (read || !m_links.esDtm || !m_links.systems)
        return;
    // Without a configuration the echosounders whose definitions store data feed the surface.
    for (const sEsDtmDef* def : *m_links.esDtm)
    {
        if (!(def->options & kEsDtmOptionStoresData))
            continue;
        const sSysDef* system = m_links.systems->FindById(def->systemId);
        if (system && (system->type == 20 || system->type == 1))
            m_surface.systems.push_back(system->id);
    }
}

sOkCheck CSessionSetupData::CheckForOk() const
{
    if (IsDynamicSurfaceUsed() && m_surface.systems.empty())
        return {kMsgSurfaceWithoutSystem, "A Dynamic Surface must contain at least one system in the configuration.\n"
                                          "Please tick a system on the Sounding Grid page."};
    auto nameOf = [this](int grid) {
        auto it = m_storage.soundingFiles.find(grid);
        return it == m_storage.soundingFiles.end() ? CString() : it->second;
    };
    if (GetSoundingFileFormat(0) != 0 && nameOf(0).IsEmpty())
        return {kMsgMainGridNotSelected,
                "The main grid is enabled but no grid was selected, please create or select a sounding grid"};
    if (GetSoundingFileFormat(1) != 0 && nameOf(1).IsEmpty())
        return {kMsgSecondaryGridNotSelected,
                "The secondary grid is enabled but no grid was selected, please create or select a sounding grid"};
    const CString name = RemoveFileExtension(GetFileNameFromPath(m_storage.databasePath));
    if (!IsValidFileName(name))
        return {kMsgIllegalFileName,
                "The filename contains one or more of the following illegal characters:\n(?  * / & : > < \" |). "
                "Please purge these characters before continuing."};
    if (name == CString("Untitled"))
    {
        CString text;
        text.Format("No filename specified. The filename \"%s.db\" will be used. Are you sure you want to continue?",
                    name.GetString());
        return {kMsgUntitledStorage, text.GetString()};
    }
    return {};
}

std::vector<unsigned> ISessionSetupDocument::SerialPorts()
{
    std::vector<unsigned> ports;
    if (!EnumerateComPorts(ports))
        ports.clear();
    return ports;
}
} // namespace Rux::SessionSetup
