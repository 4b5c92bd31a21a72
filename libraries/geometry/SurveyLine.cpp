/*
 * Keeps a planned line as an ordered list of sections and answers questions about the whole of it,
 * such as offset, KP, distance and time to go. Edits such as AppendVertex and RemoveSections
 * change the list, then call UpdateLineType and UpdateKP to bring type, KPs, open ends and flags
 * into step and reset the current section. Queries such as GetKP first call FindSection, which
 * picks a section and remembers it with the position; that section then works out the details.
 * Queries therefore change state that later ones reuse. Barge tracks also share one record across
 * the process.
 */
#include "libraries/geometry/SurveyLine.h"

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/util/TextSplit.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double LineDegToRad = 0.017453292519943295;
// KPs and lengths closer than this count as equal, both when UpdateKP looks for a usable KP span
// and when GetLineKPScale compares that span with the length.
constexpr double KPTolerance = 0.005;

// The last barge-track line built in this process; the real-time worker alone builds them.
struct sBargeTrackRecord
{
    // Stays false until the first track is built, so the zero defaults below cannot match a
    // request.
    bool valid = false;
    int32_t recordNumber = 0;
    double across = 0.0;
    double along = 0.0;
    bool against = false;
};
sBargeTrackRecord g_bargeTrack;
} // namespace

CSurveyLine::CSurveyLine()
{
    Clear();
}

CSurveyLine::CSurveyLine(const sLineInfo& info)
{
    Init(info);
}

void CSurveyLine::Clear()
{
    m_version = 5;
    m_fileName.clear();
    m_lineName.clear();
    m_lineType = SingleLine;
    m_recordNumber = 0;
    m_colour = 0;
    m_sections.clear();
    // -1 means that no section is current, which makes the next FindSection on a line of several
    // sections search all of them.
    m_currentSection = -1;
    m_cachedE = m_cachedN = 0.0;
    m_flags = FlagShow | FlagIncreasingKP | FlagSearchAll;
    m_searchWindow = 10.0;
    m_searchAllOnMiss = false;
}

void CSurveyLine::Init(const sLineInfo& info)
{
    Clear();
    m_fileName = info.fileName;
    m_lineName = info.lineName;
    m_lineType = info.lineType;
    m_recordNumber = info.recordNumber;
    m_colour = info.colour;
}

void CSurveyLine::SetInfo(const sLineIdentity& identity)
{
    m_fileName = identity.fileName;
    m_lineName = identity.lineName;
    m_recordNumber = identity.recordNumber;
    m_colour = identity.colour;
    UpdateLineType();
    UpdateKP();
}

// A line without sections counts as a Point, as does a single section of zero length. The queries
// branch on this type, so it has to be refreshed whenever the number of sections changes.
void CSurveyLine::UpdateLineType()
{
    if (m_sections.empty() || (m_sections.size() == 1 && m_sections[0].GetLength() == 0.0))
        m_lineType = Point;
    else if (m_sections.size() == 1)
        m_lineType = SingleLine;
    else
        m_lineType = Route;
}

void CSurveyLine::SetPoint(double e, double n, double z, double value1, double value2, double radius)
{
    m_sections.clear();
    // The KPs 0 and 1 differ by more than KPTolerance, so UpdateKP leaves them alone; equal KPs
    // would be rebuilt from the zero length.
    m_sections.emplace_back(e, n, z, e, n, z, 0.0, 1.0, radius, value1, value2);
    UpdateLineType();
    UpdateKP();
}

void CSurveyLine::SetSection(double se, double sn, double sz, double ee, double en, double ez, double startKP,
                             double endKP, double radius, double value1, double value2)
{
    // The old sections go first, so a new section without length leaves the line empty.
    m_sections.clear();
    CSection s(se, sn, sz, ee, en, ez, startKP, endKP, radius, value1, value2);
    if (s.GetLength() > 0.0)
    {
        m_sections.push_back(s);
        UpdateLineType();
        UpdateKP();
    }
    else
    {
        m_currentSection = -1;
    }
}

// A null or empty list leaves the line unchanged. Records without length are skipped, and the open
// ends are left to UpdateKP, which knows the outer sections.
void CSurveyLine::SetSections(const std::vector<sSectionRecord>* records)
{
    if (records == nullptr || records->empty())
        return;
    m_sections.clear();
    for (const auto& r : *records)
    {
        CSection s(r, false, false);
        if (s.GetLength() > 0.0)
            m_sections.push_back(s);
    }
    // UpdateKP returns at once on an empty list, so this reset covers the case where every record
    // was skipped.
    m_currentSection = -1;
    UpdateLineType();
    UpdateKP();
}

// Builds the line vertex by vertex. The first vertex is held as a section of zero length; the
// second replaces it with a real section, and later ones are appended. A kp of 0 means that none
// is given, and the KP then runs on from the previous section at that section's scale.
void CSurveyLine::AppendVertex(double e, double n, double z, double kp, double value1, double value2)
{
    if (m_sections.empty())
    {
        m_lineType = Point;
        m_sections.emplace_back(e, n, z, e, n, z, 0.0, 1.0, 0.0, value1, value2);
        UpdateLineType();
        UpdateKP();
        if (kp != 0.0)
        {
            CSection& s = m_sections[0];
            s.SetKPs(s.GetStartKP() + kp, s.GetEndKP() + kp);
        }
        return;
    }
    CSection& last = m_sections.back();
    // This section is about to become an inner one; UpdateKP opens the end of the new last
    // section.
    last.SetOpenEnd(false);
    double w = last.GetKPScale();
    bool replace = m_sections.size() == 1 && last.GetLength() == 0.0;
    double se = replace ? last.GetStartEasting() : last.GetEndEasting();
    double sn = replace ? last.GetStartNorthing() : last.GetEndNorthing();
    double sz = replace ? last.GetStartHeight() : last.GetEndHeight();
    double startKP = replace ? last.GetStartKP() : last.GetEndKP();
    CSection s(se, sn, sz, e, n, z, startKP, startKP, 0.0, value1, value2);
    // The section is built first because its length is needed for the end KP: start KP 100, length
    // 50 and scale 1 give 150 when no kp is passed.
    s.SetKPs(startKP, kp != 0.0 ? kp : startKP + s.GetLength() * w);
    s.UpdateKPScale(false);
    if (replace)
        m_sections[0] = s;
    else
        m_sections.push_back(s);
    // From here on last must not be used, as push_back may have moved the sections.
    UpdateLineType();
    UpdateKP();
}

void CSurveyLine::ExtendEnd(double length)
{
    if (m_sections.size() != 1)
        return;
    const CSection s = m_sections[0];
    m_lineType = Route;
    // Bearings run clockwise from north, so easting takes the sine and northing the cosine:
    // direction 90 and length 10 add 10 to the easting only. The KP of 0 passed below lets
    // AppendVertex continue the KPs.
    double dir = s.GetDirection() * LineDegToRad;
    AppendVertex(s.GetEndEasting() + std::sin(dir) * length, s.GetEndNorthing() + std::cos(dir) * length,
                 s.GetEndHeight(), 0.0, s.GetValue1(), s.GetValue2());
}

void CSurveyLine::ExpandPoint(double length)
{
    if (m_sections.size() != 1)
        return;
    const CSection s = m_sections[0];
    m_sections.clear();
    m_lineType = SingleLine;
    m_currentSection = -1;
    // The new section runs south to north, centred on the old start point: length 10 reaches from
    // 5 m south to 5 m north. The KPs and values are kept and the radius is dropped. A length of 0
    // leaves the line empty.
    CSection ns(s.GetStartEasting(), s.GetStartNorthing() - length / 2.0, s.GetStartHeight(), s.GetStartEasting(),
                s.GetStartNorthing() + length / 2.0, s.GetStartHeight(), s.GetStartKP(), s.GetEndKP(), 0.0,
                s.GetValue1(), s.GetValue2());
    if (ns.GetLength() > 0.0)
    {
        m_sections.push_back(ns);
        UpdateLineType();
        UpdateKP();
    }
}

bool CSurveyLine::RemoveSections(int index, int count, bool shiftKP)
{
    const int last = GetSectionCount() - 1;
    if (index < 0 || index > last || count < 1)
        return false;
    // The sum is taken in 64 bits so that a very large count cannot overflow, then limited to the
    // last section.
    int e = std::max(index, static_cast<int>(std::min<int64_t>(int64_t(index) + count - 1, last)));
    // A range that reaches the end of the line simply cuts it off at index; no later section needs
    // a KP shift.
    if (index == last || e == last)
    {
        m_sections.resize(static_cast<size_t>(index));
    }
    else if (index == 0)
    {
        double oldFirst = m_sections[0].GetStartKP();
        m_sections.erase(m_sections.begin(), m_sections.begin() + e);
        if (shiftKP)
        {
            // The remaining sections move so that the line still begins at its old first KP: if
            // that was 0 and the first one left starts at 30, all shift by -30.
            double shift = oldFirst - m_sections[0].GetStartKP();
            for (auto& s : m_sections)
            {
                s.SetKPs(s.GetStartKP() + shift, s.GetEndKP() + shift);
                s.UpdateKPScale(false);
            }
        }
    }
    else
    {
        // Inside the line, sections index to e merge into one straight section. With index 1 and
        // count 2, section 1 afterwards runs from its old start to the end of old section 2. The
        // first section is copied because the erase below overwrites or removes it.
        const CSection first = m_sections[static_cast<size_t>(index)];
        m_sections.erase(m_sections.begin() + index, m_sections.begin() + e);
        CSection& s = m_sections[static_cast<size_t>(index)];
        // The scale and end KP are read before Set, which gives the section new geometry.
        double oldScale = s.GetKPScale();
        double oldEnd = s.GetEndKP();
        s.Set(first.GetStartEasting(), first.GetStartNorthing(), first.GetStartHeight(), s.GetEndEasting(),
              s.GetEndNorthing(), s.GetEndHeight(), first.GetStartKP(), oldEnd, 0.0);
        if (shiftKP)
        {
            // The straight length replaces the old path, so the end KP is recomputed at the old
            // scale and the rest of the line follows: start KP 100, length 50 and scale 1 give
            // 150, and an old end of 170 shifts later sections by -20.
            double newEnd = s.GetStartKP() + s.GetLength() * oldScale;
            s.SetKPs(s.GetStartKP(), newEnd);
            s.UpdateKPScale(false);
            double shift = newEnd - oldEnd;
            for (size_t i = static_cast<size_t>(index) + 1; i < m_sections.size(); ++i)
            {
                CSection& t = m_sections[i];
                t.SetKPs(t.GetStartKP() + shift, t.GetEndKP() + shift);
                t.UpdateKPScale(false);
            }
        }
    }
    UpdateLineType();
    UpdateKP();
    return true;
}

// Returns the new state of FlagReversed, not success: a Point gives false, but so does the second
// reversal of a line.
bool CSurveyLine::Reverse(bool mirrorCurrent)
{
    if (m_lineType == Point)
        return false;
    const int old = m_currentSection;
    const int n = GetSectionCount();
    if (m_lineType == SingleLine && n >= 1)
    {
        m_sections[0].Reverse();
    }
    else
    {
        // Rounds up so that the middle section of an odd count is reached: 5 sections give 3
        // passes, the last of them with i == j, and 4 sections give 2.
        const int half = static_cast<int>(n / 2.0 + 0.5);
        for (int i = 0; i < half; ++i)
        {
            int j = n - 1 - i;
            if (i == j)
            {
                m_sections[static_cast<size_t>(i)].Reverse();
            }
            else
            {
                std::swap(m_sections[static_cast<size_t>(i)], m_sections[static_cast<size_t>(j)]);
                m_sections[static_cast<size_t>(i)].Reverse();
                m_sections[static_cast<size_t>(j)].Reverse();
            }
        }
    }
    UpdateKP();
    // This must follow UpdateKP, which resets the current section. Of 5 sections, number 1 becomes
    // number 3.
    if (mirrorCurrent && old != -1)
        m_currentSection = std::max(0, n - 1 - old);
    m_flags ^= FlagReversed;
    return HasFlag(FlagReversed);
}

// KPs are kept as long as the line has a KP span. When the first start KP and the last end KP
// coincide, they are rebuilt from the lengths, counting up or down by FlagIncreasingKP: start 100
// with lengths 30 and 20 gives 100 to 130 and 130 to 150.
void CSurveyLine::UpdateKP()
{
    if (m_sections.empty())
        return;
    double a = m_sections.front().GetStartKP();
    if (std::fabs(a - m_sections.back().GetEndKP()) < KPTolerance)
    {
        double d = HasFlag(FlagIncreasingKP) ? 1.0 : -1.0;
        for (auto& s : m_sections)
        {
            double start = a;
            a = a + s.GetLength() * d;
            s.SetKPs(start, a);
            s.UpdateKPScale(false);
        }
        SetKPScaleFlags(d);
    }
    else
    {
        SetKPScaleFlags(0.0);
    }
    // The flag is read above to choose the counting direction and only then set from the resulting
    // KPs; equal KPs count as increasing.
    SetFlag(FlagIncreasingKP, m_sections.back().GetEndKP() >= m_sections.front().GetStartKP());
    m_sections.front().SetOpenStart(true);
    m_sections.back().SetOpenEnd(true);
    // A single section is current at once. For more, -1 drops the earlier choice, so FindSection
    // cannot reuse a result from before the change.
    m_currentSection = m_sections.size() == 1 ? 0 : -1;
}

// A scale of 0 asks for the scale of the line itself. A scale of 1 or -1 marks grid KPs and clears
// the other two flags; any other scale marks user KPs unless true KPs are already set. A span of
// 1001 over 1000 m gives 1.001, hence user KPs.
void CSurveyLine::SetKPScaleFlags(double scale)
{
    if (scale == 0.0)
        scale = GetLineKPScale();
    if (std::fabs(std::fabs(scale) - 1.0) < 1e-6)
    {
        SetFlag(FlagGridKP, true);
        SetFlag(FlagUserKP, false);
        SetFlag(FlagTrueKP, false);
    }
    else if (!HasFlag(FlagTrueKP))
    {
        SetFlag(FlagGridKP, false);
        SetFlag(FlagUserKP, true);
    }
}

void CSurveyLine::ClearSections()
{
    m_sections.clear();
    m_currentSection = -1;
}

// The pointer leads into the section vector and is no longer valid once sections are added or
// removed.
CSection* CSurveyLine::GetSection(int index)
{
    if (index < 0 || index >= GetSectionCount())
        return nullptr;
    return &m_sections[static_cast<size_t>(index)];
}

const CSection* CSurveyLine::GetSection(int index) const
{
    if (index < 0 || index >= GetSectionCount())
        return nullptr;
    return &m_sections[static_cast<size_t>(index)];
}

// Current falls back to the first section when none has been chosen yet, so null is returned only
// for an empty line.
CSection* CSurveyLine::Selected(int selector)
{
    if (m_sections.empty())
        return nullptr;
    if (selector == Last)
        return &m_sections.back();
    if (selector == Current && m_currentSection >= 0 && m_currentSection < GetSectionCount())
        return &m_sections[static_cast<size_t>(m_currentSection)];
    return &m_sections.front();
}

CSection* CSurveyLine::GetSelectedSection(int selector)
{
    if (selector == WholeLine)
        return nullptr;
    return Selected(selector);
}

// Only section ends become vertices, so an arc appears as its chord; Densify first gives the
// intermediate points. Closing compares exactly, so a line that already ends at its start gets no
// repeated vertex.
void CSurveyLine::ToPolygon(CRealPolygon& polygon, bool close) const
{
    polygon.RemoveAll();
    if (m_sections.empty())
        return;
    const CSection& f = m_sections.front();
    polygon.Add(f.GetStartEasting(), f.GetStartNorthing(), f.GetStartHeight());
    if (m_lineType != Point)
        for (const auto& s : m_sections)
            polygon.Add(s.GetEndEasting(), s.GetEndNorthing(), s.GetEndHeight());
    if (close)
    {
        const auto& l = polygon[polygon.GetCount() - 1];
        if (l.x != f.GetStartEasting() || l.y != f.GetStartNorthing() || l.z != f.GetStartHeight())
            polygon.Add(f.GetStartEasting(), f.GetStartNorthing(), f.GetStartHeight());
    }
}

bool CSurveyLine::IsYlmFile() const
{
    if (m_fileName.empty())
        return false;
    // Both separators count, so a dot in a folder name is not taken for an extension: "a.ylm/plan"
    // gives false.
    size_t slash = m_fileName.find_last_of("\\/");
    size_t dot = m_fileName.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    std::string ext = m_fileName.substr(dot);
    // The comparison is case-sensitive and looks at the first four characters only, so ".ylmx"
    // matches and ".YLM" does not.
    return ext.size() >= 4 && ext.compare(0, 4, ".ylm") == 0;
}

// Compares stored content exactly. The current section, the cached position and m_searchAllOnMiss
// are left out, so running queries does not make two lines differ.
bool CSurveyLine::operator!=(const CSurveyLine& o) const
{
    if (m_version != o.m_version || m_fileName != o.m_fileName || m_lineName != o.m_lineName ||
        m_recordNumber != o.m_recordNumber || m_lineType != o.m_lineType || m_colour != o.m_colour ||
        m_flags != o.m_flags || m_searchWindow != o.m_searchWindow || m_sections.size() != o.m_sections.size())
        return true;
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i] != o.m_sections[i])
            return true;
    return false;
}

// Accessors by selector: a line without sections reads 0.
#define RUX_SELECTOR_ACCESSOR(name, getter)                                                                            \
    double CSurveyLine::name(int selector)                                                                             \
    {                                                                                                                  \
        const CSection* s = Selected(selector);                                                                        \
        return s ? s->getter() : 0.0;                                                                                  \
    }
RUX_SELECTOR_ACCESSOR(GetStartEasting, GetStartEasting)
RUX_SELECTOR_ACCESSOR(GetStartNorthing, GetStartNorthing)
RUX_SELECTOR_ACCESSOR(GetStartHeight, GetStartHeight)
RUX_SELECTOR_ACCESSOR(GetEndEasting, GetEndEasting)
RUX_SELECTOR_ACCESSOR(GetEndNorthing, GetEndNorthing)
RUX_SELECTOR_ACCESSOR(GetEndHeight, GetEndHeight)
RUX_SELECTOR_ACCESSOR(GetStartKP, GetStartKP)
RUX_SELECTOR_ACCESSOR(GetEndKP, GetEndKP)
RUX_SELECTOR_ACCESSOR(GetSectionAttribute1, GetValue1)
RUX_SELECTOR_ACCESSOR(GetSectionAttribute2, GetValue2)
RUX_SELECTOR_ACCESSOR(GetRadius, GetRadius)
RUX_SELECTOR_ACCESSOR(GetStartBearing, GetStartBearing)
#undef RUX_SELECTOR_ACCESSOR

double CSurveyLine::GetLength(int selector)
{
    if (selector == WholeLine)
        return GetTotalLength();
    const CSection* s = Selected(selector);
    return s ? s->GetLength() : 0.0;
}

double CSurveyLine::GetKPScale(int selector)
{
    if (selector == WholeLine)
        return GetLineKPScale();
    const CSection* s = Selected(selector);
    return s ? s->GetKPScale() : 0.0;
}

// The range is half open and is clipped to the list, so callers can pass i + 1 for the last
// section and get 0.
double CSurveyLine::SumLengths(int from, int to) const
{
    double sum = 0.0;
    for (int i = std::max(0, from); i < std::min(to, GetSectionCount()); ++i)
        sum += m_sections[static_cast<size_t>(i)].GetLength();
    return sum;
}

double CSurveyLine::GetTotalLength() const
{
    return SumLengths(0, GetSectionCount());
}

double CSurveyLine::GetLineKPScale() const
{
    double total = GetTotalLength();
    if (!(total > 0.0))
        return 0.0;
    double d = m_sections.back().GetEndKP() - m_sections.front().GetStartKP();
    // Snapping to exactly 1 keeps rounding from changing the KP flags: a span of 1000 over
    // 1000.003 m would give 0.999997, which fails the 1e-6 test in SetKPScaleFlags.
    if (std::fabs(std::fabs(d) - total) < KPTolerance)
        return d < 0.0 ? -1.0 : 1.0;
    return d / total;
}

double CSurveyLine::GetLineBearing() const
{
    if (m_sections.empty())
        return 0.0;
    return GetArcBearing(m_sections.front().GetStartEasting(), m_sections.front().GetStartNorthing(),
                         m_sections.back().GetEndEasting(), m_sections.back().GetEndNorthing(), 0.0, true);
}

// Uses the section chosen by the last search, so FindSection has to run for the position first;
// without a current section the result is 0.
double CSurveyLine::GetCurrentDirection() const
{
    const CSection* s = GetSection(m_currentSection);
    return s ? s->GetDirection() : 0.0;
}

// Each section owns the area between two boundary lines through its ends, and among the sections
// whose area holds the cached position the one with the smallest offset wins, the earlier one on a
// tie. FindSection must store the position before calling this. Returns -1 when no area holds it.
int CSurveyLine::SearchSections(int from, int to)
{
    from = std::max(0, from);
    to = std::min(to, GetSectionCount());
    int best = -1;
    double bestOffset = 0.0;
    double startBoundary = 0.0, endBoundary = 0.0;
    for (int i = from; i < to; ++i)
    {
        CSection& s = m_sections[static_cast<size_t>(i)];
        // Taking over the previous end boundary makes neighbours share one line at their joint.
        startBoundary = i == from ? NormalizeAngle360(s.GetStartBearing() + 90.0) : endBoundary;
        bool hasNext = i + 1 < GetSectionCount();
        if ((i == to - 1 && i > from) || !hasNext)
        {
            endBoundary = NormalizeAngle360(s.GetEndBearing() + 90.0);
        }
        else
        {
            // At a joint the boundary halves the angle between the way back and the way on, and is
            // kept on the right-hand side like the outer perpendiculars. North followed by east
            // gives x = 180, y = 90 and m = 135; north followed by west gives m = 225, which is
            // turned to 45.
            double x = NormalizeAngle360(s.GetEndBearing() + 180.0);
            double y = m_sections[static_cast<size_t>(i) + 1].GetStartBearing();
            double m = (x + y) / 2.0;
            endBoundary = NormalizeAngle360(m - y) < 180.0 ? m : NormalizeAngle360(m + 180.0);
        }
        const double se = s.GetStartEasting(), sn = s.GetStartNorthing();
        const double ee = s.GetEndEasting(), en = s.GetEndNorthing();
        double xe = 0.0, xn = 0.0;
        bool inside;
        if (IntersectBearingLines(se, sn, startBoundary, ee, en, endBoundary, &xe, &xn))
        {
            // The position is inside when its bearing from the crossing point lies in the
            // clockwise sector from b to a: with b = 225 and a = 315, a bearing of 270 passes
            // because 90 >= 45. Which end comes first depends on the side of the crossing point,
            // or on the sign of the radius for an arc.
            double bs = GetBearing(se - xe, sn - xn);
            double be = GetBearing(ee - xe, en - xn);
            double bp = GetBearing(m_cachedE - xe, m_cachedN - xn);
            bool swapped = s.IsArc() ? s.GetRadius() < 0.0 : GetSideOfLine(se, sn, ee, en, xe, xn) < 0;
            double a = swapped ? bs : be;
            double b = swapped ? be : bs;
            inside = NormalizeAngle360(a - b) >= NormalizeAngle360(bp - b);
        }
        else
        {
            // The boundaries do not cross, so inside means lying between them, on different sides
            // of the two.
            double r1 = startBoundary * LineDegToRad, r2 = endBoundary * LineDegToRad;
            int s1 = GetSideOfLine(se, sn, se + std::sin(r1), sn + std::cos(r1), m_cachedE, m_cachedN);
            int s2 = GetSideOfLine(ee, en, ee + std::sin(r2), en + std::cos(r2), m_cachedE, m_cachedN);
            inside = s1 != s2;
        }
        if (!inside)
            continue;
        double candidate;
        if (s.IsArc())
        {
            // Arcs compete by the offset from their chord, taken from a temporary straight
            // section.
            CSection chord(se, sn, 0.0, ee, en, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
            candidate = std::fabs(chord.GetOffset(m_cachedE, m_cachedN, 0.0));
        }
        else
        {
            candidate = std::fabs(s.GetOffset(m_cachedE, m_cachedN, 0.0));
        }
        if (best == -1 || candidate < bestOffset)
        {
            best = i;
            bestOffset = candidate;
        }
    }
    if (best != -1)
        bestOffset = std::fabs(m_sections[static_cast<size_t>(best)].GetOffset(m_cachedE, m_cachedN, 0.0));
    return best;
}

// Returns the section for a position and makes it current; only an empty line gives -1. The same
// coordinates return the current section without a search, which lets several queries for one
// position share the work.
int CSurveyLine::FindSection(double e, double n)
{
    if (e == m_cachedE && n == m_cachedN && m_currentSection != -1 && m_currentSection < GetSectionCount())
        return m_currentSection;
    m_cachedE = e;
    m_cachedN = n;
    const int count = GetSectionCount();
    if (count == 0)
    {
        m_currentSection = -1;
        return -1;
    }
    if (count == 1)
    {
        m_currentSection = 0;
        return 0;
    }
    int c = m_currentSection;
    int result;
    if (c < 0 || c >= count || HasFlag(FlagSearchAll))
    {
        result = SearchSections(0, count);
    }
    else
    {
        // Searches only near the current section, whose own length counts in both directions. With
        // a window of 10, sections of 4 m and section 5 current, the range is 3 to 7; a current
        // section longer than the window is searched alone.
        int lo = 0;
        double sum = 0.0;
        for (int i = c; i >= 0; --i)
        {
            sum += m_sections[static_cast<size_t>(i)].GetLength();
            if (sum > m_searchWindow)
            {
                lo = i;
                break;
            }
        }
        int hi = count;
        sum = 0.0;
        for (int i = c; i < count; ++i)
        {
            sum += m_sections[static_cast<size_t>(i)].GetLength();
            if (sum > m_searchWindow)
            {
                // The section that fills the window belongs to it, so the current one is always searched.
                hi = i + 1;
                break;
            }
        }
        result = SearchSections(lo, hi);
        if (result == -1)
        {
            // A miss from an inner section leads to a full search. From the first or last section
            // it does so only if the position lies toward the rest of the line; a position off the
            // outer end goes straight to the end point test below, unless m_searchAllOnMiss is
            // set.
            bool all = true;
            if (!m_searchAllOnMiss)
            {
                CSection& cs = m_sections[static_cast<size_t>(c)];
                if (c == 0)
                    all = cs.GetAlong(e, n, 0.0) > cs.GetLength();
                else if (c == count - 1)
                    all = cs.GetAlong(e, n, 0.0) < 0.0;
            }
            if (all)
                result = SearchSections(0, count);
        }
    }
    // A position that no section claims, such as one beyond an end, goes to the nearer end of the
    // line, or to the first section on a tie.
    if (result == -1)
        result = GetDistanceToStartPoint(e, n) <= GetDistanceToEndPoint(e, n) ? 0 : count - 1;
    m_currentSection = result;
    return result;
}

double CSurveyLine::GetOffset(double e, double n, double refDir)
{
    int i = FindSection(e, n);
    return i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetOffset(e, n, refDir);
}

double CSurveyLine::GetKP(double e, double n)
{
    int i = FindSection(e, n);
    return i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetKP(e, n);
}

double CSurveyLine::GetAlongFromStart(double e, double n, double refDir)
{
    int i = FindSection(e, n);
    if (i < 0)
        return 0.0;
    // The lengths before the section are added to the distance within it: 5 m into the second of
    // sections 30 and 20 long gives 35. GetAlongToEnd gives 15 for the same position.
    return m_sections[static_cast<size_t>(i)].GetAlong(e, n, refDir) + SumLengths(0, i);
}

double CSurveyLine::GetAlongToEnd(double e, double n, double refDir)
{
    int i = FindSection(e, n);
    if (i < 0)
        return 0.0;
    CSection& s = m_sections[static_cast<size_t>(i)];
    return s.GetLength() - s.GetAlong(e, n, refDir) + SumLengths(i + 1, GetSectionCount());
}

double CSurveyLine::GetDistanceFromStart(double e, double n)
{
    if (m_lineType != Route)
        return GetAlongFromStart(e, n, 0.0);
    int i = FindSection(e, n);
    if (i < 0)
        return 0.0;
    double scale = m_sections[static_cast<size_t>(i)].GetKPScale();
    // On a route the distance comes from the KP difference and the scale of the section found, not
    // from summed lengths; a scale of 0 is replaced to avoid a division by zero.
    return (GetKP(e, n) - m_sections.front().GetStartKP()) / (scale == 0.0 ? 1.0 : scale);
}

double CSurveyLine::GetDistanceToEnd(double e, double n)
{
    if (m_lineType != Route)
        return GetAlongToEnd(e, n, 0.0);
    if (FindSection(e, n) < 0)
        return 0.0;
    return GetTotalLength() - GetDistanceFromStart(e, n);
}

double CSurveyLine::GetDistanceToStartPoint(double e, double n) const
{
    if (m_sections.empty())
        return 0.0;
    return std::hypot(m_sections.front().GetStartEasting() - e, m_sections.front().GetStartNorthing() - n);
}

// Gives the same distance as GetDistanceToStartPoint but also runs the search, so the current
// section moves to this position.
double CSurveyLine::GetDistanceToStartPointFound(double e, double n)
{
    return FindSection(e, n) < 0 ? 0.0 : GetDistanceToStartPoint(e, n);
}

double CSurveyLine::GetDistanceToEndPoint(double e, double n) const
{
    if (m_sections.empty())
        return 0.0;
    return std::hypot(m_sections.back().GetEndEasting() - e, m_sections.back().GetEndNorthing() - n);
}

double CSurveyLine::GetBearingToStartPoint(double e, double n) const
{
    if (m_sections.empty())
        return 0.0;
    return GetBearing(m_sections.front().GetStartEasting() - e, m_sections.front().GetStartNorthing() - n);
}

double CSurveyLine::GetBearingToNextPoint(double e, double n)
{
    int i = FindSection(e, n);
    return i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetBearingToNextPoint(e, n);
}

double CSurveyLine::GetHeightDifference(double e, double n, double z)
{
    int i = FindSection(e, n);
    return i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetHeightDifference(e, n, z);
}

// start and end must each have room for three values, and a null pointer skips that output. An
// index out of range returns false and writes nothing.
bool CSurveyLine::GetSectionGeometry(int index, double* start, double* end, double* startKP, double* endKP,
                                     double* value1, double* value2) const
{
    const CSection* s = GetSection(index);
    if (!s)
        return false;
    if (start)
    {
        start[0] = s->GetStartEasting();
        start[1] = s->GetStartNorthing();
        start[2] = s->GetStartHeight();
    }
    if (end)
    {
        end[0] = s->GetEndEasting();
        end[1] = s->GetEndNorthing();
        end[2] = s->GetEndHeight();
    }
    if (startKP)
        *startKP = s->GetStartKP();
    if (endKP)
        *endKP = s->GetEndKP();
    if (value1)
        *value1 = s->GetValue1();
    if (value2)
        *value2 = s->GetValue2();
    return true;
}

bool CSurveyLine::GetSectionMidpoint(int index, double* point, double* kp, double* value1, double* value2) const
{
    const CSection* s = GetSection(index);
    if (!s)
        return false;
    if (point)
    {
        // This is the middle between the ends, which on an arc is not on the curve.
        point[0] = (s->GetStartEasting() + s->GetEndEasting()) / 2.0;
        point[1] = (s->GetStartNorthing() + s->GetEndNorthing()) / 2.0;
        point[2] = (s->GetStartHeight() + s->GetEndHeight()) / 2.0;
    }
    if (kp)
        *kp = (s->GetStartKP() + s->GetEndKP()) / 2.0;
    if (value1)
        *value1 = s->GetValue1();
    if (value2)
        *value2 = s->GetValue2();
    return true;
}

// Splits the speed into parts along and across the line and divides the distance to the target by
// the part along it. Speed 2 at 60 degrees to the line gives 1 along and 1.73 across. At 0.05 or
// less along the line the time is 0. Only an empty line returns false.
bool CSurveyLine::GetSpeedAndTimeToGo(double e, double n, double speed, double course, double& vAlong, double& vAcross,
                                      double& time, int target)
{
    int idx = FindSection(e, n);
    if (idx < 0)
        return false;
    if (m_lineType == Point)
    {
        const CSection& p = m_sections.front();
        // A point has no direction, so the course is compared with the bearing to it, and a time
        // is given only while closing in.
        double a = (course - GetBearing(p.GetStartEasting() - e, p.GetStartNorthing() - n)) * LineDegToRad;
        vAlong = std::cos(a) * speed;
        vAcross = std::sin(a) * speed;
        time = vAlong > 0.05 ? std::hypot(p.GetStartEasting() - e, p.GetStartNorthing() - n) / vAlong : 0.0;
        return true;
    }
    double a = (course - GetCurrentDirection()) * LineDegToRad;
    vAlong = std::cos(a) * speed;
    vAcross = std::sin(a) * speed;
    time = 0.0;
    if (std::fabs(vAlong) <= 0.05)
        return true;
    // s is negative before the start of the line and r is negative past its end; the cases below
    // use these signs to tell whether the movement leads toward the target.
    const double s = GetAlongFromStart(e, n, 0.0);
    const double r = GetAlongToEnd(e, n, 0.0);
    const double p = GetDistanceToStartPoint(e, n);
    const bool ahead = vAlong > 0.05;
    double d = 0.0;
    CSection& cur = m_sections[static_cast<size_t>(FindSection(e, n))];
    // Target 0 is the end of the line lying in the direction of travel, 1 the next section end in
    // that direction, and 2 the start of the line. Moving away from the line leaves d at 0.
    switch (target)
    {
    case 0:
        if (s < 0.0)
            d = ahead ? p + GetTotalLength() : 0.0;
        else if (r < 0.0)
            d = vAlong < 0.05 ? p : 0.0;
        else if (ahead)
            d = m_lineType == Route ? GetTotalLength() - GetDistanceFromStart(e, n) : r;
        else
            d = GetDistanceFromStart(e, n);
        break;
    case 1:
        if (s < 0.0)
            d = ahead ? p : 0.0;
        else if (r < 0.0)
            d = vAlong < 0.05 ? GetDistanceToEndPoint(e, n) : 0.0;
        else
            d = ahead ? cur.GetDistanceToEnd(e, n) : cur.GetDistanceToStart(e, n);
        break;
    case 2:
        if (s < 0.0)
            d = ahead ? p : 0.0;
        else if (r < 0.0)
            d = vAlong < 0.05 ? p : 0.0;
        else
            d = ahead ? 0.0 : GetDistanceFromStart(e, n);
        break;
    default: d = 0.0; break;
    }
    // Both signs of vAlong give a positive time: 120 m at -2 gives 60.
    time = std::fabs(d / vAlong);
    return true;
}

void CSurveyLine::ReleaseSearchIfFar(double e, double n, double limit)
{
    if (m_lineType != Route || HasFlag(FlagSearchAll))
        return;
    CSection* s = GetSection(m_currentSection);
    // Dropping the current section makes the next search cover the whole route. This matters only
    // in window mode, hence the test above.
    if (s && std::fabs(s->GetOffset(e, n, 0.0)) > limit)
        m_currentSection = -1;
}

// Builds this line as a parallel track of the source. Returns -1 after clearing the line when
// there is nothing to build from, 0 when the existing track still fits the request, and 1 after a
// rebuild.
int CSurveyLine::MakeBargeTrack(const CSurveyLine* source, double across, double along, double e, double n,
                                double spare, double course)
{
    if (source == nullptr || (e == 0.0 && n == 0.0 && spare <= 0.0 && course <= 0.0))
    {
        Clear();
        return -1;
    }
    // A copy is searched, because FindSection changes the line it runs on and the source is const.
    CSurveyLine src = *source;
    src.FindSection(e, n);
    double dir = src.GetCurrentDirection();
    // A negative course counts as running with the line. Otherwise the track is against it only
    // when the two differ by 100 degrees or more.
    bool against = !(course < 0.0 || std::fabs(NormalizeAngle180(dir - course)) < 100.0);
    // The source record number is compared with the saved one, since m_recordNumber of a track
    // holds its offset distance instead: along 30 and across 40 give 50.
    if (g_bargeTrack.valid && Rux::compare_no_case(m_fileName, src.m_fileName) == 0 &&
        HasFlag(FlagReversed) == src.HasFlag(FlagReversed) && against == g_bargeTrack.against &&
        src.m_recordNumber == g_bargeTrack.recordNumber && std::fabs(across - g_bargeTrack.across) < 0.005 &&
        std::fabs(along - g_bargeTrack.along) < 0.005)
        return 0;
    *this = src;
    g_bargeTrack = {true, src.m_recordNumber, across, along, against};
    m_recordNumber = static_cast<int32_t>(std::sqrt(along * along + across * across));
    m_lineName = Rux::format("Bargetrack (%.0lf, %.0lf)", along, across);
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        CSection& s = m_sections[i];
        s.MakeOffsetCopy(src.m_sections[i], across, along, against);
        // The sections are shifted one by one, so each start is moved to the end of the previous
        // section to keep the track continuous.
        if (i > 0)
        {
            const CSection& prev = m_sections[i - 1];
            s.SetEndpoints(prev.GetEndEasting(), prev.GetEndNorthing(), prev.GetEndHeight(), s.GetEndEasting(),
                           s.GetEndNorthing(), s.GetEndHeight());
        }
    }
    UpdateKP();
    return 1;
}

// Replaces arcs by short straight sections. The target must be another line, as it is emptied
// before the sections here are read.
bool CSurveyLine::Densify(CSurveyLine& target, double stepDegrees) const
{
    target = *this;
    target.ClearSections();
    const double step = stepDegrees > 45.0 ? 45.0 : (stepDegrees > 0.1 ? stepDegrees : 0.1);
    for (const auto& s : m_sections)
    {
        target.AppendVertex(s.GetStartEasting(), s.GetStartNorthing(), s.GetStartHeight(), s.GetStartKP(),
                            s.GetValue1(), s.GetValue2());
        if (!s.IsArc())
            continue;
        const double ce = s.GetCentreEasting(), cn = s.GetCentreNorthing();
        double b1 = GetBearing(s.GetStartEasting() - ce, s.GetStartNorthing() - cn);
        double b2 = GetBearing(s.GetEndEasting() - ce, s.GetEndNorthing() - cn);
        // Brings the sweep to the shorter way round, clockwise from b1. Bearings 350 and 10 become
        // 350 and 370, a sweep of 20; bearings 10 and 350 differ by 340 and are swapped, which
        // gives the same sweep.
        if (b1 > b2)
            b2 += 360.0;
        if (b2 - b1 > 180.0)
            std::swap(b1, b2);
        const int j = static_cast<int>((((b2 < b1) ? b2 + 360.0 : b2) - b1) / step);
        const double r = std::fabs(s.GetRadius());
        for (int m = 1; m < j; ++m)
        {
            // After the swap an arc of negative radius has its end at b1, so k counts down to keep
            // the vertices in order from start to end. The truncated j leaves one longer interval:
            // sweep 22 and step 5 give 5, 5, 5 and 7.
            int k = s.GetRadius() > 0.0 ? m : j - m;
            double b = (b1 + k * step) * LineDegToRad;
            double h = InterpolateLinear(0.0, j, s.GetStartHeight(), s.GetEndHeight(), m, false);
            double kp = InterpolateLinear(0.0, j, s.GetStartKP(), s.GetEndKP(), m, false);
            target.AppendVertex(ce + std::sin(b) * r, cn + std::cos(b) * r, h, kp, s.GetValue1(), s.GetValue2());
        }
    }
    if (!m_sections.empty())
    {
        // The loop adds only section starts and arc points, so the final end is added here.
        const CSection& l = m_sections.back();
        target.AppendVertex(l.GetEndEasting(), l.GetEndNorthing(), l.GetEndHeight(), l.GetEndKP(), l.GetValue1(),
                            l.GetValue2());
    }
    return true;
}

void CSurveyLine::serialize_to(Rux::IArchive& ar, int32_t flags) const
{
    // The current format is written whatever version was read. The order of the fields must match
    // serialize_from.
    ar.write_int32(5);
    Rux::write_counted_string(ar, m_fileName);
    Rux::write_counted_string(ar, m_lineName);
    ar.write_int32(m_lineType);
    ar.write_int32(m_recordNumber);
    ar.write_int32(m_colour);
    ar.write_int32(m_flags);
    ar.write_int32(static_cast<int32_t>(m_sections.size()));
    for (const auto& s : m_sections)
        s.serialize_to(ar, flags);
    ar.write_double(m_searchWindow);
}

void CSurveyLine::serialize_from(Rux::IArchive& ar)
{
    int32_t version = 0;
    ar.read_int32(version);
    if (version != 4 && version != 5)
        ar.raise_error(7, "Survey line");
    // Read into a copy, so that a damaged stream leaves this line as it was.
    CSurveyLine in(*this);
    in.m_version = version;
    Rux::read_counted_string(ar, in.m_fileName);
    Rux::read_counted_string(ar, in.m_lineName);
    ar.read_int32(in.m_lineType);
    ar.read_int32(in.m_recordNumber);
    ar.read_int32(in.m_colour);
    ar.read_int32(in.m_flags);
    int32_t count = 0;
    ar.read_int32(count);
    if (count < 0)
        ar.raise_error(7, "Survey line");
    // Sections are read one by one, so a damaged count cannot allocate more than the stream holds.
    in.m_sections.clear();
    in.m_currentSection = -1;
    for (int32_t i = 0; i < count; ++i)
    {
        CSection s;
        s.serialize_from(ar);
        in.m_sections.push_back(s);
    }
    // Version 4 has no search window, so the value this line already had is kept.
    if (version == 5)
        ar.read_double(in.m_searchWindow);
    in.UpdateKP();
    *this = std::move(in);
}
