/*
 * Turns sections, whole lines or raw records into lengths and directions, and rewrites their KPs
 * from those lengths. Grid figures come from the sections themselves, true ones from the installed
 * helper; a project reference of 0 selects true. GetLineMeasure and GetLineDirection read the
 * reference on each call, while KP rebuilding goes by the value stored in m_distanceSeen, so the
 * public rebuild methods refresh it before RebuildByReference. Records become a temporary line, go
 * through the same rebuild, and get only their KPs back. Without a helper, true measures are 0 and
 * rebuilds return false.
 */
#include "Core/session/SurveyLineTransformation.h"

#include "Core/session/ChartDatumTransformationHelper.h"
#include "Core/session/Geo2TransformationHelper.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Core/session/ProjectSettings.h"
#include "libraries/cad/TMSurveyLines.h"
#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

CSurveyLineTransformation::~CSurveyLineTransformation()
{
    // Only settings created by EnsureProjectSettings are deleted here; borrowed ones belong to the
    // caller and must outlive this object. The delete needs the full CProjectSettings type, which
    // the header only declares.
    if (m_ownsSettings)
        delete m_settings;
}

// The result speaks for the helper alone: helper and settings stay installed even when it is
// false. With null settings, those already held are kept, borrowed or owned, and new ones are
// loaded only if there are none.
bool CSurveyLineTransformation::SetHelper(std::unique_ptr<ITransformationHelper> helper, CProjectSettings* settings)
{
    m_helper = std::move(helper);
    if (settings)
    {
        if (m_ownsSettings)
            delete m_settings;
        m_settings = settings;
        // Cleared so that neither the destructor nor a later SetHelper deletes the caller's
        // object.
        m_ownsSettings = false;
    }
    else
        EnsureProjectSettings();
    return HelperValid();
}

CSurveyLineTransformation::CSurveyLineTransformation(CDatumTrafo* engine, CProjectSettings* settings)
{
    SetChartDatum(engine, settings);
}

bool CSurveyLineTransformation::SetChartDatum(CDatumTrafo* engine, CProjectSettings* settings)
{
    return SetHelper(std::make_unique<ChartDatumTransformationHelper>(engine), settings);
}

bool CSurveyLineTransformation::SetGeo2Transformation(std::string_view wkt, CProjectSettings* settings)
{
    return SetHelper(std::make_unique<Geo2TransformationHelper>(wkt), settings);
}

// Creates nothing, unlike the methods that call EnsureProjectSettings: a default-constructed
// object stays not ready until a valid helper and settings are in place.
bool CSurveyLineTransformation::IsReady() const
{
    return m_settings && HelperValid();
}

bool CSurveyLineTransformation::EnsureProjectSettings()
{
    if (!m_settings)
    {
        // The unique_ptr frees the object if loading throws; ownership passes to the raw member
        // only afterwards, together with the flag that makes the destructor delete it.
        auto settings = std::make_unique<CProjectSettings>(false);
        settings->LoadProjectFile();
        m_settings = settings.release();
        m_ownsSettings = true;
    }
    return m_settings != nullptr;
}

// Compares with the reference last stored, which starts at 2, so a project set to 0 or 1 counts as
// changed on the first call. With update false the stored value stays, and the same change is
// reported again on the next call.
bool CSurveyLineTransformation::HasDistanceReferenceChanged(bool update)
{
    if (!EnsureProjectSettings())
        return false;
    const int now = m_settings->GetDistanceReference();
    const bool changed = now != m_distanceSeen;
    if (update)
        m_distanceSeen = now;
    return changed;
}

bool CSurveyLineTransformation::HasBearingReferenceChanged(bool update)
{
    if (!EnsureProjectSettings())
        return false;
    const int now = m_settings->GetBearingReference();
    const bool changed = now != m_bearingSeen;
    if (update)
        m_bearingSeen = now;
    return changed;
}

// With update true this also stores the reference, so a following HasDistanceReferenceChanged no
// longer reports that change. Ask for the change first if both answers matter.
bool CSurveyLineTransformation::IsTrueDistance(bool update)
{
    if (!EnsureProjectSettings())
        return false;
    const int now = m_settings->GetDistanceReference();
    if (update)
        m_distanceSeen = now;
    return now == 0;
}

// Shares m_bearingSeen with HasBearingReferenceChanged: passing update true uses up a pending
// change there too.
bool CSurveyLineTransformation::IsTrueBearing(bool update)
{
    if (!EnsureProjectSettings())
        return false;
    const int now = m_settings->GetBearingReference();
    if (update)
        m_bearingSeen = now;
    return now == 0;
}

double CSurveyLineTransformation::GetTrueSectionLength(const CSection& section) const
{
    if (!m_helper || section.GetLength() == 0.0)
        return 0.0;
    double d = 0.0, azimuth = 0.0;
    m_helper->DistanceAndAzimuth({section.GetStartEasting(), section.GetStartNorthing(), 0.0},
                                 {section.GetEndEasting(), section.GetEndNorthing(), 0.0}, d, azimuth);
    // A helper gives 0 when it cannot measure. The grid length stands in, so a rebuilt KP still
    // advances over this section.
    if (d == 0.0)
        return section.GetLength();
    // The helper measures straight between the end points, so an arc's result is scaled up by its
    // arc ratio: 100.04 m with a ratio of 1.1 gives 110.044 m.
    return section.IsArc() ? d * section.GetArcRatio() : d;
}

// Keeps one KP fixed and chains the others from it, so neighbouring sections share the KP at their
// joint. The fixed KP is the first section's start, or the last section's end on a reversed line.
void CSurveyLineTransformation::RebuildKP(CSurveyLine& line, bool trueDistance) const
{
    const int count = line.GetSectionCount();
    if (count == 0)
        return;
    const bool increasing = line.HasFlag(CSurveyLine::FlagIncreasingKP);
    auto length = [&](const CSection& s) { return trueDistance ? GetTrueSectionLength(s) : s.GetLength(); };
    if (!line.HasFlag(CSurveyLine::FlagReversed))
    {
        // Forward from the first start KP. Decreasing from 1000 with lengths 300 and 200, the
        // sections become 1000 to 700 and 700 to 500.
        double a = line.GetSection(0)->GetStartKP();
        for (int i = 0; i < count; ++i)
        {
            CSection* s = line.GetSection(i);
            const double start = a;
            a = increasing ? a + length(*s) : a - length(*s);
            s->SetKPs(start, a);
            // Called once the new KPs are set, since they replace the values the section had
            // before.
            s->UpdateKPScale(false);
        }
    }
    else
    {
        // Backward from the last end KP, so the signs are swapped. Increasing towards 1000 with
        // lengths 300 and 200, the last section becomes 800 to 1000 and the first 500 to 800.
        double a = line.GetSection(count - 1)->GetEndKP();
        for (int i = count - 1; i >= 0; --i)
        {
            CSection* s = line.GetSection(i);
            const double end = a;
            a = increasing ? a - length(*s) : a + length(*s);
            s->SetKPs(a, end);
            s->UpdateKPScale(false);
        }
    }
}

bool CSurveyLineTransformation::RecomputeKP(CSurveyLine* line, bool force)
{
    // The settings must already be there: null settings make this return false, where the
    // measuring methods would load them.
    if (!line || !m_settings || !HelperValid())
        return false;
    EnsureProjectSettings();
    // Both references are stored before the rebuild is tried, so they count as seen even when the
    // line is then refused.
    m_bearingSeen = m_settings->GetBearingReference();
    m_distanceSeen = m_settings->GetDistanceReference();
    return RebuildByReference(*line, force);
}

// Relies on the caller having refreshed m_distanceSeen and checked that m_helper is set. Points
// and lines with user KPs are refused even with force.
bool CSurveyLineTransformation::RebuildByReference(CSurveyLine& lineRef, bool force)
{
    CSurveyLine* line = &lineRef;
    if (line->GetLineType() == CSurveyLine::Point || line->HasFlag(CSurveyLine::FlagUserKP))
        return false;
    switch (m_distanceSeen)
    {
    case 1:
        // The grid and true marks exclude each other. A line already marked for the current
        // reference is left alone unless forced; after a switch of reference it carries the other
        // mark and is rebuilt without force.
        if (!force && line->HasFlag(CSurveyLine::FlagGridKP))
            return false;
        RebuildKP(*line, false);
        line->SetFlag(CSurveyLine::FlagGridKP, true);
        line->SetFlag(CSurveyLine::FlagTrueKP, false);
        return true;
    case 0:
        // Tested before force, so forcing cannot put true KPs on a line measured by a plane
        // helper.
        if (!m_helper->MeasuresTrueDistances())
            return false;
        if (!force && line->HasFlag(CSurveyLine::FlagTrueKP))
            return false;
        RebuildKP(*line, true);
        line->SetFlag(CSurveyLine::FlagTrueKP, true);
        line->SetFlag(CSurveyLine::FlagGridKP, false);
        return true;
    // Covers the initial value 2 and any other reference: no KPs are touched.
    default: return false;
    }
}

double CSurveyLineTransformation::GetGridLength(CSurveyLine* line, int selector) const
{
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return 0.0;
    return selector == CSurveyLine::WholeLine ? line->GetTotalLength() : line->GetLength(selector);
}

// The whole line is the sum of its sections, each measured on its own, and not the distance
// between the line's ends.
double CSurveyLineTransformation::GetTrueLength(CSurveyLine* line, int selector) const
{
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return 0.0;
    if (selector == CSurveyLine::WholeLine)
    {
        double sum = 0.0;
        for (const CSection& s : line->GetSections())
            sum += GetTrueSectionLength(s);
        return sum;
    }
    const CSection* s = line->GetSelectedSection(selector);
    return s ? GetTrueSectionLength(*s) : 0.0;
}

// Falls back to the grid length for every reference other than 0.
double CSurveyLineTransformation::GetLineMeasure(CSurveyLine* line, int selector)
{
    if (EnsureProjectSettings() && m_settings->GetDistanceReference() == 0)
        return GetTrueLength(line, selector);
    return GetGridLength(line, selector);
}

// On input the point holds longitude in easting and latitude in northing. The result goes to a
// local first, so a failed conversion leaves the caller's point as it was.
bool CSurveyLineTransformation::ConvertGeographicToGrid(sGridPoint& point) const
{
    if (!HelperValid())
        return false;
    sGridPoint grid;
    if (!m_helper->GeographicToGrid(point.easting, point.northing, point.height, grid))
        return false;
    point = grid;
    return true;
}

double CSurveyLineTransformation::TrueDirectionOf(const CSection& s) const
{
    if (!m_helper || s.GetLength() == 0.0)
        return 0.0;
    double d = 0.0, azimuth = 0.0;
    const sGridPoint start{s.GetStartEasting(), s.GetStartNorthing(), 0.0};
    m_helper->DistanceAndAzimuth(start, {s.GetEndEasting(), s.GetEndNorthing(), 0.0}, d, azimuth);
    // The azimuth belongs to the straight line between the ends. For an arc the grid angle from
    // the section's direction to its start bearing is added: azimuth 91.5, start bearing 80 and
    // direction 90 give 81.5.
    if (d != 0.0)
        return s.IsArc() ? azimuth + (s.GetStartBearing() - s.GetDirection()) : azimuth;
    // No measured distance means no usable azimuth, so the grid bearing is turned by the
    // convergence at the start. 359.5 plus 1.2 passes 360, hence the normalising.
    return NormalizeAngle360(s.GetStartBearing() + m_helper->GridConvergence(start));
}

double CSurveyLineTransformation::GetSectionTrueDirection(const CSection& section) const
{
    return TrueDirectionOf(section);
}

double CSurveyLineTransformation::GetGridDirection(CSurveyLine* line, int selector) const
{
    // The section count is checked because front and back below must not be called on an empty
    // list.
    if (!line || line->GetLineType() == CSurveyLine::Point || line->GetSectionCount() == 0)
        return 0.0;
    // From the first start to the last end, whatever bends lie between; a single section answers
    // with its start bearing instead.
    if (selector == CSurveyLine::WholeLine)
    {
        const CSection& first = line->GetSections().front();
        const CSection& last = line->GetSections().back();
        return GetBearing(last.GetEndEasting() - first.GetStartEasting(),
                          last.GetEndNorthing() - first.GetStartNorthing());
    }
    return line->GetStartBearing(selector);
}

double CSurveyLineTransformation::GetTrueDirection(CSurveyLine* line, int selector) const
{
    if (!line || !m_helper || line->GetLineType() == CSurveyLine::Point)
        return 0.0;
    if (selector == CSurveyLine::WholeLine)
    {
        sGridPoint p, q;
        if (line->GetSectionCount() > 0)
        {
            const CSection& first = line->GetSections().front();
            const CSection& last = line->GetSections().back();
            p = {first.GetStartEasting(), first.GetStartNorthing(), 0.0};
            q = {last.GetEndEasting(), last.GetEndNorthing(), 0.0};
        }
        // A line that ends where it starts has no azimuth to measure, so it goes on to the grid
        // direction corrected by the convergence at p.
        if (std::hypot(q.easting - p.easting, q.northing - p.northing) > 0.0)
        {
            double d = 0.0, azimuth = 0.0;
            m_helper->DistanceAndAzimuth(p, q, d, azimuth);
            if (d != 0.0)
                return azimuth;
        }
        return NormalizeAngle360(GetGridDirection(line, CSurveyLine::WholeLine) + m_helper->GridConvergence(p));
    }
    const CSection* s = line->GetSelectedSection(selector);
    return s ? TrueDirectionOf(*s) : 0.0;
}

double CSurveyLineTransformation::GetLineDirection(CSurveyLine* line, int selector)
{
    if (EnsureProjectSettings() && m_settings->GetBearingReference() == 0)
        return GetTrueDirection(line, selector);
    return GetGridDirection(line, selector);
}

double CSurveyLineTransformation::GetDirectionAt(CSurveyLine* line, double easting, double northing)
{
    if (!line)
        return 0.0;
    // FindSection picks the section that the Current selector refers to afterwards, so it must run
    // before the direction is read. The line's selection is therefore changed by this query.
    line->FindSection(easting, northing);
    if (EnsureProjectSettings() && m_settings->GetBearingReference() == 0)
        return GetTrueDirection(line, CSurveyLine::Current);
    return line->GetLineType() != CSurveyLine::Point ? line->GetStartBearing(CSurveyLine::Current) : 0.0;
}

double CSurveyLineTransformation::GetLineMeasureAt(CSurveyLine* line, double easting, double northing)
{
    if (!line)
        return 0.0;
    line->FindSection(easting, northing);
    return GetLineMeasure(line, CSurveyLine::Current);
}

// Height is left out by passing 0 as the third component. Index 9 is the radius, where 0 means a
// straight section.
double CSurveyLineTransformation::GetRecordGridLength(const SectionRecord& r) const
{
    const double dE = r[4] - r[1];
    const double dN = r[5] - r[2];
    if (dE == 0.0 && dN == 0.0)
        return 0.0;
    return GetLength3D(dE, dN, 0.0, r[9]);
}

double CSurveyLineTransformation::GetRecordGridDirection(const SectionRecord& r) const
{
    const double dE = r[4] - r[1];
    const double dN = r[5] - r[2];
    if (dE == 0.0 && dN == 0.0)
        return 0.0;
    return GetBearing(dE, dN);
}

double CSurveyLineTransformation::GetRecordTrueLength(const SectionRecord& r) const
{
    const double dE = r[4] - r[1];
    const double dN = r[5] - r[2];
    if (!m_helper || (dE == 0.0 && dN == 0.0))
        return 0.0;
    double d = 0.0, azimuth = 0.0;
    m_helper->DistanceAndAzimuth({r[1], r[2], 0.0}, {r[4], r[5], 0.0}, d, azimuth);
    if (d == 0.0)
        return GetRecordGridLength(r);
    if (r[9] == 0.0)
        return d;
    // The chord's true distance is stretched by the grid ratio of arc to chord: chord 100, arc 110
    // and a measured 100.04 give 110.044.
    return d * GetRecordGridLength(r) / std::hypot(dE, dN);
}

double CSurveyLineTransformation::GetRecordTrueDirection(const SectionRecord& r) const
{
    const double dE = r[4] - r[1];
    const double dN = r[5] - r[2];
    if (!m_helper || (dE == 0.0 && dN == 0.0))
        return 0.0;
    double d = 0.0, azimuth = 0.0;
    m_helper->DistanceAndAzimuth({r[1], r[2], 0.0}, {r[4], r[5], 0.0}, d, azimuth);
    // Same correction as TrueDirectionOf, with the start bearing worked out from the record's end
    // points and radius.
    if (d != 0.0)
        return r[9] != 0.0 ? azimuth + GetArcBearingDelta(dE, dN, r[9], true) - GetBearing(dE, dN) : azimuth;
    return NormalizeAngle360(GetArcBearingDelta(dE, dN, r[9], true) + m_helper->GridConvergence({r[1], r[2], 0.0}));
}

bool CSurveyLineTransformation::RecomputeKPForRecords(SectionRecord* records, int count, bool force)
{
    if (!records || count <= 0 || !m_settings || !HelperValid())
        return false;
    // The line the records make up, remembering for each of its sections the
    // record it came from: records of zero length make no section.
    std::vector<sSectionRecord> sections;
    // Entry k is the index of the record behind section k. With three records and the middle one
    // of zero length it holds 0 and 2, so section 1 writes back to record 2 and record 1 keeps its
    // KPs.
    std::vector<int> source;
    for (int i = 0; i < count; ++i)
    {
        const SectionRecord& r = records[i];
        // Heights are not compared, so a purely vertical record is skipped as well.
        if (r[1] == r[4] && r[2] == r[5])
            continue;
        sSectionRecord s;
        s.startEasting = r[1];
        s.startNorthing = r[2];
        s.startHeight = r[3];
        s.endEasting = r[4];
        s.endNorthing = r[5];
        s.endHeight = r[6];
        // Records hold KPs in kilometres, the line in metres: 1.25 becomes 1250, and the division
        // by 1000 below reverses it.
        s.startKP = r[7] * 1000.0;
        s.endKP = r[8] * 1000.0;
        s.radius = r[9];
        s.value1 = r[10];
        s.value2 = r[11];
        sections.push_back(s);
        source.push_back(i);
    }
    if (sections.empty())
        return false;
    CSurveyLine line;
    line.SetSections(&sections);
    // RebuildKP takes its direction from this flag. The first section decides for the whole line,
    // and equal KPs count as increasing.
    line.SetFlag(CSurveyLine::FlagIncreasingKP, sections.front().endKP >= sections.front().startKP);
    // Writing back relies on one section per entry in source; with another count, KPs would land
    // on the wrong records or the index would run past the end.
    if (static_cast<int>(source.size()) != line.GetSectionCount())
        return false;
    if (!EnsureProjectSettings())
        return false;
    m_bearingSeen = m_settings->GetBearingReference();
    m_distanceSeen = m_settings->GetDistanceReference();
    if (!RebuildByReference(line, force))
        return false;
    for (int k = 0; k < line.GetSectionCount(); ++k)
    {
        SectionRecord& r = records[source[static_cast<size_t>(k)]];
        r[7] = line.GetSection(k)->GetStartKP() / 1000.0;
        r[8] = line.GetSection(k)->GetEndKP() / 1000.0;
    }
    return true;
}

// The project is written only in the last step, so each earlier return leaves its record as it
// was.
bool CSurveyLineTransformation::RecomputeKPForEngineRecord(CTMProjectFile& project, int record, bool force)
{
    CSurveyLine line;
    if (!ReadSurveyLineRecord(project, record, line))
        return false;
    const int n = line.GetSectionCount();
    std::vector<sTMSegment> segments(static_cast<size_t>(n));
    if (!SurveyLineToSegments(line, segments.data(), n))
        return false;
    // A segment without its two leading integers is a section record.
    static_assert(sizeof(sTMSegment) == sizeof(SectionRecord) && offsetof(sTMSegment, startEasting) == sizeof(double));
    std::vector<SectionRecord> records(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        records[static_cast<size_t>(i)][0] = 0.0;
        // Fills slots 1 to 11 from startEasting onwards; the assertion above guarantees that the
        // segment has exactly these eleven doubles' worth of space after its first eight bytes.
        std::memcpy(&records[static_cast<size_t>(i)][1], &segments[static_cast<size_t>(i)].startEasting,
                    11 * sizeof(double));
    }
    if (!RecomputeKPForRecords(records.data(), n, force))
        return false;
    for (int i = 0; i < n; ++i)
    {
        // Only the KPs return to the segments, so their leading integers and other values stay as
        // read.
        segments[static_cast<size_t>(i)].startKP = records[static_cast<size_t>(i)][7];
        segments[static_cast<size_t>(i)].endKP = records[static_cast<size_t>(i)][8];
    }
    CSurveyLine rebuilt;
    if (!SegmentsToSurveyLine(segments.data(), n, rebuilt))
        return false;
    return UpdateSurveyLineRecord(rebuilt, project, record);
}
