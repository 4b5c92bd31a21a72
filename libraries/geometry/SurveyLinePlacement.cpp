// KP placement, chainage and offset, nearest points, splitting and new KPs of a survey line.
#include "libraries/geometry/SurveyLine.h"

#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

#include <cmath>

namespace
{
constexpr double LinePlacementDegToRad = 0.017453292519943295;
}

// Sets the flags to exactly the three listed ones, so FlagReversed or FlagUserKP does not survive
// the call. The line type, the names and the colour are left alone.
void CSurveyLine::ResetSections()
{
    m_sections.clear();
    m_currentSection = -1;
    m_cachedE = m_cachedN = 0.0;
    m_flags = FlagShow | FlagIncreasingKP | FlagSearchAll;
}

// Lookup state is part of equality: the cached position and the current section are compared too,
// so a GetPointAtKP call on one of two equal lines can make them differ.
bool CSurveyLine::IsEqual(const CSurveyLine& o, bool headerOnly) const
{
    if (this == &o)
        return true;
    if (m_version != o.m_version || m_fileName != o.m_fileName || m_lineName != o.m_lineName ||
        m_recordNumber != o.m_recordNumber || m_lineType != o.m_lineType || m_colour != o.m_colour ||
        m_flags != o.m_flags || m_searchWindow != o.m_searchWindow || m_sections.size() != o.m_sections.size() ||
        m_cachedE != o.m_cachedE || m_cachedN != o.m_cachedN || m_currentSection != o.m_currentSection)
        return false;
    if (headerOnly)
        return true;
    for (size_t i = 0; i < m_sections.size(); ++i)
        if (m_sections[i] != o.m_sections[i])
            return false;
    return true;
}

// Spreads the range over the sections in proportion to their length, each one starting where the
// one before ended. With sections of 600 and 400 and a range of 1000 to 3000, s is 2 and the
// sections get 1000 to 2200 and 2200 to 3000. An endKP below startKP makes s negative and the KPs
// fall along the line.
void CSurveyLine::SetKPRange(double startKP, double endKP)
{
    const double total = GetTotalLength();
    // Written as a negation so that a NaN length is turned away along with zero; the old KPs then
    // stay.
    if (!(total > 0.0))
        return;
    const double s = (endKP - startKP) / total;
    double a = startKP;
    for (auto& sec : m_sections)
    {
        double start = a;
        a += sec.GetLength() * s;
        sec.SetKPs(start, a);
        sec.UpdateKPScale(false);
    }
    SetKPScaleFlags(s);
}

// Renumbers from kp at one KP unit per unit of length, up or down as FlagIncreasingKP already
// says. With the flag off, kp 500 and sections of 100 and 50 give 500 to 400 and 400 to 350.
void CSurveyLine::SetStartKP(double kp)
{
    const double s = HasFlag(FlagIncreasingKP) ? 1.0 : -1.0;
    double a = kp;
    for (auto& sec : m_sections)
    {
        double start = a;
        a += sec.GetLength() * s;
        sec.SetKPs(start, a);
        sec.UpdateKPScale(false);
    }
    SetFlag(FlagGridKP, true);
    SetFlag(FlagUserKP, false);
    SetFlag(FlagTrueKP, false);
}

bool CSurveyLine::GetSectionRecord(int index, sSectionRecord& record) const
{
    const CSection* s = GetSection(index);
    if (!s)
        return false;
    s->GetRecord(record);
    return true;
}

double CSurveyLine::GetLength3D(int selector)
{
    if (selector == WholeLine)
        return GetTotalLength3D();
    const CSection* s = Selected(selector);
    return s ? s->GetLength3D() : 0.0;
}

double CSurveyLine::GetTotalLength3D() const
{
    double sum = 0.0;
    for (const auto& s : m_sections)
        sum += s.GetLength3D();
    return sum;
}

double CSurveyLine::GetEndBearing(int selector)
{
    const CSection* s = Selected(selector);
    return s ? s->GetEndBearing() : 0.0;
}

bool CSurveyLine::IsArc(int selector)
{
    const CSection* s = Selected(selector);
    return s && s->IsArc();
}

// Gives the heading in which KP rises: if KPs fall along the line, a direction of 30 becomes 210.
double CSurveyLine::GetCurrentHeading() const
{
    double d = GetCurrentDirection();
    return NormalizeAngle360(HasFlag(FlagIncreasingKP) ? d : d + 180.0);
}

// Picks the section for kp, makes it current and lets it compute the point. False comes only from
// a line without sections, and the outputs are then untouched. A kp beyond either end goes
// unclamped to the first or last section.
bool CSurveyLine::GetPointAtKP(double kp, double offset, double& e, double& n, double* z)
{
    const int count = GetSectionCount();
    if (count == 0)
        return false;
    if (count == 1)
    {
        m_currentSection = 0;
    }
    else
    {
        const bool inc = HasFlag(FlagIncreasingKP);
        auto holds = [&](const CSection& s) {
            return inc ? (s.GetStartKP() <= kp && kp <= s.GetEndKP()) : (s.GetStartKP() >= kp && kp >= s.GetEndKP());
        };
        const double first = m_sections.front().GetStartKP(), last = m_sections.back().GetEndKP();
        if (inc ? kp <= first : kp >= first)
        {
            m_currentSection = 0;
        }
        else if (inc ? kp >= last : kp <= last)
        {
            m_currentSection = count - 1;
        }
        else
        {
            // The current section is tried before the search, so a shared boundary stays with it:
            // with ranges 0 to 100 and 100 to 200, kp 100 remains in section 1 if that is current,
            // while a fresh search gives section 0.
            const CSection* cur = GetSection(m_currentSection);
            if (!cur || !holds(*cur))
            {
                for (int i = 0; i < count; ++i)
                {
                    if (holds(m_sections[static_cast<size_t>(i)]))
                    {
                        m_currentSection = i;
                        break;
                    }
                }
            }
            if (GetSection(m_currentSection) == nullptr)
            {
                // In a gap between section KP ranges with no current section: the last section
                // that starts before the KP carries it on.
                m_currentSection = 0;
                // There is no break, so the last match wins: with ranges 0 to 100 and 150 to 200,
                // kp 120 ends at section 0, because section 1 starts after it.
                for (int i = 0; i < count; ++i)
                {
                    double s = m_sections[static_cast<size_t>(i)].GetStartKP();
                    if (inc ? s <= kp : s >= kp)
                        m_currentSection = i;
                }
            }
        }
    }
    m_sections[static_cast<size_t>(m_currentSection)].GetPointAtKPOffset(kp, offset, e, n, z);
    m_cachedE = e;
    m_cachedN = n;
    return true;
}

// The line type decides what chainage and second mean, and is returned so that the caller can
// tell. Without sections, or for another type, e and n keep their values.
int CSurveyLine::GetPositionFromChainage(double chainage, double second, double& e, double& n)
{
    switch (m_lineType)
    {
    case Point: {
        if (m_sections.empty())
            return m_lineType;
        const CSection& p = m_sections.front();
        // second is the bearing from the wanted position towards the point, so 180 degrees are
        // taken off to go outwards from it. With chainage 100 and second 270 the angle is 90, and
        // e lies 100 east of the point with n unchanged.
        e = p.GetStartEasting() + chainage * std::sin((second - 180.0) * LinePlacementDegToRad);
        n = p.GetStartNorthing() + chainage * std::cos((second - 180.0) * LinePlacementDegToRad);
        break;
    }
    case SingleLine:
    case Route: {
        double o = HasFlag(FlagReversed) ? -second : second;
        // A Route chainage counts thousands of the KP unit: 12.5 asks for KP 12500.
        // GetChainageAndOffset applies the reverse factor.
        GetPointAtKP(m_lineType == Route ? chainage * 1000.0 : chainage, o, e, n, nullptr);
        break;
    }
    default: break;
    }
    return m_lineType;
}

// Both results are zero if FindSection finds nothing, and untouched for line types other than
// these three.
int CSurveyLine::GetChainageAndOffset(double e, double n, double& first, double& second)
{
    switch (m_lineType)
    {
    case Point: {
        int i = FindSection(e, n);
        first = i < 0 ? 0.0
                      : std::hypot(m_sections.front().GetStartEasting() - e, m_sections.front().GetStartNorthing() - n);
        second = i < 0 ? 0.0 : GetBearingToStartPoint(e, n);
        break;
    }
    case SingleLine:
    case Route: {
        int i = FindSection(e, n);
        first = i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetKP(e, n);
        second = i < 0 ? 0.0 : m_sections[static_cast<size_t>(i)].GetOffset(e, n, 0.0);
        if (m_lineType == Route)
            first *= 0.001;
        break;
    }
    default: break;
    }
    return m_lineType;
}

int CSurveyLine::GetChainageAndOffset(double e, double n, double& first, double& second, std::string& firstLabel,
                                      std::string& secondLabel)
{
    int type = GetChainageAndOffset(e, n, first, second);
    GetChainageLabels(firstLabel, secondLabel);
    return type;
}

void CSurveyLine::GetChainageLabels(std::string& firstLabel, std::string& secondLabel) const
{
    GetChainageLabelsForType(m_lineType, firstLabel, secondLabel, false);
}

// Line types other than these three leave both strings as the caller passed them in.
void CSurveyLine::GetChainageLabelsForType(int lineType, std::string& firstLabel, std::string& secondLabel, bool plain)
{
    switch (lineType)
    {
    case Point:
        firstLabel = "DtP";
        secondLabel = plain ? "BtP" : "BtP (\xB0)"; // Windows-1252 degree sign
        break;
    case SingleLine:
        firstLabel = "MP";
        secondLabel = "DX";
        break;
    case Route:
        firstLabel = "KP";
        secondLabel = "DX";
        break;
    default: break;
    }
}

// Compares all sections only on a Route; other types use the first section alone. A line without
// sections returns 0.0 with the point at the origin, the same distance as an exact hit.
double CSurveyLine::GetNearestPoint3D(double e, double n, double z, double& pe, double& pn, double& pz) const
{
    if (m_sections.empty())
    {
        pe = pn = pz = 0.0;
        return 0.0;
    }
    size_t best = 0;
    double d = m_sections[0].GetDistance3D(e, n, z);
    if (m_lineType == Route)
    {
        for (size_t i = 1; i < m_sections.size(); ++i)
        {
            double di = m_sections[i].GetDistance3D(e, n, z);
            // Strictly less, so the earlier section wins when two are equally near, as at a shared
            // vertex.
            if (di < d)
            {
                d = di;
                best = i;
            }
        }
    }
    m_sections[best].GetClosestPoint3D(e, n, z, pe, pn, pz);
    return d;
}

// Copies this line into target for its header, then rebuilds the vertices from the pieces. target
// has to be a different object, because its sections are cleared before this line's are read.
bool CSurveyLine::SplitByLength(CSurveyLine& target, double step) const
{
    if (m_sections.empty() || m_lineType == Point)
        return false;
    target = *this;
    target.ClearSections();
    const CSection* lastPiece = nullptr;
    // Sized once up front, so that lastPiece, which points into an inner vector, stays valid while
    // later sections are split.
    std::vector<std::vector<CSection>> all(m_sections.size());
    for (size_t i = 0; i < m_sections.size(); ++i)
    {
        if (!m_sections[i].Split(all[i], step) || all[i].empty())
            continue;
        // Only piece starts are added, since one piece ends where the next begins. Pieces 0 to 50,
        // 50 to 100 and 100 to 130 give vertices at 0, 50 and 100, and the closing call below adds
        // 130.
        for (const auto& p : all[i])
            target.AppendVertex(p.GetStartEasting(), p.GetStartNorthing(), p.GetStartHeight(), p.GetStartKP(),
                                p.GetValue1(), p.GetValue2());
        lastPiece = &all[i].back();
    }
    if (lastPiece)
        target.AppendVertex(lastPiece->GetEndEasting(), lastPiece->GetEndNorthing(), lastPiece->GetEndHeight(),
                            lastPiece->GetEndKP(), lastPiece->GetValue1(), lastPiece->GetValue2());
    return true;
}

CSection* CSurveyLine::GetSectionAt(double e, double n)
{
    int i = FindSection(e, n);
    return i < 0 ? nullptr : &m_sections[static_cast<size_t>(i)];
}

#define RUX_VALUE_AT(name, expr)                                                                                       \
    double CSurveyLine::name(double e, double n)                                                                       \
    {                                                                                                                  \
        CSection* s = GetSectionAt(e, n);                                                                              \
        return s ? (expr) : 0.0;                                                                                       \
    }
RUX_VALUE_AT(GetLengthAt, s->GetLength())
RUX_VALUE_AT(GetLength3DAt, s->GetLength3D())
RUX_VALUE_AT(GetStartBearingAt, s->GetStartBearing())
RUX_VALUE_AT(GetEndBearingAt, s->GetEndBearing())
RUX_VALUE_AT(GetStartEastingAt, s->GetStartEasting())
RUX_VALUE_AT(GetStartNorthingAt, s->GetStartNorthing())
RUX_VALUE_AT(GetStartHeightAt, s->GetStartHeight())
RUX_VALUE_AT(GetEndEastingAt, s->GetEndEasting())
RUX_VALUE_AT(GetEndNorthingAt, s->GetEndNorthing())
RUX_VALUE_AT(GetEndHeightAt, s->GetEndHeight())
RUX_VALUE_AT(GetStartKPAt, s->GetStartKP())
RUX_VALUE_AT(GetEndKPAt, s->GetEndKP())
RUX_VALUE_AT(GetDirectionAt, s->GetDirection())
RUX_VALUE_AT(GetDistanceToSectionStart, std::hypot(s->GetStartEasting() - e, s->GetStartNorthing() - n))
RUX_VALUE_AT(GetSignedOffset, s->GetSignedOffset(e, n))
#undef RUX_VALUE_AT

bool CSurveyLine::IsArcAt(double e, double n)
{
    CSection* s = GetSectionAt(e, n);
    return s && s->IsArc();
}

double CSurveyLine::GetHeadingAt(double e, double n)
{
    double d = GetDirectionAt(e, n);
    return NormalizeAngle360(HasFlag(FlagIncreasingKP) ? d : d + 180.0);
}

// Uses the current section instead of searching, so the answer depends on an earlier lookup,
// unlike GetDistanceToSectionStart.
double CSurveyLine::GetDistanceToSectionEnd(double e, double n) const
{
    const CSection* s = GetSection(m_currentSection);
    return s ? std::hypot(s->GetEndEasting() - e, s->GetEndNorthing() - n) : 0.0;
}

double CSurveyLine::GetBearingToEndPoint(double e, double n) const
{
    if (m_sections.empty())
        return 0.0;
    return GetBearing(m_sections.back().GetEndEasting() - e, m_sections.back().GetEndNorthing() - n);
}

int CSurveyLine::GetSideCode(double e, double n)
{
    CSection* s = GetSectionAt(e, n);
    return s ? s->GetSideCode(e, n) : 0;
}
