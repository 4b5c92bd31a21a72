#include "Core/session/SurveyLineTransformation.h"

#include <cmath>

#include "Core/session/ProjectSettings.h"
#include "libraries/util/Numeric.h"

void GridTransformationHelper::DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                                                  double& azimuth) const
{
    const double dE = to.easting - from.easting;
    const double dN = to.northing - from.northing;
    distance = std::hypot(dE, dN);
    azimuth = distance > 0.0 ? NormalizeAngle360(std::atan2(dE, dN) * 180.0 / M_PI) : 0.0;
}

CSurveyLineTransformation::~CSurveyLineTransformation()
{
    if (m_ownsSettings)
        delete m_settings;
}

bool CSurveyLineTransformation::SetHelper(std::unique_ptr<ITransformationHelper> helper, CProjectSettings* settings)
{
    m_helper = std::move(helper);
    if (settings)
    {
        if (m_ownsSettings)
            delete m_settings;
        m_settings = settings;
        m_ownsSettings = false;
    }
    else
        EnsureProjectSettings();
    return HelperValid();
}

bool CSurveyLineTransformation::IsReady() const
{
    return m_settings && HelperValid();
}

bool CSurveyLineTransformation::EnsureProjectSettings()
{
    if (!m_settings)
    {
        auto settings = std::make_unique<CProjectSettings>(false);
        settings->LoadProjectFile();
        m_settings = settings.release();
        m_ownsSettings = true;
    }
    return m_settings != nullptr;
}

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

bool CSurveyLineTransformation::IsTrueDistance(bool update)
{
    if (!EnsureProjectSettings())
        return false;
    const int now = m_settings->GetDistanceReference();
    if (update)
        m_distanceSeen = now;
    return now == 0;
}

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
    if (d == 0.0)
        return section.GetLength();
    return section.IsArc() ? d * section.GetArcRatio() : d;
}

void CSurveyLineTransformation::RebuildKP(CSurveyLine& line, bool trueDistance) const
{
    const int count = line.GetSectionCount();
    if (count == 0)
        return;
    const bool increasing = line.HasFlag(CSurveyLine::FlagIncreasingKP);
    auto length = [&](const CSection& s) { return trueDistance ? GetTrueSectionLength(s) : s.GetLength(); };
    if (!line.HasFlag(CSurveyLine::FlagReversed))
    {
        double a = line.GetSection(0)->GetStartKP();
        for (int i = 0; i < count; ++i)
        {
            CSection* s = line.GetSection(i);
            const double start = a;
            a = increasing ? a + length(*s) : a - length(*s);
            s->SetKPs(start, a);
            s->UpdateKPScale(false);
        }
    }
    else
    {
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
    if (!line || !m_settings || !HelperValid())
        return false;
    EnsureProjectSettings();
    m_bearingSeen = m_settings->GetBearingReference();
    m_distanceSeen = m_settings->GetDistanceReference();
    if (line->GetLineType() == CSurveyLine::Point || line->HasFlag(CSurveyLine::FlagUserKP))
        return false;
    switch (m_distanceSeen)
    {
    case 1:
        if (!force && line->HasFlag(CSurveyLine::FlagGridKP))
            return false;
        RebuildKP(*line, false);
        line->SetFlag(CSurveyLine::FlagGridKP, true);
        line->SetFlag(CSurveyLine::FlagTrueKP, false);
        return true;
    case 0:
        if (!force && line->HasFlag(CSurveyLine::FlagTrueKP))
            return false;
        RebuildKP(*line, true);
        line->SetFlag(CSurveyLine::FlagTrueKP, true);
        line->SetFlag(CSurveyLine::FlagGridKP, false);
        return true;
    default: return false;
    }
}

double CSurveyLineTransformation::GetGridLength(CSurveyLine* line, int selector) const
{
    if (!line || line->GetLineType() == CSurveyLine::Point)
        return 0.0;
    return selector == CSurveyLine::WholeLine ? line->GetTotalLength() : line->GetLength(selector);
}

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

double CSurveyLineTransformation::GetLineMeasure(CSurveyLine* line, int selector)
{
    if (EnsureProjectSettings() && m_settings->GetDistanceReference() == 0)
        return GetTrueLength(line, selector);
    return GetGridLength(line, selector);
}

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
