/*
 * Passes one position at a time through the engine as a three-element point that is overwritten in
 * place. Both directions share Convert and differ only in the kind codes they swap, and the
 * factory hands out a transform only once its engine reports a projection.
 */
#include "libraries/svp/ui/DatumPositionTransform.h"

#include <cmath>

namespace Rux::Svp::ui
{
namespace
{
constexpr int kGeographic = 0;
constexpr int kGrid = 1;
constexpr int kSurveyDatum = 0;
} // namespace

CDatumPositionTransform::CDatumPositionTransform(const sDatumTrafoDef& definition)
{
    m_engine.SetDefinition(&definition, kSurveyDatum, kSurveyDatum);
}

bool CDatumPositionTransform::HasGrid() const
{
    return m_engine.GetDefinitionState() != 0 && m_engine.PrimaryProjection() != nullptr;
}

bool CDatumPositionTransform::Convert(double a, double b, int fromKind, int toKind, double& outA, double& outB) const
{
    if (!HasGrid() || !std::isfinite(a) || !std::isfinite(b))
        return false;
    double p[3] = {a, b, 0.0};
    // The height goes in as zero and is not read back. The call's outcome is fetched from the
    // engine by LastConverted, so no other conversion may come between the two.
    m_engine.Convert(p, fromKind, toKind, kSurveyDatum, kSurveyDatum, 0);
    if (!m_engine.LastConverted() || !std::isfinite(p[0]) || !std::isfinite(p[1]))
        return false;
    outA = p[0];
    outB = p[1];
    return true;
}

bool CDatumPositionTransform::GeographicToGrid(double latitude, double longitude, double& easting,
                                               double& northing) const
{
    return Convert(latitude, longitude, kGeographic, kGrid, easting, northing);
}

bool CDatumPositionTransform::GridToGeographic(double easting, double northing, double& latitude,
                                               double& longitude) const
{
    return Convert(easting, northing, kGrid, kGeographic, latitude, longitude);
}

std::unique_ptr<IPositionTransform> MakeSurveyPositionTransform(const sDatumTrafoDef* definition)
{
    if (!definition)
        return nullptr;
    // The grid test asks the engine, so the object must exist before it can be refused.
    auto transform = std::make_unique<CDatumPositionTransform>(*definition);
    if (!transform->HasGrid())
        return nullptr;
    return transform;
}
} // namespace Rux::Svp::ui
