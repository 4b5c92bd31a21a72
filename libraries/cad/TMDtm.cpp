/*
 * Runs a project's DTM work through the engine: linking layers, elevations, contours and quick
 * profiles. Engine statuses go into the project's m_nStatus, where a later call replaces an
 * earlier one, so it must be read right after a failure. Two layer sets in the project remember
 * which layers have or lack a DTM; checks fill them and a link corrects them. The quick profile
 * methods share one pattern: the engine draws polylines into the database, their vertices are
 * copied out through AppendPlineToProfile, and the records are then deleted.
 */
#include "libraries/cad/TMDtm.h"

#include "libraries/cad/TMProjectData.h"
#include "platform/win32/MessageBox.h"

using Rux::tm::TMLinkSettings;

// Both members are references, so the project and its engine must outlive this object.
CTMDtm::CTMDtm(CTMProjectData& project) : m_project(project), m_engine(project.Engine())
{}

BOOL CTMDtm::CheckDtm(int layer, int* handle)
{
    int local = -1;
    // The engine needs somewhere to write the handle even when the caller wants none. It starts at
    // -1, so it reads as no DTM if the engine writes nothing.
    int* out = handle ? handle : &local;
    *out = -1;
    int first = 0, third = 0, valid = 0;
    m_project.m_nStatus = m_engine.TM_CheckDtm(layer, &first, out, &third, &valid);
    // A zero status only says that the query worked; the DTM itself must also be reported valid.
    return m_project.m_nStatus == 0 && valid == 1;
}

BOOL CTMDtm::LinkDtm(int layer, int* handle)
{
    m_project.m_nStatus = m_engine.TM_DtmLink(layer, handle);
    if (m_project.m_nStatus != 0)
        return FALSE;
    // Both sets change together, or a "no DTM" answer remembered by IsDtmValid would outlive the
    // link. The keys go through Layer(), as in the lookups, so a negative layer is not stored as
    // such.
    m_project.m_setDtmLayers.insert(m_project.Layer(layer));
    m_project.m_setNoDtmLayers.erase(m_project.Layer(layer));
    return TRUE;
}

BOOL CTMDtm::LinkDtmOrReport(int layer)
{
    // A layer whose DTM is already valid returns here without a new link and without touching the
    // layer sets.
    if (CheckDtm(layer))
        return TRUE;
    double angle = 0, distance = 0;
    GetLinkSettings(&angle, &distance);
    SetLinkSettings(angle, distance, TRUE);
    int handle = -1;
    if (LinkDtm(layer, &handle))
        return TRUE;
    m_project.m_strMessage.Format("Could not link DTM layer %s",
                                  m_project.GetLayerName(m_project.Layer(layer)).GetString());
    m_project.ShowMessage(MB_OK);
    return FALSE;
}

// Asks the engine only about a layer that is in neither set and remembers the answer. A failed
// query is remembered as "no DTM" too, and that answer stands here until the layer leaves the set,
// as LinkDtm makes it do.
BOOL CTMDtm::IsDtmValid(int layer)
{
    layer = m_project.Layer(layer);
    if (m_project.m_setDtmLayers.contains(layer))
        return TRUE;
    if (m_project.m_setNoDtmLayers.contains(layer))
        return FALSE;
    if (CheckDtm(layer))
    {
        m_project.m_setDtmLayers.insert(layer);
        return TRUE;
    }
    m_project.m_setNoDtmLayers.insert(layer);
    return FALSE;
}

BOOL CTMDtm::HasDtmLayer(int layer)
{
    // Looks only at what is remembered and does not ask the engine, so a layer not yet checked or
    // linked gives FALSE.
    return m_project.m_setDtmLayers.contains(m_project.Layer(layer));
}

BOOL CTMDtm::GetDtmElevation(int handle, double easting, double northing, double* elevation, int* pointA, int* pointB,
                             int* pointC)
{
    int a = 0, b = 0, c = 0, other = 0, found = 0;
    m_project.m_nStatus = m_engine.TM_GetDtmElevation(handle, easting, northing, &a, &b, &c, &other, &found, elevation);
    if (pointA)
        *pointA = a;
    if (pointB)
        *pointB = b;
    if (pointC)
        *pointC = c;
    // The engine's marker for "no elevation" must not reach callers as a height. Since 0 can also
    // be a real elevation, the return value has to tell the two apart. The elevation pointer is
    // required, unlike the three point pointers.
    if (*elevation == Rux::tm::TM_NO_ELEVATION)
        *elevation = 0;
    return found != 0 && m_project.m_nStatus == 0;
}

BOOL CTMDtm::GetDtmTriangleSets(double easting, double northing, double* elevation, int layer, int* sets)
{
    int handle = -1;
    m_project.m_nStatus = m_engine.TM_DtmLink(layer, &handle);
    if (m_project.m_nStatus != 0)
        return FALSE;
    int points[3] = {}, other = 0, found = 0;
    m_project.m_nStatus = m_engine.TM_GetDtmElevation(handle, easting, northing, &points[0], &points[1], &points[2],
                                                      &other, &found, elevation);
    if (m_project.m_nStatus != 0)
        return FALSE;
    // Without sets, TRUE means only that the engine answered, even if no triangle was found. With
    // sets, a triangle is required and each of its three corners must belong to a set.
    if (!sets)
        return TRUE;
    if (!found)
        return FALSE;
    // Gathered in a local array first, so the caller's sets stay untouched when a later corner
    // fails.
    int found3[3] = {};
    for (int k = 0; k < 3; ++k)
    {
        found3[k] = GetPointSetRecord(points[k]);
        if (found3[k] <= 0)
            return FALSE;
    }
    for (int k = 0; k < 3; ++k)
        sets[k] = found3[k];
    return TRUE;
}

// Goes from point number to record number to the point's attributes. A point outside a set and a
// failed read both give -1, so the result alone does not tell them apart.
int CTMDtm::GetPointSetRecord(int point)
{
    int record = 0;
    m_project.m_nStatus = m_engine.TM_PtNum2PtRec(point, &record);
    if (m_project.m_nStatus != 0)
        return -1;
    sTMPointAttr attr{};
    if (!m_project.ReadPointAttributes(record, attr))
        return -1;
    return attr.setrec > 0 ? attr.setrec : -1;
}

int CTMDtm::GetPointOwner(int point)
{
    int set = 0;
    m_project.m_nStatus = m_engine.TM_GetPointOwner(point, &set);
    return m_project.m_nStatus == 0 && set > 0 ? set : -1;
}

void CTMDtm::SetLinkSettings(double angle, double distance, BOOL keep)
{
    // The whole structure is read before it is changed, so settings not named here keep their
    // values; if the read fails, nothing is written.
    TMLinkSettings link;
    m_project.m_nStatus = m_engine.TM_GetLinkSettings(&link);
    if (m_project.m_nStatus != 0)
        return;
    link.reals[0] = angle;
    link.reals[1] = distance;
    if (!keep)
    {
        link.ints[0] = 0;
        link.ints[8] = 0;
    }
    m_project.m_nStatus = m_engine.TM_SetLinkSettings(link);
}

int CTMDtm::GetLinkSettings(double* angle, double* distance)
{
    TMLinkSettings link;
    m_project.m_nStatus = m_engine.TM_GetLinkSettings(&link);
    // On failure the outputs stay as they were, so callers should set them beforehand, as
    // LinkDtmOrReport does.
    if (m_project.m_nStatus == 0)
    {
        *angle = link.reals[0];
        *distance = link.reals[1];
    }
    return m_project.m_nStatus;
}

BOOL CTMDtm::GenerateContours(int layer, double angle, double distance, double interval, double base)
{
    // Must come before the link, which is given only the layer and so no angle or distance of its
    // own.
    SetLinkSettings(angle, distance, FALSE);
    int handle = -1;
    m_project.m_nStatus = m_engine.TM_DtmLink(layer, &handle);
    if (m_project.m_nStatus != 0)
        return FALSE;
    // The previous contours go; a failed deletion does not stop new ones.
    int source = m_project.Layer(layer);
    const int old = m_project.FindLayer("CONT");
    if (old >= 0)
    {
        for (int view = 0; view < 5; ++view)
            m_engine.TM_DeleteObjectsOnLayer(view, old);
        // Layer 0 is emptied but not deleted; FindOrCreateLayer can then find it again by name.
        if (old != 0 && m_engine.TM_DeleteLayer(old) == 0)
        {
            // The layers above the deleted one moved down, and their DTMs went.
            if (source > old)
                --source;
            // With "CONT" at 3, a source layer 5 becomes 4 and a current layer 6 becomes 5;
            // indexes below 3 stay.
            if (m_project.m_nCurrentLayer > old)
                m_project.SetCurrentLayerIndex(m_project.m_nCurrentLayer - 1);
            m_project.m_nStatus = m_engine.TM_DtmLink(source, &handle);
            if (m_project.m_nStatus != 0)
                return FALSE;
        }
    }
    // Looked up again because the old index is no longer valid once the layer has been deleted.
    const int target = m_project.FindOrCreateLayer("CONT");
    if (target < 0)
        return FALSE;
    SetContourSettings(interval, base);
    m_project.m_nStatus = m_engine.TM_GenerateContours(0, source, target, target);
    return m_project.m_nStatus == 0;
}

int CTMDtm::SetContourSettings(double interval, double base)
{
    Rux::tm::TMContourSettings settings;
    m_project.m_nStatus = m_engine.TM_GetContourSettings(&settings);
    if (m_project.m_nStatus != 0)
        return m_project.m_nStatus;
    // Read, change and write back, as with the link settings, so the other contour settings
    // survive.
    settings.reals[0] = interval;
    settings.reals[2] = base;
    settings.ints[3] = 0;
    m_project.m_nStatus = m_engine.TM_SetContourSettings(settings);
    return m_project.m_nStatus;
}

int CTMDtm::GetContourSettings(double* interval, double* base)
{
    Rux::tm::TMContourSettings settings;
    m_project.m_nStatus = m_engine.TM_GetContourSettings(&settings);
    if (m_project.m_nStatus == 0)
    {
        *interval = settings.reals[0];
        *base = settings.reals[2];
    }
    return m_project.m_nStatus;
}

BOOL CTMDtm::GetDtmEdge(int layer, int point, int* onEdge)
{
    int local = 0;
    // The return value says only whether the query worked; the answer itself is in onEdge. A
    // caller that passes no pointer does not learn it.
    m_project.m_nStatus = m_engine.TM_DtmEdge(layer, point, onEdge ? onEdge : &local);
    return m_project.m_nStatus == 0;
}

namespace
{
// The engine's profile: its status (0 or negative) into the object's status.
int RunProfile(Rux::tm::CTMEngine& engine, const sQuickProfile& profile, int* count)
{
    int first = 0;
    double length = 0;
    return engine.TM_QuickProfile(0, "*", profile.startEasting, profile.startNorthing, profile.endEasting,
                                  profile.endNorthing, &first, count, &length);
}
} // namespace

BOOL CTMDtm::QuickProfile(sQuickProfile& profile)
{
    int count = 0;
    const int result = RunProfile(m_engine, profile, &count);
    // Engine errors come back negative and are stored positive: -5 becomes status 5, while 0 or
    // more becomes 0.
    m_project.m_nStatus = result < 0 ? -result : 0;
    if (result < 0)
        return FALSE;
    int objects = 0;
    m_project.m_nStatus = m_engine.TM_GetObjectCount(&objects);
    if (m_project.m_nStatus != 0)
        return FALSE;
    BOOL ok = TRUE;
    int taken = 0;
    // Walks from the highest record down, so deleting one cannot shift a record still to be
    // visited. With several polylines, the vertices of the highest record therefore come first.
    // The walk stops once count polylines are taken.
    for (int record = objects; record >= 1 && taken < count; --record)
    {
        int type = 0, layer = 0, colour = 0, v5 = 0, link = 0, v7 = 0, v8 = 0, status = 0, points = 0;
        if (m_engine.TM_GetRecInfo(record, &type, &layer, &colour, &v5, &link, &v7, &v8, &status, &points) != 0 ||
            type != Rux::tm::TM_PLINE || !(status & 0x80))
            continue;
        // The call stands before "&& ok" so that it still runs after an earlier failure. The
        // record is deleted even if its copy failed, so that the profile polyline does not stay in
        // the drawing.
        ok = AppendPlineToProfile(record, profile, taken == 0) && ok;
        m_project.m_nStatus = m_engine.TM_DeleteRecs(record);
        ok = m_project.m_nStatus == 0 && ok;
        ++taken;
    }
    return ok;
}

BOOL CTMDtm::QuickProfileSelected(sQuickProfile& profile)
{
    int count = 0;
    const int result = RunProfile(m_engine, profile, &count);
    m_project.m_nStatus = result < 0 ? -result : 0;
    if (result < 0)
        return FALSE;
    // No polyline counts as success here, and the points already in the profile are kept.
    if (count == 0)
        return TRUE;
    m_project.m_nStatus = m_engine.TM_SelectByType(Rux::tm::TM_PLINE, 0, 3, 0);
    if (m_project.m_nStatus != 0)
        return FALSE;
    BOOL ok = TRUE;
    int taken = 0;
    for (int record = 0; taken < count && m_engine.TM_Search4SelectRec(0, 0, record + 1, 1, &record) == 0;)
    {
        // Only the engine's profile polylines, as in QuickProfile: the
        // project's own polylines are selected too and must stay.
        int type = 0, layer = 0, colour = 0, v5 = 0, link = 0, v7 = 0, v8 = 0, status = 0, points = 0;
        if (m_engine.TM_GetRecInfo(record, &type, &layer, &colour, &v5, &link, &v7, &v8, &status, &points) != 0 ||
            !(status & 0x80))
            continue;
        ok = AppendPlineToProfile(record, profile, taken == 0) && ok;
        m_project.m_nStatus = m_engine.TM_DeleteRecs(record);
        ok = m_project.m_nStatus == 0 && ok;
        ++taken;
    }
    return ok;
}

BOOL CTMDtm::QuickProfileLines(sQuickProfile& profile)
{
    m_project.m_nStatus = m_engine.TM_ChangeRecStatus(3, 0, 0);
    if (m_project.m_nStatus != 0)
        return FALSE;
    int count = 0;
    const int result = RunProfile(m_engine, profile, &count);
    m_project.m_nStatus = result < 0 ? -result : 0;
    // Stricter than the other two: a profile without polylines is a failure, although m_nStatus
    // may then be 0.
    if (result != 0 || count <= 0)
        return FALSE;
    m_project.m_nStatus = m_engine.TM_ChangeRecStatus(7, 0, 0);
    if (m_project.m_nStatus != 0)
        return FALSE;
    BOOL ok = TRUE;
    bool emptied = false;
    int taken = 0;
    // Neither type nor status bit is tested here, so the loop relies on the selection holding just
    // the profile polylines. Empty ones count towards taken as well.
    for (int record = 0; taken < count && m_engine.TM_Search4SelectRec(0, 0, record + 1, 1, &record) == 0; ++taken)
    {
        int type = 0, layer = 0, colour = 0, v5 = 0, link = 0, v7 = 0, v8 = 0, status = 0, points = 0;
        m_engine.TM_GetRecInfo(record, &type, &layer, &colour, &v5, &link, &v7, &v8, &status, &points);
        if (points > 0)
        {
            // Clearing waits for the first polyline that has vertices. With 0, 4 and 3 vertices,
            // the second clears the array and the third adds to it, giving 7.
            ok = AppendPlineToProfile(record, profile, !emptied) && ok;
            emptied = true;
        }
        m_project.m_nStatus = m_engine.TM_DeleteRecs(record);
        ok = m_project.m_nStatus == 0 && ok;
    }
    return ok;
}

std::vector<sQuickProfile> CTMDtm::QuickProfileList(double startEasting, double startNorthing, double endEasting,
                                                    double endNorthing)
{
    std::vector<sQuickProfile> list;
    sQuickProfile section;
    section.startEasting = startEasting;
    section.startNorthing = startNorthing;
    section.endEasting = endEasting;
    section.endNorthing = endNorthing;
    m_project.m_nStatus = m_engine.TM_ChangeRecStatus(3, 0, 0);
    int count = 0;
    const int result = RunProfile(m_engine, section, &count);
    m_project.m_nStatus = result < 0 ? -result : 0;
    if (result < 0)
        return list;
    m_project.m_nStatus = m_engine.TM_ChangeRecStatus(7, 0, 0);
    for (int record = 0; m_engine.TM_Search4SelectRec(0, 0, record + 1, 1, &record) == 0;)
    {
        // Each result starts as a copy of the section, so all carry the same end points and differ
        // in their vertices.
        sQuickProfile one = section;
        // A polyline that cannot be read is left out of the list and its record is not deleted.
        if (AppendPlineToProfile(record, one, TRUE))
        {
            list.push_back(std::move(one));
            m_engine.TM_DeleteRecs(record);
        }
    }
    return list;
}

BOOL CTMDtm::AppendPlineToProfile(int record, sQuickProfile& profile, BOOL emptyFirst)
{
    int type = 0, layer = 0, colour = 0, v5 = 0, link = 0, v7 = 0, v8 = 0, status = 0, points = 0;
    m_project.m_nStatus =
        m_engine.TM_GetRecInfo(record, &type, &layer, &colour, &v5, &link, &v7, &v8, &status, &points);
    // Returns before the clearing below, so an empty or unreadable polyline leaves the earlier
    // points in place. For an empty one m_nStatus is 0 despite the FALSE.
    if (m_project.m_nStatus != 0 || points <= 0)
        return FALSE;
    if (emptyFirst)
        profile.points.clear();
    for (int i = 1; i <= points; ++i)
    {
        // Vertices are numbered from 1 and carry their record, which keeps those of several
        // polylines in one array apart.
        sProfileAttr vertex{record, i, 0.0, 0.0};
        m_project.m_nStatus = m_engine.TM_PlineGetCp(record, i, &vertex.x, &vertex.y);
        // Vertices added before the failure stay in the profile, so after FALSE the array may hold
        // part of a polyline.
        if (m_project.m_nStatus != 0)
            return FALSE;
        profile.points.push_back(vertex);
    }
    return TRUE;
}
