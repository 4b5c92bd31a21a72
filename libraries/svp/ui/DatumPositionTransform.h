#pragma once
// The profile page's grid coordinates: a profile's position converted between
// geographic and grid coordinates on the survey datum (slot 0 on both sides)
// by the classic datum engine of the open survey. The engine keeps scratch
// points, so the transform holds an engine of its own: the page converts
// from the user-interface thread while the document's engine serves the open.
#include <memory>

#include "libraries/geodesy/datum/DatumTrafo.h"
#include "libraries/svp/ui/SvpPagePresenter.h"

namespace Rux::Svp::ui
{
class CDatumPositionTransform : public IPositionTransform
{
public:
    explicit CDatumPositionTransform(const sDatumTrafoDef& definition);

    // Whether the survey datum has a map projection: without one there is no
    // grid and the page stays geographic.
    bool HasGrid() const;

    // Degrees in and out; false with the outputs untouched when the engine
    // cannot convert the point.
    bool GeographicToGrid(double latitude, double longitude, double& easting, double& northing) const override;
    bool GridToGeographic(double easting, double northing, double& latitude, double& longitude) const override;

private:
    bool Convert(double a, double b, int fromKind, int toKind, double& outA, double& outB) const;

    mutable CDatumTrafo m_engine;
};

// The page's transform for a survey's geodetic parameter record; null when the
// record is absent or gives no grid, so the page keeps to geographic mode.
std::unique_ptr<IPositionTransform> MakeSurveyPositionTransform(const sDatumTrafoDef* definition);
} // namespace Rux::Svp::ui
