#include "libraries/cad/TMProjectFile.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

using namespace Rux::tm;

namespace
{

std::atomic<int32_t> g_nextContext{1};

// Folder of a path up to and including its last separator; empty without one.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

} // namespace

CTMProjectFile::CTMProjectFile(const char* path, BOOL loadAttribDefs, BOOL showMessages, BOOL createSurveyLinesLayer)
{
    m_nContext = g_nextContext++;
    for (int i = 0; i < 64; ++i)
        m_colours[i] = GetDefaultColour(i);
    int records = 0, points = 0, layers = 0;
    m_engine.TM_GetMaxObjects(&records, &points, &layers);
    m_engine.TM_SetMaxObjects(0, 9999999, 9999999, 500);

    // A path that does not fit the path field, or too short to name a
    // project, is refused rather than replaced by a template in the working
    // folder.
    const size_t length = path ? std::strlen(path) : 0;
    if (length < 4 || length >= sizeof m_szProjectFile)
    {
        m_nStatus = TM_ERR_ARGUMENT;
        m_strMessage = "Could not open project file: the path is missing, too short or too long";
        if (showMessages)
            ShowMessage(MB_OK | MB_ICONERROR);
        return;
    }
    std::memcpy(m_szProjectFile, path, length + 1);

    bool isNew = false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(m_szProjectFile, ec))
    {
        // A drawing becomes a new project beside it; the exchange says why
        // when it cannot.
        m_strMessage.Empty();
        const bool drawing = NewProjectFromDwg() || NewProjectFromDgn();
        if (!drawing)
        {
            CheckLockFile();
            m_nStatus = m_engine.TM_ReadProject(m_szProjectFile, &m_nLockStatus);
        }
        if (m_nStatus != 0 || (m_nLockStatus != 1 && m_nLockStatus != 3))
        {
            // A drawing keeps the exchange's own report.
            if (drawing && !m_strMessage.IsEmpty())
            {}
            else if (m_nStatus == TM_ERR_FOREIGN)
                m_strMessage.Format("%s is not a line-database project of this system", m_szProjectFile);
            else
                m_strMessage.Format("Could not open project file %s\n\nLock Status: %s\n\n(Check also maximum "
                                    "objects setting, if status (%d) is not zero)",
                                    m_szProjectFile, GetLockStatusText().GetString(), m_nStatus);
            if (m_nStatus != 0)
                QLog::LogText(QLog::Error, m_strMessage.str());
            if (showMessages)
                ShowMessage(MB_OK);
        }
    }
    else
    {
        const std::string templ = FolderOf(m_szProjectFile) + "Template.pro";
        if (std::filesystem::is_regular_file(templ, ec))
        {
            // Never over an existing file.
            std::filesystem::copy_file(templ, m_szProjectFile, std::filesystem::copy_options::none, ec);
            CheckLockFile();
            m_nStatus = m_engine.TM_ReadProject(m_szProjectFile, &m_nLockStatus);
        }
        else
        {
            m_nStatus = m_engine.TM_NewProject(m_szProjectFile, &m_nLockStatus);
            isNew = true;
        }
    }
    if (m_nStatus != 0)
        return;

    RegisterGraphicCallbacks();
    m_viewPort = {};
    LoadAttribDefs(loadAttribDefs);
    m_nView = 0;
    m_nNewLayerColour = m_nNewLayerColour2 = 14;
    if (isNew)
    {
        if (createSurveyLinesLayer)
            SetSurveyLinesLayer();
        TMUnitSettings units;
        m_engine.TM_GetUnitSettings(&units);
        units.factor = 1.0;
        units.letter = 77;
        m_engine.TM_SetUnitSettings(units);
    }
    int n = 0;
    m_engine.TM_NumLayers(&n);
    m_nCurrentLayer = n >= 2 ? 1 : 0;
    m_setDtmLayers.clear();
    m_setNoDtmLayers.clear();
    // Radii follow the radius points, which are what drawing edits move.
    RecomputeAllRadii();
    // A project repaired on opening stays modified, so that the repair is saved.
    const int repairs = ValidateRecords();
    m_engine.TM_SetDirtyFlag(repairs > 0 ? 1 : 0);
    m_bUndoAvailable = FALSE;
    // The project is open: what the repair pass met along the way is not the
    // status of opening it.
    m_nStatus = 0;
}

std::unique_ptr<CTMProjectFile> CTMProjectFile::NewInMemory(BOOL loadAttribDefs)
{
    std::unique_ptr<CTMProjectFile> project(new CTMProjectFile());
    project->m_nContext = g_nextContext++;
    for (int i = 0; i < 64; ++i)
        project->m_colours[i] = GetDefaultColour(i);
    project->m_nStatus = project->m_engine.TM_NewMemoryProject();
    if (project->m_nStatus != 0)
        return project;
    project->m_nLockStatus = TM_LOCK_NONE;
    // A scratch project asks nobody: without the definitions file it stays
    // without attributes, which its user sees in m_bAttribDefs.
    std::error_code ec;
    project->LoadAttribDefs(loadAttribDefs && std::filesystem::is_regular_file(GetAttribDefsFile(), ec));
    project->SetSurveyLinesLayer();
    int n = 0;
    project->m_engine.TM_NumLayers(&n);
    project->m_nCurrentLayer = n >= 2 ? 1 : 0;
    project->m_nStatus = 0;
    return project;
}

CTMProjectFile::~CTMProjectFile() = default;

BOOL CTMProjectFile::SaveProject(const char* path, int writeMode, BOOL showMessages)
{
    if (!TakeSavePath(path))
        return FALSE;
    ValidateRecords();
    return WriteProjectFile(writeMode, showMessages);
}

int CTMProjectFile::ValidateRecords()
{
    if (!m_bAttribDefs)
        return 0;
    int repairs = 0;
    std::vector<int32_t> met, remove;
    // How many member places name each point record, over all sets: a point
    // another set also holds is never dropped when a set is closed.
    std::map<int, int> places;
    // Sets: members know their set and lie on its layer; a set with a
    // missing point goes.
    m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    const std::vector<int32_t> sets = Marked();
    for (int32_t set : sets)
    {
        met.push_back(set);
        sTMRecInfo info{};
        if (!GetRecInfo(set, info))
            continue;
        for (int j = 1; j <= info.count; ++j)
        {
            int number = 0, point = 0;
            m_engine.TM_GetSetPoint(set, j, &number);
            if (m_engine.TM_PtNum2PtRec(std::abs(number), &point) != 0)
            {
                CString text;
                text.Format(kTMCorruptedSet, set, GetLayerName(info.layer).GetString(), j, info.count);
                QLog::LogText(QLog::Warning, text.str());
                AfxMessageBox(text, MB_OK);
                remove.push_back(set);
                break;
            }
            ++places[point];
            sTMPointAttr attr{};
            ReadPointAttributes(point, attr);
            if (attr.setrec != set)
            {
                QLog::Log(QLog::Warning, "Line database %s: point record %d of SET %d gets its set (was %d)",
                          m_szProjectFile, point, set, attr.setrec);
                attr.setrec = set;
                WritePointAttributes(point, attr);
                ++repairs;
            }
            sTMRecInfo pointInfo{};
            if (GetRecInfo(point, pointInfo) && pointInfo.layer != info.layer)
            {
                QLog::Log(QLog::Warning, "Line database %s: point record %d moves to the layer of SET %d",
                          m_szProjectFile, point, set);
                pointInfo.layer = info.layer;
                UpdateRecord(point, pointInfo);
                ++repairs;
            }
        }
    }
    repairs += CloseClosedSets(sets, remove, places);
    for (int32_t set : remove)
    {
        QLog::Log(QLog::Warning, "Line database %s: corrupted SET %d removed", m_szProjectFile, set);
        m_engine.TM_DeleteRecs(set);
        ++repairs;
    }
    // Points: a height of no value becomes 0; a point of a set that is gone goes.
    std::sort(met.begin(), met.end());
    m_engine.TM_SelectByType(TM_POINT, 0, 3, 0);
    for (int32_t record : Marked())
    {
        int number = 0;
        double x = 0, y = 0, z = 0;
        if (m_engine.TM_PtRec2PtNum(record, &number) != 0 || m_engine.TM_GetPtXyz(number, &x, &y, &z) != 0)
            continue;
        sTMPointAttr attr{};
        ReadPointAttributes(record, attr);
        if (z == TM_NO_ELEVATION)
        {
            QLog::Log(QLog::Warning, "Line database %s: point record %d without height gets height 0", m_szProjectFile,
                      record);
            m_engine.TM_PutPtXyz(number, x, y, 0.0);
            WritePointAttributes(record, attr);
            ++repairs;
        }
        if (attr.setrec != 0 && !std::binary_search(met.begin(), met.end(), attr.setrec))
        {
            QLog::Log(QLog::Warning, "Line database %s: point record %d of the missing SET %d removed", m_szProjectFile,
                      record, attr.setrec);
            m_engine.TM_DeleteRecs(record);
            ++repairs;
        }
    }
    // KP: a scaled set with a start station counts its KPs from that station.
    // A set without line attributes or without a scale counts them from 0
    // where it holds none: this system's own writers store KPs on sets they
    // make without line attributes, and those are kept.
    m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    for (int32_t set : Marked())
    {
        sTMLineAttr line{};
        double station = 0;
        const bool scaled = ReadLineAttributes(set, line) && line.kpscalefactor != 0;
        const std::vector<double> before = MemberKps(set);
        if (!scaled)
        {
            if (std::all_of(before.begin(), before.end(), [](double kp) { return kp == 0.0; }) &&
                RecomputeKp(set, 0.0, -1, -1, FALSE) && MemberKps(set) != before)
            {
                QLog::Log(QLog::Warning, "Line database %s: KPs of SET %d counted from 0", m_szProjectFile, set);
                ++repairs;
            }
            continue;
        }
        if (m_engine.TM_GetBegStation(set, &station) != 0 || station == 0)
            continue;
        if (RecomputeKp(set, station * 0.001, -1, -1, FALSE) && MemberKps(set) != before)
        {
            QLog::Log(QLog::Warning, "Line database %s: KPs of SET %d counted from its start station %.3f",
                      m_szProjectFile, set, station);
            ++repairs;
        }
    }
    return repairs;
}

int CTMProjectFile::CloseClosedSets(const std::vector<int32_t>& sets, const std::vector<int32_t>& remove,
                                    const std::map<int, int>& places)
{
    // A set whose line comes back to its start but ends on a second point
    // record is closed as this system closes sets (CloseSet): the end on the
    // start is dropped and the set ends on its first point itself, which
    // IsSetClosed with the end test, the surface boundaries and the exchange
    // writers rely on. A set already ending on its first point is closed and
    // stays so: giving it a second end point would split the one point both
    // ends share. Sets on a layer with a DTM keep their points, which the
    // surface is made of.
    int repairs = 0;
    for (int32_t set : sets)
    {
        sTMRecInfo info{};
        if (std::find(remove.begin(), remove.end(), set) != remove.end() || !GetRecInfo(set, info) ||
            !IsSetClosed(set, FALSE) || IsSetClosed(set, TRUE) || IsDtmValid(info.layer))
            continue;
        // The members CloseSet drops: those from the end that stand on the
        // first. Each must be a point of this set alone, and a ring of at
        // least three points must remain.
        const int kept = MembersBeforeEndOnFirst(set);
        bool own = true;
        for (int k = kept + 1; k <= info.count; ++k)
        {
            int number = 0, record = 0;
            m_engine.TM_GetSetPoint(set, k, &number);
            m_engine.TM_PtNum2PtRec(std::abs(number), &record);
            const auto found = places.find(record);
            own = own && number > 0 && found != places.end() && found->second == 1;
        }
        if (!own || kept == info.count || kept < 3)
            continue;
        if (CloseSet(set))
        {
            QLog::Log(QLog::Warning, "Line database %s: SET %d closed on its first point", m_szProjectFile, set);
            ++repairs;
        }
    }
    return repairs;
}
