/*
 * Builds one grid-to-geographic transform from the text in the constructor and keeps it for the
 * queries. Each query first asks IsValid, then hands its points to the transform or to the
 * transform's current manager, and turns the library's geo_error into zero results. The manager
 * works in radians, while the callers get degrees.
 */
#include "Core/session/Geo2TransformationHelper.h"

#include "libraries/geo2/model/coordinate_manager.h"
#include "libraries/geo2/model/operation.h"
#include "libraries/geo2/model/transform_manager.h"
#include "libraries/geo2/operations/coordinate_transform.h"
#include "libraries/geo2/wkt/wkt_reader.h"

namespace
{
constexpr double kDegreesPerRadian = 57.29577951308232;
}

Geo2TransformationHelper::Geo2TransformationHelper(std::string_view wkt)
{
    Rux::geo2::wkt::wkt_reader reader;
    Rux::geo2::transform_manager managers;
    if (!reader.read_into(wkt, managers, true))
        return;
    auto transform = std::make_unique<Rux::geo2::coordinate_transform>();
    transform->use_managers(managers);
    transform->set_up_grid_to_geographic();
    m_transform = std::move(transform);
}

// Defined here because the header only declares coordinate_transform, and unique_ptr needs the
// complete type to delete it.
Geo2TransformationHelper::~Geo2TransformationHelper() = default;

bool Geo2TransformationHelper::IsValid() const
{
    return m_transform && m_transform->is_valid() && m_transform->current_manager() != nullptr;
}

void Geo2TransformationHelper::DistanceAndAzimuth(const sGridPoint& from, const sGridPoint& to, double& distance,
                                                  double& azimuth) const
{
    // The outputs are set before the validity test, so the caller reads 0 rather than leftovers
    // from an invalid helper.
    distance = 0.0;
    azimuth = 0.0;
    if (!IsValid())
        return;
    try
    {
        const auto [d, a] = m_transform->current_manager()->inverse_problem({from.easting, from.northing, from.height},
                                                                            {to.easting, to.northing, to.height},
                                                                            m_transform->source_kind());
        distance = d;
        azimuth = a * kDegreesPerRadian;
    }
    catch (const Rux::geo2::geo_error&)
    {
        // A point off the projection's domain has no true distance: 0, as for an invalid helper.
        distance = 0.0;
        azimuth = 0.0;
    }
}

double Geo2TransformationHelper::GridConvergence(const sGridPoint& point) const
{
    if (!IsValid())
        return 0.0;
    try
    {
        // The transform gives longitude and latitude in degrees but the manager takes radians, so
        // both are divided here and the answer is multiplied back: a convergence of 0.01 leaves as
        // about 0.573 degrees.
        const Rux::geo2::vertex3d geographic = m_transform->apply({point.easting, point.northing, point.height});
        return m_transform->current_manager()->grid_convergence(
                   {geographic.x / kDegreesPerRadian, geographic.y / kDegreesPerRadian, 0.0}) *
               kDegreesPerRadian;
    }
    catch (const Rux::geo2::geo_error&)
    {
        return 0.0;
    }
}

bool Geo2TransformationHelper::GeographicToGrid(double longitude, double latitude, double height,
                                                sGridPoint& grid) const
{
    grid = sGridPoint();
    if (!IsValid())
        return false;
    try
    {
        const Rux::geo2::vertex3d p = m_transform->apply_reverse({longitude, latitude, height});
        grid = {p.x, p.y, p.z};
        // A conversion can fail without throwing; grid then holds what the transform returned, so
        // the result must be tested before grid is used.
        return m_transform->succeeded();
    }
    catch (const Rux::geo2::geo_error&)
    {
        grid = sGridPoint();
        return false;
    }
}
