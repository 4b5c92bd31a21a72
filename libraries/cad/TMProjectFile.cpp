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
        m_colours[i] = CTMPlotting::GetDefaultColour(i);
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
        const bool drawing = m_exchange.NewProjectFromDwg() || m_exchange.NewProjectFromDgn();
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

    m_plotting.RegisterGraphicCallbacks();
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
    m_setGeometry.RecomputeAllRadii();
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
        project->m_colours[i] = CTMPlotting::GetDefaultColour(i);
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
