/*
 * Wraps the engine's numbered calls in methods that work on one open project. A call gives 0 for
 * success, and most methods keep that in m_nStatus, so it has to be read before the next call
 * replaces it. A line is either a PLINE with vertices of its own or a SET that lists points by
 * number, where a negative number marks a radius point. KP, radius and similar values are
 * attributes, which need LoadAttribDefs first. Searches mark records in the engine and then
 * collect them with Marked, so one search must be collected before the next begins.
 */
#include "libraries/cad/TMProjectData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include "libraries/core/QLog.h"
#include "platform/win32/KnownFolders.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

using namespace Rux::tm;

namespace
{

// Copies text into a fixed record field, cut to fit and terminated.
template <size_t N> void CopyField(char (&field)[N], const std::string& text)
{
    const size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// For fields that may fill their array to the last byte without a terminator; memchr stops at size
// where strlen would run on.
std::string Field(const char* field, size_t size)
{
    const void* end = std::memchr(field, '\0', size);
    return std::string(field, end ? static_cast<const char*>(end) - field : size);
}
template <size_t N> std::string Field(const char (&field)[N])
{
    return Field(field, N);
}

// Just the text is put into lower case, so the suffix has to be given in lower case: "PLAN.PRO"
// matches ".pro" but not ".PRO".
bool EndsWithNoCase(const std::string& text, const char* suffix)
{
    const size_t n = std::strlen(suffix);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i])
            return false;
    return true;
}

constexpr const char* kSurveyLines = "SURVEYLINES";

} // namespace

// Status 1 is the one WriteProjectFile takes as normal; with any other it shows this text when
// messages are wanted.
CString TMLockStatusText(int lockStatus)
{
    switch (lockStatus)
    {
    case 1: return "Not locked";
    case 2: return "Lock file cannot be opened";
    case 3: return "Locked by local user";
    case 4: return "Locked by another user";
    case 5: return "Temporarily locked for reading by another process";
    case 6: return "Temporarily locked for writing by another process";
    default: return "No lock status information available";
    }
}

// ---- the project ---------------------------------------------------------------

CTMProjectData::~CTMProjectData()
{
    m_arrViewPorts.clear();
    m_engine.TM_CloseProject();
}

void CTMProjectData::ShowMessage(UINT style)
{
    AfxMessageBox(m_strMessage.GetString(), style);
}

BOOL CTMProjectData::TakeSavePath(const char* path)
{
    // A null path means saving under the path already held, which still gets its extension checked
    // below.
    if (path)
    {
        const size_t length = std::strlen(path);
        // The upper limit leaves room for the terminator, so the copy of length + 1 bytes fits. A
        // refused path leaves the held one unchanged.
        if (length < 4 || length >= sizeof m_szProjectFile)
        {
            m_nStatus = TM_ERR_ARGUMENT;
            return FALSE;
        }
        std::memcpy(m_szProjectFile, path, length + 1);
    }
    // The extension is compared in lower case; the path keeps its own case.
    std::string target = m_szProjectFile;
    // Other extensions are kept and added to: "plan.dxf" becomes "plan.dxf.pro". The length is
    // tested again because four characters were added.
    if (!EndsWithNoCase(target, ".pro") && !EndsWithNoCase(target, ".~pr"))
    {
        target += ".pro";
        if (target.size() >= sizeof m_szProjectFile)
        {
            m_nStatus = TM_ERR_ARGUMENT;
            return FALSE;
        }
        CopyField(m_szProjectFile, target);
    }
    return TRUE;
}

BOOL CTMProjectData::WriteProjectFile(int writeMode, BOOL showMessages)
{
    m_engine.TM_SetAppVersion(5, 700);
    // A lock that may not be removed ends the call before anything is written, with no message and
    // with m_nStatus as it was.
    if (!CheckLockFile())
        return FALSE;
    m_nStatus = m_engine.TM_WriteProject(writeMode, m_szProjectFile, &m_nLockStatus);
    // The message also comes when the file was written but the lock status is not 1; the result
    // then is still TRUE.
    if (showMessages && (m_nStatus != 0 || m_nLockStatus != 1))
    {
        m_strMessage.Format("Could not write project file %s\nLock Status: %s", m_szProjectFile,
                            GetLockStatusText().GetString());
        ShowMessage(MB_OK);
    }
    return m_nStatus == 0;
}

BOOL CTMProjectData::CompressProject(BOOL showMessages)
{
    m_engine.TM_SetUserSettings(1, 0);
    m_nStatus = m_engine.TM_CompressProject();
    // The setting is turned off just for the compression and goes back to 1 whether or not that
    // worked. Both steps have to succeed for TRUE.
    const int restored = m_engine.TM_SetUserSettings(1, 1);
    const BOOL ok = m_nStatus == 0 && restored == 0;
    if (!ok && showMessages)
    {
        m_strMessage = "Could not compress current project";
        ShowMessage(MB_OK);
    }
    return ok;
}

// TRUE means that no lock stands in the way of writing. The lock file lies beside the project:
// "plan.pro" is guarded by "plan.plk".
BOOL CTMProjectData::CheckLockFile()
{
    const std::string project = m_szProjectFile;
    const size_t dot = project.find_last_of('.');
    const size_t slash = project.find_last_of("/\\");
    // A dot before the last slash belongs to a folder, as in "a.b/plan". Such a path has no
    // extension to replace and so no lock file.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return TRUE;
    const std::string lockPath = project.substr(0, dot) + ".plk";
    std::error_code ec;
    if (!std::filesystem::exists(lockPath, ec))
        return TRUE;
    // This process's own lock lets it read and write.
    if (IsLockFileHeldHere(lockPath))
        return TRUE;
    // A lock file that cannot be read or has fewer than two lines counts as held.
    Rux::InFile in(lockPath);
    std::string first, second;
    if (!in || !std::getline(in, first) || !std::getline(in, second))
        return FALSE;
    // getline leaves the carriage return of a file with Windows line ends, and the comparison
    // below would fail on it.
    if (!second.empty() && second.back() == '\r')
        second.pop_back();
    // Just a read lock can be cleared away as a leftover; any other text in the second line keeps
    // the project locked.
    if (second != TM_LOCK_TEXT_READ)
        return FALSE;
    // A read lock of a live process is not removed from under it.
    if (IsLockFileHeld(lockPath))
        return FALSE;
    // Reached for a read lock whose process is gone. If the file cannot be removed, the project
    // still counts as locked.
    return std::filesystem::remove(lockPath, ec) ? TRUE : FALSE;
}

CString CTMProjectData::GetLockStatusText() const
{
    return TMLockStatusText(m_nLockStatus);
}

// Does not store the call's status, so asking between two steps leaves m_nStatus alone.
BOOL CTMProjectData::IsDirty()
{
    int flag = 0;
    m_engine.TM_IsProjectDirty(&flag);
    return flag != 0;
}

CString CTMProjectData::GetProjectPath(BOOL folderOnly) const
{
    const std::string path = m_szProjectFile;
    if (!folderOnly)
        return path.c_str();
    // The folder keeps its last separator: "/a/plan.pro" gives "/a/" and "C:plan.pro" gives "C:".
    // A bare file name has no folder part and comes back whole.
    size_t cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        cut = path.find_last_of(':');
    return cut == std::string::npos ? CString(path.c_str()) : CString(path.substr(0, cut + 1).c_str());
}

// Takes the path without the checks of TakeSavePath: a long one is cut to fit, no extension is
// added, and null empties it.
void CTMProjectData::SetProjectPath(const char* path)
{
    CopyField(m_szProjectFile, path ? path : "");
}

// The count starts at 0, so a project without objects and a failed call are told apart by
// m_nStatus.
int CTMProjectData::GetObjectCount()
{
    int count = 0;
    m_nStatus = m_engine.TM_GetObjectCount(&count);
    return count;
}

int CTMProjectData::GetMaxObjects()
{
    int first = 0, second = 0, third = 0;
    m_nStatus = m_engine.TM_GetMaxObjects(&first, &second, &third);
    return first;
}

BOOL CTMProjectData::SetMaxObjects(int limit)
{
    int first = 0, second = 0, third = 0;
    // The engine takes all three limits at once, so the other two are read first and written back
    // unchanged.
    m_nStatus = m_engine.TM_GetMaxObjects(&first, &second, &third);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SetMaxObjects(1, limit, second, third);
    return m_nStatus == 0;
}

float CTMProjectData::GetVersion(BOOL engine)
{
    int v = 0;
    m_nStatus = engine ? m_engine.TM_GetEngineVersion(&v) : m_engine.TM_GetDbaseVersion(&v);
    // The version comes as one whole number in hundredths: 1204 gives 12 + 0.04 = 12.04.
    return static_cast<float>(v / 100) + static_cast<float>(v % 100) / 100.0f;
}

// Reads the file at the held path, not the project in memory. Each output may be null when it is
// not wanted, and on failure none is written.
BOOL CTMProjectData::ReadProjectHeader(float* version, int32_t* value9, int32_t* value10)
{
    int values[10] = {};
    m_nStatus = m_engine.TM_ReadProjectHeader(m_szProjectFile, values);
    if (m_nStatus != 0)
        return FALSE;
    if (version)
        *version = static_cast<float>(values[1] / 100) + static_cast<float>(values[1] % 100) / 100.0f;
    // The outputs are named by counting from 1, so value9 is at index 8 and value10 at index 9.
    if (value9)
        *value9 = values[8];
    if (value10)
        *value10 = values[9];
    return TRUE;
}

// A number outside 0 to 4 is refused and the old view stays. New records and searches by view use
// this number.
BOOL CTMProjectData::SetView(int view)
{
    if (view < 0 || view > 4)
        return FALSE;
    m_nView = view;
    return TRUE;
}

// Falls back to 1.0 when the settings cannot be read, so callers can multiply by the result
// without checking.
double CTMProjectData::GetUnitFactor()
{
    TMUnitSettings units;
    m_nStatus = m_engine.TM_GetUnitSettings(&units);
    return m_nStatus == 0 ? units.factor : 1.0;
}

int CTMProjectData::SetUnitFactor(double factor)
{
    TMUnitSettings units;
    m_nStatus = m_engine.TM_GetUnitSettings(&units);
    if (m_nStatus != 0)
        return m_nStatus;
    // The settings were read first so that the rest of them survives. The letter follows the
    // factor: 77 for exactly 1.0, otherwise 69.
    units.factor = factor;
    units.letter = factor == 1.0 ? 77 : 69;
    m_nStatus = m_engine.TM_SetUnitSettings(units);
    return m_nStatus;
}

CString CTMProjectData::GetUnitName()
{
    const double factor = GetUnitFactor();
    if (factor == 1.0)
        return "Meters";
    // The comparisons are exact, so the US survey foot is listed with both of the lengths it is
    // written in. A factor differing in the last digit gives "User-Defined".
    if (factor == 0.3048 || factor == 0.304800609601 || factor == 0.304800609601219)
        return "Feet";
    return "User-Defined";
}

// Returns the engine's number of images, while names gets just those that could be read and may be
// shorter. Names are added behind what the vector already holds.
int CTMProjectData::GetImageNames(std::vector<CString>& names)
{
    int n = 0;
    m_nStatus = m_engine.TM_NumImages(&n);
    for (int i = 0; i < n; ++i)
    {
        TMImageInfo info;
        m_nStatus = m_engine.TM_GetImageInfo(i, &info);
        if (m_nStatus == 0)
            names.emplace_back(info.name);
    }
    return n;
}

BOOL CTMProjectData::NewImage(const char* fileName, double a, double b, double c, double d)
{
    int image = 0;
    // The engine takes the four values in another order than this method does: a, c, d, b.
    m_nStatus = m_engine.TM_NewImage(a, c, d, b, 1, m_nView, fileName, &image);
    return m_nStatus == 0;
}

// ---- layers -----------------------------------------------------------------------------

int CTMProjectData::FindLayer(const char* name)
{
    if (!name)
        return -1;
    int n = 0;
    m_nStatus = m_engine.TM_NumLayers(&n);
    // Case is ignored and the lowest matching index wins. GetLayerName stores its own status each
    // time, so m_nStatus afterwards tells of the last layer looked at.
    for (int i = 0; i < n; ++i)
        if (GetLayerName(i).CompareNoCase(name) == 0)
            return i;
    return -1;
}

int CTMProjectData::FindOrCreateLayer(const char* name)
{
    // Cut before the search, so that a long name finds the layer which an earlier call made from
    // its shortened form.
    const std::string cut = std::string(name ? name : "").substr(0, TM_LAYER_NAME_MAX);
    // The layer found or made becomes m_nCurrentLayer, though the engine's own current layer is
    // not set here. A caller that wants to keep the old one has to save it, as ConvertPlineToSet
    // does.
    m_nCurrentLayer = FindLayer(cut.c_str());
    if (m_nCurrentLayer < 0)
    {
        m_nStatus =
            m_engine.TM_NewLayer(m_nNewLayerColour, m_nNewLayerColour2, 0, 1, 0, 1, 0, cut.c_str(), &m_nCurrentLayer);
        if (m_nStatus != 0)
            m_nCurrentLayer = -1;
    }
    return m_nCurrentLayer;
}

// Makes the layer if it is missing, then sets it in the engine too, and reads the index back so
// that both sides name the same layer.
int CTMProjectData::SetSurveyLinesLayer()
{
    FindOrCreateLayer(kSurveyLines);
    m_nStatus = m_engine.TM_SetCurrentLayer(kSurveyLines);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_GetLayerIndex(kSurveyLines, &m_nCurrentLayer);
    return m_nCurrentLayer;
}

int CTMProjectData::SetCurrentLayerByName(const char* name)
{
    m_nStatus = m_engine.TM_SetCurrentLayer(name);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_GetLayerIndex(name, &m_nCurrentLayer);
    // On failure the result is -1, but m_nCurrentLayer keeps the index it had if the engine
    // refused the name.
    return m_nStatus == 0 ? m_nCurrentLayer : -1;
}

BOOL CTMProjectData::SetCurrentLayer(int index)
{
    // A negative index means the current layer. The engine is set by name, so the name has to be
    // looked up first.
    const CString name = GetLayerName(index < 0 ? m_nCurrentLayer : index);
    m_nStatus = m_engine.TM_SetCurrentLayer(name);
    if (m_nStatus != 0)
        return FALSE;
    SetCurrentLayerIndex(index < 0 ? m_nCurrentLayer : index);
    return TRUE;
}

void CTMProjectData::SetCurrentLayerIndex(int index)
{
    int n = 0;
    m_nStatus = m_engine.TM_NumLayers(&n);
    // Brings the index into the existing layers: with 3 layers, 7 becomes 2 and -1 becomes 0. With
    // no layers it is 0.
    m_nCurrentLayer = std::clamp(index, 0, std::max(n - 1, 0));
}

void CTMProjectData::ResetLayers(int index)
{
    SetCurrentLayerIndex(index);
    m_setDtmLayers.clear();
    m_setNoDtmLayers.clear();
}

int CTMProjectData::GetNumLayers()
{
    int n = 0;
    m_nStatus = m_engine.TM_NumLayers(&n);
    return n;
}

CString CTMProjectData::GetLayerName(int index)
{
    // One byte more than the longest name, for the terminator. A failed call gives an empty
    // string, and a negative index means the current layer.
    char name[TM_LAYER_NAME_MAX + 1] = {};
    m_nStatus = m_engine.TM_GetLayerName(index < 0 ? m_nCurrentLayer : index, name);
    return m_nStatus == 0 ? CString(name) : CString();
}

BOOL CTMProjectData::RenameLayer(int index, const char* name)
{
    const std::string cut = std::string(name ? name : "").substr(0, TM_LAYER_NAME_MAX);
    m_nStatus = m_engine.TM_SetLayerName(index, cut.c_str());
    return m_nStatus == 0;
}

// The eleven engine values of a layer: d[2], v[9] (colour, second colour,
// value 5, linked, displayed, locked, value 9, value 10, value 11).
bool CTMProjectData::LayerInfoValues(int layer, double* d, int* v)
{
    // The caller's arrays must hold two doubles and nine ints. The order of v here is the one that
    // the index numbers in the layer methods below refer to.
    m_nStatus =
        m_engine.TM_GetLayerInfo(layer, &d[0], &d[1], &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8]);
    return m_nStatus == 0;
}

// The engine sets all values of a layer at once, so d and v must come from LayerInfoValues with
// just the wanted entries changed. Value 10, v[7], is sent as 0 whatever was read.
BOOL CTMProjectData::WriteLayerValues(int layer, const double* d, const int* v)
{
    m_nStatus = m_engine.TM_SetLayerInfo(d[0], d[1], layer, v[0], v[1], v[2], v[3], v[4], v[5], v[6], 0, v[8]);
    return m_nStatus == 0;
}

BOOL CTMProjectData::GetLayerState(int layer, int* colour, int* colour2, BOOL* displayed, BOOL* locked, BOOL* isolated,
                                   BOOL* current, BOOL* dtmValid)
{
    double d[2];
    int v[9];
    // The outputs below are filled just where their pointer is not null, so a caller can ask for
    // one value alone.
    if (!LayerInfoValues(layer, d, v))
        return FALSE;
    if (colour)
        *colour = v[0];
    if (colour2)
        *colour2 = v[1];
    if (displayed)
        *displayed = v[4] == 1;
    if (locked)
        *locked = v[5] == 1;
    if (isolated)
    {
        // The engine isolates one layer at a time and gives its number, so the layer must be that
        // one and isolation must be on.
        int on = 0, which = -1;
        m_nStatus = m_engine.TM_GetLayerIsolate(&on, &which);
        *isolated = m_nStatus == 0 && on == 1 && which == layer;
    }
    // Compared with the project's own index, not with the engine's current layer.
    if (current)
        *current = layer == m_nCurrentLayer;
    if (dtmValid)
    {
        int valid = 0;
        *dtmValid = m_engine.TM_CheckDtm(layer, &valid) == 0 && valid == 1;
    }
    return TRUE;
}

BOOL CTMProjectData::GetLayerInfo(sTMLayerInfo& info)
{
    // The caller sets info.layer beforehand; all the rest is filled in from there.
    if (!GetLayerState(info.layer, &info.colour, &info.colour2, &info.displayed, &info.locked, &info.isolated,
                       &info.current, &info.dtmValid))
        return FALSE;
    const CString name = GetLayerName(info.layer);
    CopyField(info.name, name.str());
    info.objects = 0;
    // The objects are counted by marking them, which uses the same engine selection as Mark and
    // Marked. A failed count leaves objects at 0 and the result TRUE.
    m_nStatus = m_engine.TM_SelectByLayer(name, TM_MASK_ALL, 0, 3, 0);
    int n = 0;
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SelectFlagCount(0, 0, &n);
    info.objects = n;
    return TRUE;
}

BOOL CTMProjectData::SetLayerInfo(const sTMLayerInfo& info)
{
    const std::string name = Field(info.name).substr(0, TM_LAYER_NAME_MAX);
    // The name goes first, and if the engine refuses it, none of the other properties are changed.
    m_nStatus = m_engine.TM_SetLayerName(info.layer, name.c_str());
    if (m_nStatus != 0)
        return FALSE;
    return SetLayerProperties(info.layer, info.colour, info.colour2, info.displayed, info.locked, info.isolated,
                              info.current);
}

BOOL CTMProjectData::SetLayerProperties(int layer, int colour, int colour2, BOOL displayed, BOOL locked, BOOL isolate,
                                        BOOL makeCurrent)
{
    double d[2];
    int v[9];
    // Read first so that the values this method does not take, such as the link flag in v[3], are
    // written back as they were.
    if (!LayerInfoValues(layer, d, v))
        return FALSE;
    v[0] = colour;
    v[1] = colour2;
    v[4] = displayed ? 1 : 0;
    v[5] = locked ? 1 : 0;
    if (!WriteLayerValues(layer, d, v))
        return FALSE;
    // FALSE does not lift an isolation, it just sets none; ClearLayerIsolate is the way to end
    // one.
    if (isolate)
        m_nStatus = m_engine.TM_SetLayerIsolate(1, layer);
    if (makeCurrent)
    {
        const CString name = GetLayerName(layer);
        m_nStatus = m_engine.TM_SetCurrentLayer(name);
        if (m_nStatus == 0)
            m_nStatus = m_engine.TM_GetLayerIndex(name, &m_nCurrentLayer);
    }
    return m_nStatus == 0;
}

int CTMProjectData::GetLayerColour(int layer)
{
    // Zeroed first, so a layer that cannot be read gives colour 0.
    sTMLayerInfo info{};
    info.layer = layer;
    GetLayerInfo(info);
    return info.colour;
}

BOOL CTMProjectData::SetLayerColours(int layer, int colour, int colour2)
{
    sTMLayerInfo info{};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return FALSE;
    info.colour = colour;
    // A second colour of -1 means the same as the first: 5 and -1 give 5 and 5.
    info.colour2 = colour2 == -1 ? colour : colour2;
    info.isolated = FALSE; // isolation is left as it is
    return SetLayerInfo(info);
}

BOOL CTMProjectData::SetLayerLocked(int layer, BOOL value)
{
    sTMLayerInfo info{};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return FALSE;
    info.locked = value;
    // Cleared because SetLayerInfo would otherwise isolate the layer again; an isolation that is
    // on stays on without that.
    info.isolated = FALSE;
    return SetLayerInfo(info);
}

BOOL CTMProjectData::SetLayerDisplayed(int layer, BOOL value)
{
    sTMLayerInfo info{};
    info.layer = layer;
    if (!GetLayerInfo(info))
        return FALSE;
    info.displayed = value;
    info.isolated = FALSE;
    return SetLayerInfo(info);
}

BOOL CTMProjectData::IsLayerLocked(int layer)
{
    double d[2];
    int v[9];
    // An unreadable layer counts as not locked; the sibling questions below answer FALSE in the
    // same way.
    return LayerInfoValues(layer, d, v) && v[5] == 1;
}

BOOL CTMProjectData::IsLayerLinked(int layer)
{
    double d[2];
    int v[9];
    return LayerInfoValues(layer, d, v) && v[3] == 1;
}

BOOL CTMProjectData::IsLayerMarked(int layer)
{
    double d[2];
    int v[9];
    return LayerInfoValues(layer, d, v) && v[7] == 1;
}

// A layer shows when it is displayed and no other layer is isolated. With layer 2 isolated, layer
// 3 is not visible even if its display flag is on.
BOOL CTMProjectData::IsLayerVisible(int layer)
{
    double d[2];
    int v[9];
    if (!LayerInfoValues(layer, d, v) || v[4] != 1)
        return FALSE;
    const int isolated = GetIsolatedLayer();
    return isolated == -1 || isolated == layer;
}

BOOL CTMProjectData::SetLayerLinked(int layer, BOOL value)
{
    double d[2];
    int v[9];
    if (!LayerInfoValues(layer, d, v))
        return FALSE;
    v[3] = value ? 1 : 0;
    if (!WriteLayerValues(layer, d, v))
        return FALSE;
    // Linking a layer also turns on the project's link setting, since one goes with the other
    // here. Unlinking leaves that setting on for the other layers, and its status does not affect
    // the result.
    if (value)
    {
        TMLinkSettings link;
        if (m_engine.TM_GetLinkSettings(&link) == 0)
        {
            link.ints[3] = 1; // the seventh value: three doubles come first
            m_engine.TM_SetLinkSettings(link);
        }
    }
    return TRUE;
}

// The result is -1 both when nothing is isolated and when the state cannot be read; m_nStatus
// tells them apart.
int CTMProjectData::GetIsolatedLayer()
{
    int on = 0, layer = -1;
    m_nStatus = m_engine.TM_GetLayerIsolate(&on, &layer);
    return m_nStatus == 0 && on == 1 ? layer : -1;
}

BOOL CTMProjectData::ClearLayerIsolate()
{
    m_nStatus = m_engine.TM_SetLayerIsolate(0, m_nCurrentLayer);
    return m_nStatus == 0;
}

BOOL CTMProjectData::DeleteLayer(const char* name, BOOL confirm)
{
    const int layer = FindLayer(name);
    return layer < 0 ? FALSE : DeleteLayer(layer, confirm);
}

BOOL CTMProjectData::DeleteLayer(int layer, BOOL confirm)
{
    // Fetched before anything is deleted, because the messages below still need it when the layer
    // is gone.
    const CString name = GetLayerName(layer);
    if (layer < 0 || layer >= GetNumLayers())
        return FALSE;
    if (confirm)
    {
        if (layer == 0)
            m_strMessage = "All objects on Layer 0 will be deleted\n(The layer itself can not be deleted)";
        else
            m_strMessage.Format("Layer %s will be deleted, inclusive all objects", name.GetString());
        // Cancelling gives TRUE with nothing deleted, so TRUE does not prove that the layer is
        // gone.
        if (AfxMessageBox(m_strMessage, MB_ICONWARNING | MB_OKCANCEL) == IDCANCEL)
            return TRUE;
    }
    // Objects of kinds 0 to 4 go first. Layer 0 is just emptied by this, as the step below is for
    // layers above 0.
    for (int kind = 0; kind <= 4; ++kind)
        m_engine.TM_DeleteObjectsOnLayer(kind, layer);
    if (layer > 0)
    {
        m_nStatus = m_engine.TM_DeleteLayer(layer);
        if (m_nStatus != 0)
        {
            if (confirm)
            {
                m_strMessage.Format("Could not delete layer %s", name.GetString());
                ShowMessage(MB_OK | MB_ICONWARNING);
            }
            return FALSE;
        }
        // The layers behind the deleted one move down by one. After deleting layer 3, a current
        // layer 5 becomes 4, a current layer 3 becomes 0, and 2 stays.
        if (m_nCurrentLayer >= layer)
            SetCurrentLayerIndex(m_nCurrentLayer == layer ? 0 : m_nCurrentLayer - 1);
    }
    return TRUE;
}

int CTMProjectData::FillLayerComboBox(std::vector<ListRow>& rows, BOOL withoutLayer0)
{
    rows.clear();
    // Each row carries its layer index, because without layer 0 the position in the list is one
    // less than the index.
    for (int i = withoutLayer0 ? 1 : 0; i < GetNumLayers(); ++i)
        rows.push_back({GetLayerName(i), i});
    return static_cast<int>(rows.size());
}

int CTMProjectData::FillLayerListBox(std::vector<ListRow>& rows, BOOL withoutLayer0)
{
    rows.clear();
    for (int i = withoutLayer0 ? 1 : 0; i < GetNumLayers(); ++i)
    {
        CString text = GetLayerName(i);
        int valid = 0;
        // The mark appears when the engine finds a valid terrain model for the layer; the link
        // flag of IsLayerLinked is not what is tested.
        if (m_engine.TM_CheckDtm(i, &valid) == 0 && valid == 1)
            text += " (linked)";
        rows.push_back({text, i});
    }
    return static_cast<int>(rows.size());
}

// The two vectors run in step: names[k] is the name of layer indices[k].
int CTMProjectData::GetLayerNames(std::vector<CString>& names, std::vector<int32_t>& indices, BOOL withoutLayer0)
{
    names.clear();
    indices.clear();
    for (int i = withoutLayer0 ? 1 : 0; i < GetNumLayers(); ++i)
    {
        names.push_back(GetLayerName(i));
        indices.push_back(i);
    }
    return static_cast<int>(names.size());
}

// Takes effect on the next layer that FindOrCreateLayer makes; layers that exist keep their
// colours.
void CTMProjectData::SetNewLayerColours(int colour, int colour2)
{
    m_nNewLayerColour = colour;
    m_nNewLayerColour2 = colour2;
}

void CTMProjectData::GetNewLayerColours(int* colour, int* colour2) const
{
    if (colour)
        *colour = m_nNewLayerColour;
    if (colour2)
        *colour2 = m_nNewLayerColour2;
}

// ---- records, selection and names ------------------------------------------------------------

CString CTMProjectData::GetRecordTypeName(int type)
{
    switch (type)
    {
    case TM_POINT: return "POINT";
    case TM_PLINE: return "PLINE";
    case TM_TEXT: return "TEXT";
    case TM_SET: return "SET";
    case TM_TABLE: return "TABLE";
    case TM_ATTRIBUTE: return "ATTRIBUTE";
    case TM_BLOCK: return "BLOCK";
    default: {
        CString text;
        text.Format("Undefined Type (%d)", type);
        return text;
    }
    }
}

// Kinds are not record types: both a line and a route are SET records, a line with one section and
// a route with more. GetLineInfo uses the same numbers for its lineType.
CString CTMProjectData::GetObjectKindName(int kind)
{
    switch (kind)
    {
    case 0: return "Point";
    case 1: return "Line";
    case 2: return "Route";
    default: {
        CString text;
        text.Format("Undefined Type (%d)", kind);
        return text;
    }
    }
}

// The engine answers 0 for a valid record, which is turned round here. m_nStatus is not touched.
BOOL CTMProjectData::IsValidRecord(int record)
{
    return m_engine.TM_ValidRec(record, 0) == 0;
}

BOOL CTMProjectData::IsValidPoint(int point)
{
    return m_engine.TM_ValidPoint(point) == 0;
}

CString CTMProjectData::GetRecordName(int record)
{
    char name[TM_RECORD_NAME_MAX + 1] = {};
    m_nStatus = m_engine.TM_GetRecName(record, sizeof name, name);
    return m_nStatus == 0 ? CString(name) : CString();
}

BOOL CTMProjectData::SetRecordName(int record, const char* text)
{
    CString name(text);
    // Trimmed before it is cut, so that leading blanks do not use up the room of the name.
    name.Trim();
    const std::string cut = name.str().substr(0, TM_RECORD_NAME_MAX);
    m_nStatus = m_engine.TM_PutRecName(record, static_cast<int>(cut.size()), cut.c_str());
    return m_nStatus == 0;
}

CString CTMProjectData::GetBlockName(const sTMRecInfo& info)
{
    if (info.type != TM_BLOCK)
        return CString();
    TMBlockInsert insert;
    m_nStatus = m_engine.TM_GetBlockInsert(info.record, &insert);
    return m_nStatus == 0 ? CString(insert.name) : CString();
}

// Fills info and, if given, the insertion point. A record of another type gives FALSE with
// m_nStatus 0, so the result and not the status decides.
BOOL CTMProjectData::GetBlockInsert(int record, sTMRecInfo& info, sTMPoint* point)
{
    m_nStatus = m_engine.TM_GetRecInfo(record, &info.type, &info.layer, &info.colour, &info.value5, &info.link,
                                       &info.value7, &info.value8, &info.status, &info.count);
    if (m_nStatus != 0 || info.type != TM_BLOCK)
        return FALSE;
    TMBlockInsert insert;
    m_nStatus = m_engine.TM_GetBlockInsert(record, &insert);
    if (m_nStatus != 0)
        return FALSE;
    info.record = record;
    CopyField(info.name, Field(insert.name).substr(0, TM_RECORD_NAME_MAX));
    if (point)
    {
        *point = sTMPoint{};
        point->record = record;
        point->easting = insert.values[0];
        point->northing = insert.values[1];
        point->height = insert.values[2];
    }
    return TRUE;
}

BOOL CTMProjectData::WriteBlockInsert(sTMRecInfo& info, BOOL isNew, const sTMPoint* point)
{
    if (info.type != TM_BLOCK)
        return FALSE;
    TMBlockInsert insert;
    // An existing insert is read first, so its scales stay, and without a point its position too.
    // A new one starts with both scales at 1.
    if (!isNew)
    {
        m_nStatus = m_engine.TM_GetBlockInsert(info.record, &insert);
        if (m_nStatus != 0)
            return FALSE;
    }
    else
        insert.values[3] = insert.values[4] = 1.0;
    CopyField(insert.name, Field(info.name).substr(0, TM_BLOCK_NAME_MAX));
    insert.scaled = 1;
    if (point)
    {
        insert.values[0] = point->easting;
        insert.values[1] = point->northing;
        insert.values[2] = point->height;
    }
    // Layer and colour are passed just for a new insert; changing an existing one leaves them
    // alone. The new record number is put into info.
    if (isNew)
    {
        int record = 0;
        m_nStatus = m_engine.TM_NewBlockInsert(insert, Layer(info.layer), info.colour, m_nView, &record);
        if (m_nStatus == 0)
            info.record = record;
    }
    else
        m_nStatus = m_engine.TM_ModifyBlockInsert(info.record, insert);
    return m_nStatus == 0;
}

BOOL CTMProjectData::GetTextRecord(int record, sTMPoint& point)
{
    sTMRecInfo info{};
    if (!GetRecInfo(record, info) || info.type != TM_TEXT)
        return FALSE;
    TMTextSettings settings;
    std::vector<char> text(4096);
    // The text is read into a buffer and dropped, as the position in the settings is what is
    // wanted. The length asked for is held to the buffer's 4096 bytes.
    m_nStatus = m_engine.TM_GetTextRec(record, std::min(info.count + 2, 4096), &settings, text.data());
    if (m_nStatus != 0)
        return FALSE;
    point = sTMPoint{};
    point.record = record;
    point.easting = settings.reals[0];
    point.northing = settings.reals[1];
    point.height = settings.reals[2];
    return TRUE;
}

// Marks the records of one layer whose types are in mask, and returns their number, or 0 on
// failure. In the masks used here 2 stands for points, 8 for PLINE and 32 for SET.
int CTMProjectData::Mark(const char* layerName, int mask)
{
    int n = 0;
    m_nStatus = m_engine.TM_SelectByLayer(layerName, mask, 0, 3, 0);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SelectFlagCount(0, 0, &n);
    return m_nStatus == 0 ? n : 0;
}

std::vector<int32_t> CTMProjectData::Marked()
{
    std::vector<int32_t> records;
    int record = 0;
    // Each search starts one past the last hit, so the records come in rising order, until the
    // engine gives a status other than 0. The list is complete before a caller works through it,
    // so later calls may change the marks.
    for (int start = 1; m_engine.TM_Search4SelectRec(0, 0, start, 1, &record) == 0; start = record + 1)
        records.push_back(record);
    return records;
}

int CTMProjectData::SelectRecords(const char* layerName, int kind, int32_t** records)
{
    const int mask = kind == 0 ? 2 : kind == 1 || kind == 2 ? 8 : kind == 3 ? 32 : TM_MASK_ALL;
    *records = nullptr;
    m_nStatus = m_engine.TM_SelectByLayer(layerName, mask, 0, 3, 0);
    // Narrows the marks from the layer to the current view.
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SelectByView(m_nView, mask, 0, 0, 0);
    int n = 0;
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SelectFlagCount(0, 0, &n);
    if (m_nStatus != 0 || n <= 0)
        return 0;
    const std::vector<int32_t> marked = Marked();
    // The array is sized by the list itself, not by the engine's count, so that size and result
    // agree. The caller frees it with delete[].
    n = static_cast<int>(marked.size());
    *records = new int32_t[static_cast<size_t>(n)];
    std::copy(marked.begin(), marked.end(), *records);
    return n;
}

int CTMProjectData::CountRecords(const char* layerName, int kind)
{
    static constexpr int kMasks[] = {2, 8, 8, 32, 16, 256};
    // Kinds 0 to 5 pick a mask from the table, so 1 and 2 both count PLINE records; any other kind
    // counts everything on the layer. The current view is not looked at, unlike in SelectRecords.
    return Mark(layerName, kind >= 0 && kind <= 5 ? kMasks[kind] : TM_MASK_ALL);
}

int CTMProjectData::CountPoints(const char* layerName, BOOL allPoints, BOOL visibleOnly)
{
    if (layerName && visibleOnly && !IsLayerVisible(FindLayer(layerName)))
        return 0;
    if (layerName)
        Mark(layerName, 2);
    else
        m_nStatus = m_engine.TM_SelectByType(TM_POINT, 0, 3, 0);
    int count = 0;
    for (int32_t record : Marked())
    {
        sTMPointAttr attr{};
        // Without allPoints just free points count: those whose setrec is 0 or whose attributes
        // cannot be read. StoreBatches writes the set's record number there for its members.
        if (allPoints || !ReadPointAttributes(record, attr) || attr.setrec == 0)
            ++count;
    }
    return count;
}

int CTMProjectData::CountSets(const char* layerName, BOOL visibleOnly, bool lines)
{
    // A hidden layer counts as 0 without a search. A null layer name means the whole project, and
    // visibility is then not looked at.
    if (layerName && visibleOnly && !IsLayerVisible(FindLayer(layerName)))
        return 0;
    if (layerName)
        Mark(layerName, 32);
    else
        m_nStatus = m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    int count = 0;
    for (int32_t record : Marked())
    {
        sTMRecInfo info{};
        int sections = 0;
        GetSegmentCount(record, info, &sections);
        // One section makes a line and more make a route; a set with fewer than one is in neither
        // count.
        if (lines ? sections == 1 : sections > 1)
            ++count;
    }
    return count;
}

int CTMProjectData::CountLines(const char* layerName, BOOL visibleOnly)
{
    return CountSets(layerName, visibleOnly, true);
}

int CTMProjectData::CountRoutes(const char* layerName, BOOL visibleOnly)
{
    return CountSets(layerName, visibleOnly, false);
}

int CTMProjectData::FindLineByName(const char* name, const char* layerName)
{
    if (layerName)
        Mark(layerName, 32);
    else
        m_nStatus = m_engine.TM_SelectByType(TM_SET, 0, 3, 0);
    for (int32_t record : Marked())
    {
        sTMRecInfo info{};
        int sections = 0;
        GetSegmentCount(record, info, &sections);
        // Case matters here, unlike for layer names. Routes are passed over even if their name
        // fits, and the first match by record number wins.
        if (sections == 1 && name && std::strcmp(info.name, name) == 0)
            return record;
    }
    return -1;
}

// ---- making records -----------------------------------------------------------------------------

BOOL CTMProjectData::NewPoint(double x, double y, double z, const char* name, double radius, BOOL withCircle, int layer)
{
    int number = 0, record = 0;
    m_nStatus = m_engine.TM_NewPtRec(x, y, z, Layer(layer), m_nView, 0, &number, &record);
    if (m_nStatus != 0)
        return FALSE;
    if (name && *name)
        SetRecordName(record, name);
    // The circle is a PLINE record of its own. If making it fails, the result is FALSE although
    // the point has been stored.
    if (withCircle && radius > 0)
    {
        int circle = 0;
        m_nStatus = m_engine.TM_CreatePlineCircle(x, y, radius, m_nView, Layer(layer), &circle);
    }
    return m_nStatus == 0;
}

int CTMProjectData::NewPointRecord(sTMRecInfo& info, const sTMPoint& point)
{
    // Settled before UpdateRecord, which writes info.layer into the record. The caller's info then
    // shows the layer used.
    if (info.layer < 0)
        info.layer = m_nCurrentLayer;
    int number = 0, record = 0;
    m_nStatus =
        m_engine.TM_NewPtRec(point.easting, point.northing, point.height, info.layer, m_nView, 0, &number, &record);
    if (m_nStatus != 0)
        return -1;
    if (info.name[0])
        SetRecordName(record, info.name);
    UpdateRecord(record, info);
    // The attributes are written last and their result is not looked at, so a project without
    // attribute definitions still gets its point.
    WritePointAttributes(record, point.attr);
    return record;
}

// With search, a point of the same name on that layer and in the current view is overwritten
// instead of a second one being made. Case is ignored, and an update returns the record it found.
int CTMProjectData::FindOrNewPoint(sTMRecInfo& info, const sTMPoint& point, BOOL search)
{
    if (search)
    {
        const CString layerName = GetLayerName(Layer(info.layer));
        Mark(layerName, 2);
        m_nStatus = m_engine.TM_SelectByView(m_nView, 2, 0, 0, 0);
        for (int32_t record : Marked())
            if (GetRecordName(record).CompareNoCase(info.name) == 0)
            {
                UpdatePointRecord(record, info, point);
                return record;
            }
    }
    return NewPointRecord(info, point);
}

BOOL CTMProjectData::NewCircle(double x, double y, double radius, int layer)
{
    // Refused without an engine call, so m_nStatus still holds the result of an earlier one.
    if (radius <= 0)
        return FALSE;
    int record = 0;
    m_nStatus = m_engine.TM_CreatePlineCircle(x, y, radius, m_nView, Layer(layer), &record);
    return m_nStatus == 0;
}

BOOL CTMProjectData::NewLine(double x1, double y1, double x2, double y2, const char* name, int layer)
{
    const double xy[4] = {x1, y1, x2, y2};
    return NewPline(xy, 2, name, layer) > 0;
}

// xy holds count pairs, easting before northing, so 2 * count doubles. The result is the new
// record or -1.
int CTMProjectData::NewPline(const double* xy, int count, const char* name, int layer)
{
    int record = 0;
    m_nStatus = m_engine.TM_NewPlineRec(Layer(layer), m_nView, count, xy, &record);
    if (m_nStatus != 0)
        return -1;
    if (name && *name)
        SetRecordName(record, name);
    return record;
}

int CTMProjectData::NewLineRecord(sTMRecInfo& info, const sTMSegment& segment)
{
    const double xy[4] = {segment.startEasting, segment.startNorthing, segment.endEasting, segment.endNorthing};
    int record = 0;
    m_nStatus = m_engine.TM_NewPlineRec(Layer(info.layer), m_nView, 2, xy, &record);
    if (m_nStatus != 0)
        return -1;
    if (info.layer < 0)
        info.layer = m_nCurrentLayer;
    UpdateRecord(record, info);
    return record;
}

// Stores points ten at a time. With set 0 and flag 1 the first batch makes a
// new SET (its record in *made); with a set every point is added to it.
int CTMProjectData::StoreBatches(const double* x, const double* y, const double* z, int count, int layer, int flag,
                                 int32_t* numbers, int32_t* records, int set, int* made)
{
    int stored = 0;
    int first = 0;
    // For a set the first free number is fetched once and the names run on from it: from 100, 25
    // points take 100 to 109, 110 to 119 and 120 to 124. Single points ask again for each batch.
    if (flag)
        m_nStatus = m_engine.TM_FirstAvailablePt(&first);
    for (int done = 0; done < count;)
    {
        const int k = std::min(10, count - done);
        if (!flag)
            m_nStatus = m_engine.TM_FirstAvailablePt(&first);
        if (m_nStatus != 0)
            return -1;
        char names[10][17] = {};
        char texts[10][81] = {};
        for (int i = 0; i < k; ++i)
            std::snprintf(names[i], sizeof names[i], "%d", first + (flag ? done : 0) + i);
        int batchNumbers[10] = {}, batchRecords[10] = {};
        int got = 0;
        m_nStatus = m_engine.TM_PutPtArray(x + done, y + done, z + done, names, k, layer, m_nView, 0, 0, flag, 1, 0,
                                           texts, &got, batchNumbers, batchRecords);
        if (m_nStatus != 0)
            return -1;
        if (numbers && records)
            for (int i = 0; i < got && i < 10; ++i)
            {
                numbers[i] = batchNumbers[i];
                records[i] = batchRecords[i];
            }
        if (flag)
        {
            // A set must not lack some of its points, so a short batch is an error here. For
            // single points it just ends the loop, and the smaller number is returned.
            if (got < k)
            {
                m_nStatus = TM_ERR_STORE;
                return -1;
            }
            // The engine fills in set, so from the second batch on the points are added to the set
            // just made.
            if (set <= 0)
            {
                m_nStatus = m_engine.TM_NewSetRec(layer, m_nView, k, batchNumbers, &set);
                if (made)
                    *made = set;
            }
            else
                for (int i = 0; i < k && m_nStatus == 0; ++i)
                    m_nStatus = m_engine.TM_SetAddPt(0, set, 100000, batchNumbers[i]);
            if (m_nStatus != 0)
                return -1;
            // Each member notes the record of its set, by which CountPoints tells it from a free
            // point. The other attributes start at 0.
            if (m_bAttribDefs)
                for (int i = 0; i < k; ++i)
                {
                    sTMPointAttr attr{};
                    attr.setrec = set;
                    WritePointAttributes(batchRecords[i], attr);
                }
        }
        stored += got;
        done += k;
        if (got < k)
            break;
    }
    return stored;
}

int CTMProjectData::NewPoints(const double* x, const double* y, const double* z, int count, int32_t* numbers,
                              int32_t* records, int layer)
{
    return StoreBatches(x, y, z, count, Layer(layer), 0, numbers, records, 0, nullptr);
}

int CTMProjectData::NewSet(const double* x, const double* y, const double* z, int count, const char* name, int layer,
                           int colour)
{
    layer = Layer(layer);
    int saved = 0, saved2 = 0;
    // The set gets its colour by recolouring the layer while the points are stored. This asks for
    // the layer's two colours to put back later; a colour of -1 leaves the layer alone.
    const bool recolour =
        colour != -1 && GetLayerState(layer, &saved, &saved2, nullptr, nullptr, nullptr, nullptr, nullptr);
    double d[2];
    int v[9];
    if (recolour && LayerInfoValues(layer, d, v))
    {
        v[0] = v[1] = colour;
        WriteLayerValues(layer, d, v);
    }
    int set = 0;
    const int stored = count > 0 ? StoreBatches(x, y, z, count, layer, 1, nullptr, nullptr, 0, &set) : -1;
    // Kept aside because putting the layer's colours back stores new values in m_nStatus.
    const int status = count > 0 ? m_nStatus : TM_ERR_ARGUMENT;
    // Runs after a failed store as well, so the layer does not stay in the borrowed colour.
    if (recolour && LayerInfoValues(layer, d, v))
    {
        v[0] = saved;
        v[1] = saved2;
        WriteLayerValues(layer, d, v);
    }
    m_nStatus = status;
    if (stored < 0 || status != 0)
        return -1;
    if (name && *name)
        SetRecordName(set, name);
    return set;
}

int CTMProjectData::NewSetRecord(sTMRecInfo& info, const sTMSegment& segment)
{
    const double x[2] = {segment.startEasting, segment.endEasting};
    const double y[2] = {segment.startNorthing, segment.endNorthing};
    const double z[2] = {segment.startHeight, segment.endHeight};
    const int set = NewSet(x, y, z, 2, info.name, info.layer, info.colour);
    if (set < 0)
        return -1;
    m_nStatus = m_engine.TM_SetRecInfo(set, 1, info.colour);
    info.record = set;
    sTMPoint point{};
    // Points of a set count from 1. Each is read before it is written, so that its position stays
    // while the attributes change. Radius and both values belong to the start point, where
    // GetSetSegment looks for them; the end gets just its KP.
    if (GetSetPoint(set, point, 1))
    {
        point.attr.kp = segment.startKP;
        point.attr.radius1 = segment.radius;
        point.attr.attr1 = segment.attr1;
        point.attr.attr2 = segment.attr2;
        PutSetPoint(set, point, 1);
    }
    if (GetSetPoint(set, point, 2))
    {
        point.attr.kp = segment.endKP;
        PutSetPoint(set, point, 2);
    }
    return m_nStatus == 0 ? set : -1;
}

int CTMProjectData::AddPointsToSet(int set, const double* x, const double* y, const double* z, int count)
{
    // StoreBatches writes this when it makes a new set, so it starts as the given one. A set of 0
    // or less therefore gives back the record of the new set.
    int made = set;
    const int stored = StoreBatches(x, y, z, count, m_nCurrentLayer, 1, nullptr, nullptr, set, &made);
    return stored < 0 ? -1 : made;
}

int CTMProjectData::AppendSetPoint(int set, const sTMRecInfo& source, sTMSegment& segment)
{
    const int count = GetPointCount(set);
    // Too few points give 0, while a failure further down gives -1, so a caller can tell them
    // apart.
    if (count < 2)
        return 0;
    segment.index = count + 1;
    sTMRecInfo info{};
    info.layer = source.layer;
    info.colour = source.colour;
    // The new point is made at 0, 0, 0 with its KP and its set filled in.
    sTMPoint point{};
    point.attr.setrec = set;
    point.attr.kp = segment.endKP;
    const int record = NewPointRecord(info, point);
    int number = 0;
    // Sets list points by number, not by record, so the new record has to be translated before it
    // can be added.
    if (record < 0 || (m_nStatus = m_engine.TM_PtRec2PtNum(record, &number)) != 0)
        return -1;
    m_nStatus = m_engine.TM_SetAddPt(0, set, count + 1, number);
    return m_nStatus == 0 ? set : -1;
}

// points holds point numbers as the engine gives them out, not record numbers.
BOOL CTMProjectData::NewSetOfPoints(const int32_t* points, int count, const char* name, int layer)
{
    if (count < 1)
        return FALSE;
    int record = 0;
    m_nStatus = m_engine.TM_NewSetRec(Layer(layer), m_nView, count, points, &record);
    if (m_nStatus == 0 && name && *name)
        SetRecordName(record, name);
    return m_nStatus == 0;
}

BOOL CTMProjectData::NewText(double x, double y, double z, const char* text, int layer)
{
    if (!text || !*text)
        return FALSE;
    TMTextSettings settings;
    settings.ints[0] = 2;
    settings.ints[3] = 2;
    const double reals[7] = {x, y, z, 3.0, 0.0, 1.0, 0.0};
    std::copy(reals, reals + 7, settings.reals);
    int record = 0;
    // Longer text is cut to TM_TEXT_MAX characters, and empty text is refused above.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(text), TM_TEXT_MAX));
    m_nStatus = m_engine.TM_NewTextRec(settings, Layer(layer), 15, m_nView, length, text, &record);
    return m_nStatus == 0;
}

int CTMProjectData::NewSetFromPoints(const double* xyz, int count, const char* name, int layer, int colour)
{
    if (!xyz || count < 1)
        return -1;
    std::vector<double> x(static_cast<size_t>(count)), y(x.size()), z(x.size());
    // Point i takes the three values from 3 * i on, so point 2 uses 6, 7 and 8. NewSet wants the
    // coordinates in three arrays.
    for (size_t i = 0; i < x.size(); ++i)
    {
        x[i] = xyz[3 * i];
        y[i] = xyz[3 * i + 1];
        z[i] = xyz[3 * i + 2];
    }
    return NewSet(x.data(), y.data(), z.data(), count, name, layer, colour);
}

int CTMProjectData::PutPointLabel(int point)
{
    m_nStatus = m_engine.TM_PutPtLabel(point, 0.1, 0.0, 0.0, 0.0, 0.0, 0, 0, 1, 107, 0, 0);
    return m_nStatus;
}

// ---- attributes -----------------------------------------------------------------------------------

std::string CTMProjectData::GetAttribDefsFile()
{
    // The installation folder (share/rux of an installation), then share/rux
    // beside the program, where the build puts it.
    const std::string installed = Rux::platform::GetInstallationFolder() + "/Varnoskel.adf";
    std::error_code ec;
    if (std::filesystem::is_regular_file(installed, ec))
        return installed;
    const std::string exe = Rux::platform::GetExecutablePath();
    if (!exe.empty())
    {
        const std::filesystem::path built = std::filesystem::path(exe).parent_path() / "share/rux/Varnoskel.adf";
        if (std::filesystem::is_regular_file(built, ec))
            return built.string();
    }
    // With neither file there, the first path is returned all the same, so that the caller's
    // message can name a place.
    return installed;
}

void CTMProjectData::LoadAttribDefs(BOOL load)
{
    // Off until the end, so each early return leaves the project open without attributes.
    m_bAttribDefs = FALSE;
    if (!load)
        return;
    const std::string file = GetAttribDefsFile();
    std::error_code ec;
    if (const Rux::FileKind kind = Rux::KindOfFile(file);
        kind != Rux::FileKind::Regular && kind != Rux::FileKind::Missing)
    {
        // There, but no file to read: told as what it is, not as missing.
        m_strMessage.Format("Could not read the attribute definition file: %s",
                            Rux::FileOpenError{0, kind}.Text(file).c_str());
        ShowMessage(MB_OK);
        return;
    }
    if (!std::filesystem::is_regular_file(file, ec))
    {
        m_strMessage.Format("Could not find attribute definition file %s\nThis file should be located in the Dorvu "
                            "program folder",
                            file.c_str());
        ShowMessage(MB_OK);
        return;
    }
    m_nStatus = m_engine.TM_LoadAttribDefFile(file.c_str());
    int n = 0;
    m_engine.TM_GetNumAttribDefs(&n);
    // Cleared before the search, so a definition missing from this file does not keep the index
    // from an earlier one.
    m_nAttribPoint = m_nAttribLine = m_nAttribPointTML = m_nAttribLineTML = m_nAttribComments = m_nAttribHyperLink = -1;
    const std::pair<const char*, int32_t*> names[] = {
        {"Point", &m_nAttribPoint},     {"Line", &m_nAttribLine},         {"PointTML", &m_nAttribPointTML},
        {"LineTML", &m_nAttribLineTML}, {"Comments", &m_nAttribComments}, {"HyperLink", &m_nAttribHyperLink}};
    for (int i = 0; i < n; ++i)
    {
        char name[64] = {};
        m_engine.TM_AttribIndexName(i, name);
        for (const auto& [wanted, index] : names)
            if (std::strcmp(name, wanted) == 0)
                *index = i;
    }
    // One complete pair is enough, so TRUE does not mean that a certain index is set. The reading
    // and writing methods therefore test their own index for being negative.
    m_bAttribDefs = (m_nAttribPoint >= 0 && m_nAttribLine >= 0) || (m_nAttribPointTML >= 0 && m_nAttribLineTML >= 0) ||
                    (m_nAttribComments >= 0 && m_nAttribHyperLink >= 0);
    // A definitions file that did not load leaves the project open without them.
    m_nStatus = 0;
}

BOOL CTMProjectData::HasAttribute(int definition, int record)
{
    int found = 0;
    // A missing definition has index -1 and ends here without an engine call. Callers can so ask
    // for any definition without checking it first.
    return definition >= 0 && m_engine.TM_RecHasAttribute(definition, record, &found) == 0 && found == 1;
}

BOOL CTMProjectData::ReadPointAttributes(int record, sTMPointAttr& attr)
{
    // Cleared first, so a point without attributes gives zeros together with FALSE.
    attr = sTMPointAttr{};
    if (!m_bAttribDefs)
        return FALSE;
    if (HasAttribute(m_nAttribPointTML, record))
    {
        const int d = m_nAttribPointTML;
        m_nStatus = m_engine.TM_GetDblAttrib(d, "kp", record, 1, &attr.kp);
        // The results are added up, so one test covers all six calls. A value other than 0 in
        // m_nStatus is then a sum and need not be a single engine code.
        m_nStatus += m_engine.TM_GetDblAttrib(d, "radius1", record, 1, &attr.radius1);
        m_nStatus += m_engine.TM_GetDblAttrib(d, "radius2", record, 1, &attr.radius2);
        m_nStatus += m_engine.TM_GetIntAttrib(d, "setrec", record, 1, &attr.setrec);
        m_nStatus += m_engine.TM_GetDblAttrib(d, "attr1", record, 1, &attr.attr1);
        m_nStatus += m_engine.TM_GetDblAttrib(d, "attr2", record, 1, &attr.attr2);
        return m_nStatus == 0;
    }
    if (HasAttribute(m_nAttribPoint, record))
    {
        // The engine's bytes are laid over the struct as they are, so its members must keep their
        // order and size. Five doubles and a 32-bit number take 44 bytes, 48 with alignment.
        unsigned char block[48] = {};
        m_nStatus = m_engine.TM_GetAttribBuffer(m_nAttribPoint, record, 1, sizeof block, block);
        std::memcpy(&attr, block, sizeof block);
        return m_nStatus == 0;
    }
    return FALSE;
}

BOOL CTMProjectData::WritePointAttributes(int record, const sTMPointAttr& attr)
{
    // Writing goes through "PointTML" alone. With a file that defines just "Point", attributes can
    // be read but not written.
    if (!m_bAttribDefs || m_nAttribPointTML < 0)
        return FALSE;
    const int d = m_nAttribPointTML;
    m_nStatus = m_engine.TM_PutDblAttrib(d, "kp", record, 1, attr.kp);
    m_nStatus += m_engine.TM_PutDblAttrib(d, "radius1", record, 1, attr.radius1);
    m_nStatus += m_engine.TM_PutDblAttrib(d, "radius2", record, 1, attr.radius2);
    m_nStatus += m_engine.TM_PutIntAttrib(d, "setrec", record, 1, attr.setrec);
    m_nStatus += m_engine.TM_PutDblAttrib(d, "attr1", record, 1, attr.attr1);
    m_nStatus += m_engine.TM_PutDblAttrib(d, "attr2", record, 1, attr.attr2);
    return m_nStatus == 0;
}

BOOL CTMProjectData::ReadLineAttributes(int record, sTMLineAttr& attr)
{
    attr = sTMLineAttr{};
    if (!m_bAttribDefs)
        return FALSE;
    BOOL read = FALSE;
    if (HasAttribute(m_nAttribLineTML, record))
    {
        m_nStatus = m_engine.TM_GetDblAttrib(m_nAttribLineTML, "kpscalefactor", record, 1, &attr.kpscalefactor);
        m_nStatus += m_engine.TM_GetIntAttrib(m_nAttribLineTML, "radiuspoints", record, 1, &attr.radiuspoints);
        read = m_nStatus == 0;
    }
    else if (HasAttribute(m_nAttribLine, record))
    {
        unsigned char block[24] = {};
        m_nStatus = m_engine.TM_GetAttribBuffer(m_nAttribLine, record, 1, sizeof block, block);
        std::memcpy(&attr, block, sizeof block);
        read = m_nStatus == 0;
    }
    const double k = attr.kpscalefactor;
    // Tells whether the factor really changes a length: 0.5 sets it, while 1, -1 and 0 do not. It
    // is worked out after a failed read too, where the factor is 0.
    attr.scaled = k != 0 && std::fabs(std::fabs(k) - 1.0) > 1e-6 ? 1 : 0;
    return read;
}

BOOL CTMProjectData::WriteLineAttributes(int record, const sTMLineAttr& attr)
{
    if (!m_bAttribDefs || m_nAttribLineTML < 0)
        return FALSE;
    m_nStatus = m_engine.TM_PutDblAttrib(m_nAttribLineTML, "kpscalefactor", record, 1, attr.kpscalefactor);
    m_nStatus += m_engine.TM_PutIntAttrib(m_nAttribLineTML, "radiuspoints", record, 1, attr.radiuspoints);
    return m_nStatus == 0;
}

BOOL CTMProjectData::ReadLinkAttributes(int record, sTMLinkAttr& attr)
{
    attr = sTMLinkAttr{};
    if (!m_bAttribDefs)
        return FALSE;
    // Set to 0 first because a record may have neither attribute. That is no error: the texts stay
    // empty and the result is TRUE.
    m_nStatus = 0;
    if (HasAttribute(m_nAttribHyperLink, record))
        m_nStatus += m_engine.TM_GetStringAttrib(m_nAttribHyperLink, "hyperlink", record, 1, 256, attr.hyperlink);
    if (HasAttribute(m_nAttribComments, record))
        m_nStatus += m_engine.TM_GetStringAttrib(m_nAttribComments, "comment1", record, 1, 256, attr.comment);
    return m_nStatus == 0;
}

BOOL CTMProjectData::WriteLinkAttributes(int record, const sTMLinkAttr& attr)
{
    if (!m_bAttribDefs || (m_nAttribHyperLink < 0 && m_nAttribComments < 0))
        return FALSE;
    m_nStatus = 0;
    const std::pair<int, std::pair<const char*, const char*>> items[] = {
        {m_nAttribHyperLink, {"hyperlink", attr.hyperlink}}, {m_nAttribComments, {"comment1", attr.comment}}};
    for (const auto& [definition, value] : items)
    {
        if (definition < 0)
            continue;
        // The field may fill all its 256 bytes without a terminator, so its length is given.
        const std::string text = Field(value.second, 256);
        // An empty text clears an attribute the record has; none is made for it.
        if (!text.empty() || HasAttribute(definition, record))
            m_nStatus += m_engine.TM_PutStringAttrib(definition, value.first, record, 1, 256, text.c_str());
    }
    return m_nStatus == 0;
}

std::vector<double> CTMProjectData::MemberKps(int set)
{
    std::vector<double> kps;
    const int n = GetPointCount(set);
    for (int k = 1; k <= n; ++k)
    {
        sTMPoint p{};
        // An unreadable point gets a very low value instead of being left out, so kps[k - 1] still
        // belongs to point k.
        kps.push_back(GetSetPoint(set, p, k) ? p.attr.kp : -1e300);
    }
    return kps;
}

// ---- records, points and segments --------------------------------------------------------------------

BOOL CTMProjectData::GetRecInfo(int record, sTMRecInfo& info)
{
    m_nStatus = m_engine.TM_GetRecInfo(record, &info.type, &info.layer, &info.colour, &info.value5, &info.link,
                                       &info.value7, &info.value8, &info.status, &info.count);
    if (m_nStatus != 0)
        return FALSE;
    info.record = record;
    info.name[0] = '\0';
    // What counts as the name depends on the type: the text itself for a TEXT, the block's name
    // for a BLOCK, and the record name for the rest.
    if (info.type == TM_TEXT)
    {
        TMTextSettings settings;
        std::vector<char> text(4096);
        // Held between 1 and the size of the buffer, whatever count the record reports.
        m_nStatus = m_engine.TM_GetTextRec(record, std::clamp(info.count + 2, 1, 4096), &settings, text.data());
        CopyField(info.name, std::string(text.data()).substr(0, TM_RECORD_NAME_MAX));
    }
    else if (info.type == TM_BLOCK)
    {
        TMBlockInsert insert;
        m_nStatus = m_engine.TM_GetBlockInsert(record, &insert);
        CopyField(info.name, Field(insert.name).substr(0, TM_RECORD_NAME_MAX));
    }
    else if (m_engine.TM_GetRecName(record, sizeof info.name, info.name) != 0)
        info.name[0] = '\0';
    // Without definitions both texts are left as the caller had them, so info should be passed in
    // zeroed.
    if (m_bAttribDefs)
    {
        info.hyperlink[0] = info.comment[0] = '\0';
        if (HasAttribute(m_nAttribHyperLink, record))
            m_nStatus = m_engine.TM_GetStringAttrib(m_nAttribHyperLink, "hyperlink", record, 1, 256, info.hyperlink);
        if (HasAttribute(m_nAttribComments, record))
            m_nStatus += m_engine.TM_GetStringAttrib(m_nAttribComments, "comment1", record, 1, 256, info.comment);
    }
    return m_nStatus == 0;
}

BOOL CTMProjectData::UpdateRecord(int record, const sTMRecInfo& info)
{
    if (info.type == TM_TEXT)
    {
        TMTextSettings settings;
        // Fetches the settings alone, with null for the text, so that the changed text keeps its
        // position and look.
        m_nStatus = m_engine.TM_GetTextRec(record, 1, &settings, nullptr);
        if (m_nStatus == 0)
            m_nStatus = m_engine.TM_ModifyTextRec(record, settings, std::min<int>(info.count, TM_RECORD_NAME_MAX),
                                                  Field(info.name).c_str());
    }
    else
        SetRecordName(record, Field(info.name).c_str());
    // Colour, layer and the status bit 0x80 go in one by one, and the first failure stops the
    // rest.
    m_nStatus = m_engine.TM_SetRecInfo(record, 1, info.colour);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SetRecInfo(record, 1024, info.layer);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_SetRecInfo(record, 128, info.status & 0x80);
    // As in WriteLinkAttributes, an empty text is written just where the record already has that
    // attribute, to clear it.
    if (m_bAttribDefs && (m_nAttribComments != -1 || m_nAttribHyperLink != -1))
    {
        const std::pair<int, std::pair<const char*, std::string>> items[] = {
            {m_nAttribHyperLink, {"hyperlink", Field(info.hyperlink)}},
            {m_nAttribComments, {"comment1", Field(info.comment)}}};
        for (const auto& [definition, value] : items)
            if (definition >= 0 && (!value.second.empty() || HasAttribute(definition, record)))
                m_nStatus += m_engine.TM_PutStringAttrib(definition, value.first, record, 1, 256, value.second.c_str());
    }
    return m_nStatus == 0;
}

BOOL CTMProjectData::DeleteRecord(int record)
{
    m_nStatus = m_engine.TM_DeleteRecs(record);
    return m_nStatus == 0;
}

int CTMProjectData::CopyRecord(int record)
{
    int copy = 0;
    m_nStatus = m_engine.TM_CopyRec(record, &copy);
    return m_nStatus == 0 ? copy : -1;
}

BOOL CTMProjectData::ReversePline(int record)
{
    sTMRecInfo info{};
    // A PLINE of fewer than two vertices has nothing to turn round and counts as done.
    if (!GetRecInfo(record, info))
        return FALSE;
    if (info.count > 1)
        m_nStatus = m_engine.TM_PlineReverse(record, 1, info.count);
    return m_nStatus == 0;
}

int CTMProjectData::GetPointCount(int record)
{
    sTMRecInfo info{};
    // For a SET this includes the radius points, and for a PLINE it is the number of vertices.
    // Callers reject the -1 of an unreadable record by their range checks.
    return GetRecInfo(record, info) ? info.count : -1;
}

int CTMProjectData::GetSegmentCount(int record, sTMRecInfo& info, int* count)
{
    int n = 0;
    if (GetRecInfo(record, info))
    {
        if (info.type == TM_SET)
        {
            // The attribute read may fail on a set that has none. The status is put back, because
            // callers use m_nStatus to see whether the record itself was read.
            const int status = m_nStatus;
            sTMLineAttr attr{};
            // Radius points are members but no ends of a section: 5 points, one of them a radius
            // point, make 5 - 1 - 1 = 3 sections.
            n = info.count - (ReadLineAttributes(record, attr) ? attr.radiuspoints : 0) - 1;
            m_nStatus = status;
        }
        else if (info.type == TM_PLINE)
            n = info.count - 1;
    }
    if (count)
        *count = n;
    return n;
}

BOOL CTMProjectData::GetPoint(int record, sTMPoint& point)
{
    int number = 0;
    // Coordinates are kept under the point's number, attributes under its record, so both are
    // needed.
    m_nStatus = m_engine.TM_PtRec2PtNum(record, &number);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_GetPtXyz(number, &point.easting, &point.northing, &point.height);
    if (m_nStatus != 0)
        return FALSE;
    point.record = record;
    sTMPointAttr attr{};
    ReadPointAttributes(record, attr);
    point.attr = attr;
    return m_nStatus == 0;
}

BOOL CTMProjectData::GetPointRecord(int record, sTMRecInfo& info, sTMPoint& point)
{
    return GetRecInfo(record, info) && GetPoint(record, point);
}

BOOL CTMProjectData::PutPoint(int record, const sTMPoint& point)
{
    int number = 0;
    m_nStatus = m_engine.TM_PtRec2PtNum(record, &number);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_PutPtXyz(number, point.easting, point.northing, point.height);
    if (m_nStatus != 0)
        return FALSE;
    // With definitions loaded, attributes that cannot be written make the result FALSE, although
    // the coordinates are stored by then.
    if (m_bAttribDefs)
        WritePointAttributes(record, point.attr);
    return m_nStatus == 0;
}

BOOL CTMProjectData::UpdatePointRecord(int record, const sTMRecInfo& info, const sTMPoint& point)
{
    return UpdateRecord(record, info) && PutPoint(record, point);
}

BOOL CTMProjectData::GetPlineSegment(int record, sTMSegment& segment, int index)
{
    sTMRecInfo info{};
    if (!GetRecInfo(record, info) || info.type != TM_PLINE || index < 1 || index > info.count)
        return FALSE;
    int first = 0;
    double chainage = 0, elevation = 0;
    m_nStatus = m_engine.TM_PlineGetHeader(record, &first, &chainage, &elevation);
    if (m_nStatus != 0)
        return FALSE;
    // The engine's marker for a PLINE without a height is shown as height 0.
    if (elevation == TM_NO_ELEVATION)
        elevation = 0;
    double e1 = 0, n1 = 0, e2 = 0, n2 = 0, direction = 0, length = 0;
    m_nStatus = m_engine.TM_PlineGetCp(record, index, &e1, &n1);
    // At the last vertex there is no next one, so start and end are the same point there.
    e2 = e1;
    n2 = n1;
    if (m_nStatus == 0 && index < info.count)
        m_nStatus = m_engine.TM_PlineGetCp(record, index + 1, &e2, &n2);
    if (m_nStatus == 0)
        m_nStatus = CTMEngine::TM_Inverse(e1, n1, e2, n2, &direction, &length);
    if (m_nStatus != 0)
        return FALSE;
    segment = sTMSegment{};
    segment.record = record;
    segment.index = index;
    segment.startEasting = e1;
    segment.startNorthing = n1;
    segment.endEasting = e2;
    segment.endNorthing = n2;
    // A PLINE has one height for its whole length, so both ends get the same.
    segment.startHeight = segment.endHeight = elevation;
    segment.startKP = chainage / 1000.0;
    segment.endKP = (chainage + length) / 1000.0;
    return TRUE;
}

BOOL CTMProjectData::GetRecInfoAndPlineSegment(int record, sTMRecInfo& info, sTMSegment& segment, int index)
{
    return GetRecInfo(record, info) && GetPlineSegment(record, segment, index);
}

BOOL CTMProjectData::PutPlineSegment(int record, const sTMSegment& segment, int index)
{
    const int count = GetPointCount(record);
    if (index < 1 || index > count)
        return FALSE;
    int first = 0;
    double chainage = 0, elevation = 0;
    m_nStatus = m_engine.TM_PlineGetHeader(record, &first, &chainage, &elevation);
    // The start height becomes the height of the whole PLINE; the end height is not used. The
    // chainage is read first and written back unchanged.
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_PlineSetHeader(record, first, chainage, segment.startHeight);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_PlineMoveCp(segment.startEasting, segment.startNorthing, record, index);
    // For the last vertex there is no next one to move, so the segment's end is ignored.
    if (m_nStatus == 0 && index < count)
        m_nStatus = m_engine.TM_PlineMoveCp(segment.endEasting, segment.endNorthing, record, index + 1);
    if (m_nStatus != 0)
        return FALSE;
    double direction = 0, length = 0;
    m_nStatus = CTMEngine::TM_Inverse(segment.startEasting, segment.startNorthing, segment.endEasting,
                                      segment.endNorthing, &direction, &length);
    return m_nStatus == 0;
}

BOOL CTMProjectData::UpdatePlineSegment(int record, const sTMRecInfo& info, const sTMSegment& segment, int index)
{
    return UpdateRecord(record, info) && PutPlineSegment(record, segment, index);
}

BOOL CTMProjectData::AddPlineCp(int record, int index)
{
    const int count = GetPointCount(record);
    sTMSegment segment{};
    // The new vertex gets the position of the one now at index, or of the last one if index lies
    // beyond it. The shape therefore stays the same until the vertex is moved.
    if (index < 1 || !GetPlineSegment(record, segment, std::min(index, count)))
        return FALSE;
    m_nStatus = m_engine.TM_PlineAddCp(segment.startEasting, segment.startNorthing, record, index);
    return m_nStatus == 0;
}

BOOL CTMProjectData::DeletePlineCp(int record, int index)
{
    const int count = GetPointCount(record);
    // A PLINE keeps at least two vertices. An unreadable record has the count -1 and is refused
    // here as well.
    if (count <= 2 || index < 1 || index > count)
        return FALSE;
    m_nStatus = m_engine.TM_PlineDeleteCp(record, index);
    return m_nStatus == 0;
}

BOOL CTMProjectData::GetSetPoint(int set, sTMPoint& point, int index)
{
    sTMRecInfo info{};
    if (!GetRecInfo(set, info) || info.type != TM_SET || index < 1 || index > info.count)
        return FALSE;
    int number = 0, record = 0;
    m_nStatus = m_engine.TM_GetSetPoint(set, index, &number);
    if (m_nStatus != 0)
        return FALSE;
    // The sign just marks a radius point, so the record is looked up without it.
    m_nStatus = m_engine.TM_PtNum2PtRec(std::abs(number), &record);
    // A number with no point behind it means the set itself is damaged, which is told to the user
    // with the set, its layer and the position.
    if (m_nStatus != 0)
    {
        m_strMessage.Format(kTMCorruptedSet, set, GetLayerName(info.layer).GetString(), index, info.count);
        ShowMessage(MB_OK);
        return FALSE;
    }
    if (!GetPoint(record, point))
        return FALSE;
    point.radiusPoint = number < 0 ? 1 : 0;
    return TRUE;
}

// The sign is kept, so a radius point gives a negative number, and so does a failure. Callers
// testing for less than 0 turn away both.
int CTMProjectData::GetSetPointNumber(int set, int index)
{
    int number = 0;
    m_nStatus = m_engine.TM_GetSetPoint(set, index, &number);
    return m_nStatus == 0 ? number : -1;
}

BOOL CTMProjectData::PutSetPoint(int set, sTMPoint& point, int index)
{
    const int count = GetPointCount(set);
    if (index < 1 || index > count)
        return FALSE;
    int number = 0, record = 0;
    m_nStatus = m_engine.TM_GetSetPoint(set, index, &number);
    if (m_nStatus == 0)
        m_nStatus = m_engine.TM_PtNum2PtRec(std::abs(number), &record);
    if (m_nStatus != 0)
        return FALSE;
    // Sets the flag and the set's record in the caller's point too, whatever it held, so that a
    // member cannot end up naming another set.
    point.radiusPoint = number < 0 ? 1 : 0;
    point.attr.setrec = set;
    return PutPoint(record, point);
}

BOOL CTMProjectData::InsertSetPoint(int set, int index, BOOL radiusPoint)
{
    const int count = GetPointCount(set);
    if (count < 2)
        return FALSE;
    sTMRecInfo info{};
    sTMPoint point{};
    if (index >= 1 && index <= count)
    {
        // A radius point belongs right behind the start of its section, where GetSetSegment looks
        // for it. A point put between them would break that.
        if (GetSetPointNumber(set, index) < 0)
        {
            AfxMessageBox("Can not insert a new control point just before a radius point", MB_OK | MB_ICONWARNING);
            return FALSE;
        }
        int number = 0, record = 0;
        m_engine.TM_GetSetPoint(set, index, &number);
        // The new point begins as a copy of the one at index, with its name, layer and position.
        // An index outside the set starts from zeros.
        if (m_engine.TM_PtNum2PtRec(number, &record) != 0 || !GetPointRecord(record, info, point))
            return FALSE;
    }
    if (radiusPoint)
        CopyField(info.name, "RP");
    point.attr.setrec = set;
    const int record = NewPointRecord(info, point);
    int number = 0;
    if (record < 0 || (m_nStatus = m_engine.TM_PtRec2PtNum(record, &number)) != 0)
        return FALSE;
    if (radiusPoint)
    {
        m_engine.TM_SetRecInfo(record, 32, 0);
        // The minus sign is what makes the member a radius point for all later reads.
        number = -number;
    }
    m_nStatus = m_engine.TM_SetAddPt(0, set, index, number);
    return m_nStatus == 0;
}

BOOL CTMProjectData::DeleteSetPoints(int set, int first, int last)
{
    const int count = GetPointCount(set);
    // Sets of one or two points are left alone. A last before first is taken as one point to
    // delete.
    if (count <= 2 || first < 1 || first > count || last > count)
        return FALSE;
    if (last < first)
        last = first;
    // Positions mean something else once the set has changed, so the point records are collected
    // before that.
    std::vector<int> noted;
    int radiusPoints = 0;
    auto recordOf = [&](int index) {
        int number = 0, record = 0;
        m_engine.TM_GetSetPoint(set, index, &number);
        m_engine.TM_PtNum2PtRec(std::abs(number), &record);
        return std::make_pair(number, record);
    };
    for (int j = first; j <= last; ++j)
    {
        const auto [number, record] = recordOf(j);
        if (number < 0)
        {
            sTMPoint before{};
            // Without its radius point the section is straight, so the radius in the point before
            // it is cleared.
            if (j > 1 && GetSetPoint(set, before, j - 1))
            {
                before.attr.radius1 = 0;
                PutSetPoint(set, before, j - 1);
            }
            ++radiusPoints;
        }
        noted.push_back(record);
    }
    // A radius point next to the deleted range loses one end of its arc and goes as well. In the
    // members 1, 2, -3, 4, 5, deleting position 4 takes position 3 with it.
    if (first > 2 && recordOf(first - 1).first < 0)
    {
        noted.push_back(recordOf(first - 1).second);
        ++radiusPoints;
        --first;
    }
    if (last < count - 1 && recordOf(last + 1).first < 0)
    {
        noted.push_back(recordOf(last + 1).second);
        ++radiusPoints;
        ++last;
    }
    m_nStatus = m_engine.TM_SetDelPt(0, set, first, last);
    if (m_nStatus != 0)
        return FALSE;
    // The set lets go of the points first and then their records are deleted. Members whose record
    // was not found have 0 and are skipped.
    for (int record : noted)
        if (record > 0)
            m_engine.TM_DeleteRecs(record);
    sTMLineAttr attr{};
    if (ReadLineAttributes(set, attr))
    {
        // Kept in step with the members, since GetSegmentCount subtracts this number; it does not
        // go below 0.
        attr.radiuspoints = std::max(0, attr.radiuspoints - radiusPoints);
        WriteLineAttributes(set, attr);
    }
    return m_nStatus == 0;
}

BOOL CTMProjectData::GetSetSegment(int set, sTMSegment& segment, int index)
{
    const int count = GetPointCount(set);
    // The last point starts no section, so its index stands for the one that ends there.
    if (index == count)
        index = count - 1;
    if (index < 1 || index > count)
        return FALSE;
    if (GetSetPointNumber(set, index) < 0)
        return FALSE;
    int next = index + 1;
    // Steps over a radius point to the real end: in 7, -8, 9 section 1 runs from 7 to 9. Index 2
    // is the radius point itself and was refused above.
    if (next <= count && GetSetPointNumber(set, next) < 0)
        ++next;
    if (next > count)
        return FALSE;
    sTMPoint start{}, end{};
    if (!GetSetPoint(set, start, index) || !GetSetPoint(set, end, next))
        return FALSE;
    segment = sTMSegment{};
    segment.record = set;
    segment.index = index;
    segment.startEasting = start.easting;
    segment.startNorthing = start.northing;
    segment.startHeight = start.height;
    segment.endEasting = end.easting;
    segment.endNorthing = end.northing;
    segment.endHeight = end.height;
    segment.startKP = start.attr.kp;
    segment.endKP = end.attr.kp;
    // Radius and both values are taken from the start point, so the last point's own are not seen
    // here.
    segment.radius = start.attr.radius1;
    segment.attr1 = start.attr.attr1;
    segment.attr2 = start.attr.attr2;
    return TRUE;
}

BOOL CTMProjectData::PutSetSegment(int set, const sTMSegment& segment, int index)
{
    const int count = GetPointCount(set);
    if (index == count)
        index = count - 1;
    if (index < 1 || index > count || GetSetPointNumber(set, index) < 0)
        return FALSE;
    int next = index + 1;
    if (next <= count && GetSetPointNumber(set, next) < 0)
        ++next;
    sTMPoint start{}, end{};
    // Both points are read before they are changed, so values that a segment does not carry, such
    // as radius2, are written back as they were.
    if (next > count || !GetSetPoint(set, start, index) || !GetSetPoint(set, end, next))
        return FALSE;
    start.easting = segment.startEasting;
    start.northing = segment.startNorthing;
    start.height = segment.startHeight;
    start.attr.kp = segment.startKP;
    start.attr.radius1 = segment.radius;
    start.attr.attr1 = segment.attr1;
    start.attr.attr2 = segment.attr2;
    end.easting = segment.endEasting;
    end.northing = segment.endNorthing;
    end.height = segment.endHeight;
    end.attr.kp = segment.endKP;
    end.attr.radius1 = segment.radius;
    return PutSetPoint(set, start, index) && PutSetPoint(set, end, next);
}

BOOL CTMProjectData::UpdateSetSegment(int set, const sTMRecInfo& info, const sTMSegment& segment, int index)
{
    return UpdateRecord(set, info) && PutSetSegment(set, segment, index);
}

// Shared by SET and PLINE; the method pointer says how one segment is read. The caller frees the
// array with delete[], and it is null when there was nothing to read.
int CTMProjectData::ReadSegments(int record, int type, const char* typeName,
                                 BOOL (CTMProjectData::*readSegment)(int, sTMSegment&, int), sTMSegment** segments)
{
    *segments = nullptr;
    sTMRecInfo info{};
    int n = 0;
    GetSegmentCount(record, info, &n);
    // GetSegmentCount gives 0 for an unreadable record too, so the status is what tells the two
    // apart.
    if (m_nStatus != 0)
        return 0;
    if (info.type != type)
    {
        m_strMessage.Format("Current record %s (%d) is not a %s", info.name, record, typeName);
        ShowMessage(MB_OK);
        return 0;
    }
    if (n <= 0)
        return 0;
    // The brackets at the end zero the array, so entries that could not be read hold zeros.
    auto* array = new sTMSegment[static_cast<size_t>(n)]();
    int stored = 0;
    // i counts points and stored counts segments. With 4 points, the second a radius point, n is
    // 2: i = 1 is stored, 2 is refused and 3 is stored. The last point is left out because its
    // index would give the last section again.
    for (int i = 1; i < info.count && stored < n; ++i)
        if ((this->*readSegment)(record, array[stored], i))
            ++stored;
    *segments = array;
    return n;
}

int CTMProjectData::GetRecordPoints(int record, sTMSegment** segments)
{
    const int n = ReadSegments(record, TM_SET, "SET", &CTMProjectData::GetSetSegment, segments);
    // Points that start no section are expected while reading a set, so a status they leave behind
    // is cleared once there is an array.
    if (*segments)
        m_nStatus = 0;
    return n;
}

int CTMProjectData::GetPlinePoints(int record, sTMSegment** segments)
{
    return ReadSegments(record, TM_PLINE, "PLINE", &CTMProjectData::GetPlineSegment, segments);
}

BOOL CTMProjectData::GetLineInfo(int record, sTMLineInfo& line)
{
    sTMRecInfo info{};
    int sections = 0;
    GetSegmentCount(record, info, &sections);
    if (m_nStatus != 0)
        return FALSE;
    line = sTMLineInfo{};
    CopyField(line.fileName, Field(m_szProjectFile));
    CopyField(line.lineName, Field(info.name).substr(0, TM_RECORD_NAME_MAX));
    line.pointCount = info.count;
    line.colour = info.colour;
    line.record = record;
    line.zero = 0;
    if (info.type == TM_POINT)
    {
        sTMPoint point{};
        if (!GetPoint(record, point))
            return FALSE;
        line.lineType = 0;
        // A point has no length, so start and end are the same; the pointFlag of -1 sets it apart
        // from lines and routes, which have 0.
        line.startEasting = line.endEasting = point.easting;
        line.startNorthing = line.endNorthing = point.northing;
        line.startKP = line.endKP = point.attr.kp;
        line.radius = point.attr.radius1;
        line.value1 = point.attr.attr1;
        line.value2 = point.attr.attr2;
        line.pointFlag = -1;
        return TRUE;
    }
    // PLINE records end here with FALSE, as the values below come from the points of a set.
    if (info.type != TM_SET)
        return FALSE;
    sTMSegment segment{};
    if (!GetSetSegment(record, segment, 1))
        return FALSE;
    // Lines and routes differ just in this number; for both, the positions and values come from
    // section 1.
    line.lineType = sections == 1 ? 1 : 2;
    line.startEasting = segment.startEasting;
    line.startNorthing = segment.startNorthing;
    line.endEasting = segment.endEasting;
    line.endNorthing = segment.endNorthing;
    line.startKP = segment.startKP;
    line.endKP = segment.endKP;
    line.radius = segment.radius;
    line.value1 = segment.attr1;
    line.value2 = segment.attr2;
    line.pointFlag = 0;
    return TRUE;
}

BOOL CTMProjectData::SetRecordLink(sTMRecInfo& info, int linked)
{
    info.link = linked;
    m_nStatus = m_engine.TM_SetRecInfo(info.record, 8, linked);
    return m_nStatus == 0;
}

BOOL CTMProjectData::LinkLayerToLine(int target, int source, int record)
{
    if (target < 0 || source < 0 || target == source)
        return FALSE;
    int line = -1;
    if (record > 0)
    {
        sTMRecInfo info{};
        // A given record is used just if it lies on the source layer and is a line. Without one,
        // the first PLINE or SET on that layer is taken.
        if (GetRecInfo(record, info) && info.layer == source && (info.type == TM_PLINE || info.type == TM_SET))
            line = record;
    }
    else
    {
        Mark(GetLayerName(source), 8 | 32);
        const std::vector<int32_t> marked = Marked();
        if (!marked.empty())
            line = marked.front();
    }
    if (line < 0)
        return FALSE;
    Mark(GetLayerName(target), TM_MASK_ALL);
    // Every record on the target layer gets the line's record number as its link. Single failures
    // are not counted; TRUE tells that there was a line to link to.
    for (int32_t member : Marked())
        m_engine.TM_SetRecInfo(member, 8, line);
    m_nStatus = 0;
    return TRUE;
}

BOOL CTMProjectData::NewPointsSet(const double* x, const double* y, const double* z, int count, const char* name,
                                  int layer)
{
    // Ten is one batch of StoreBatches and the size of the arrays below, so one batch brings back
    // all the numbers the set needs.
    if (count < 1 || count > 10)
        return FALSE;
    int32_t numbers[10] = {}, records[10] = {};
    const int stored = NewPoints(x, y, z, count, numbers, records, layer);
    if (stored < 1)
        return FALSE;
    return NewSetOfPoints(numbers, stored, name, layer);
}

BOOL CTMProjectData::ConvertPlineToSet(int record, double conversionValue, BOOL toConvertedLayer, int* setRecord)
{
    sTMRecInfo info{};
    if (!GetRecInfo(record, info))
        return FALSE;
    const std::string name = info.name;
    const int current = m_nCurrentLayer;
    const int target = toConvertedLayer ? FindOrCreateLayer("CONVERTED PLINES") : info.layer;
    // FindOrCreateLayer makes its layer the current one, which a conversion should not do.
    m_nCurrentLayer = current;
    if (target < 0)
        return FALSE;
    // The layer is unlocked for the conversion and locked again afterwards, also if the conversion
    // failed.
    const BOOL locked = IsLayerLocked(target);
    if (locked)
        SetLayerLocked(target, FALSE);
    m_engine.TM_ChangeRecStatus(3, 0, 0);
    m_nStatus = m_engine.TM_ConvertRec(record, Rux::tm::TM_SET, conversionValue, 0, target);
    // Locking the layer again stores its own status, so the conversion's is kept here and put
    // back.
    const int converted = m_nStatus;
    if (locked)
        SetLayerLocked(target, TRUE);
    m_nStatus = converted;
    if (m_nStatus != 0)
        return FALSE;
    m_engine.TM_ChangeRecStatus(7, 0, 0);
    for (int32_t marked : Marked())
    {
        sTMRecInfo made{};
        if (m_engine.TM_GetRecInfo(marked, &made.type, &made.layer, &made.colour, &made.value5, &made.link,
                                   &made.value7, &made.value8, &made.status, &made.count) != 0 ||
            made.type != Rux::tm::TM_SET)
            continue;
        // The sets made get the name that the PLINE had. If there are several, setRecord ends up
        // with the last.
        SetRecordName(marked, name.c_str());
        if (setRecord)
            *setRecord = marked;
    }
    m_nStatus = converted;
    return m_nStatus == 0;
}

BOOL CTMProjectData::SearchObject(double easting, double northing, int* found, int searchValue)
{
    (void)searchValue;
    // An object counts as hit within a hundredth of the window's sides, so the reach follows the
    // zoom: 10 in a window 1000 wide, 1 in one 100 wide.
    const double dx = 0.01 * std::fabs(m_viewPort.east - m_viewPort.west);
    const double dy = 0.01 * std::fabs(m_viewPort.north - m_viewPort.south);
    int hit = 0;
    m_nStatus = m_engine.TM_SearchObject(easting, northing, 0.0, dx, dy, m_nView, &hit);
    if (found)
        *found = hit;
    return m_nStatus == 0 && hit > 0;
}

// Spreads the struct over single outputs, each of which may be null. They are written also when
// the result is FALSE, and hold 0 if the point has no attributes.
BOOL CTMProjectData::ReadPointAttributes(int record, double* kp, double* radius1, double* radius2, int32_t* setrec,
                                         double* attr1, double* attr2)
{
    sTMPointAttr attr{};
    const BOOL read = ReadPointAttributes(record, attr);
    if (kp)
        *kp = attr.kp;
    if (radius1)
        *radius1 = attr.radius1;
    if (radius2)
        *radius2 = attr.radius2;
    if (setrec)
        *setrec = attr.setrec;
    if (attr1)
        *attr1 = attr.attr1;
    if (attr2)
        *attr2 = attr.attr2;
    return read;
}

// All six values are written together, so a caller that wants to change one has to read the others
// first.
BOOL CTMProjectData::WritePointAttributes(int record, double kp, double radius1, double radius2, int32_t setrec,
                                          double attr1, double attr2)
{
    sTMPointAttr attr{};
    attr.kp = kp;
    attr.radius1 = radius1;
    attr.radius2 = radius2;
    attr.setrec = setrec;
    attr.attr1 = attr1;
    attr.attr2 = attr2;
    return WritePointAttributes(record, attr);
}
