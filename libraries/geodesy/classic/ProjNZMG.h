#pragma once
// ProjNZMG: the New Zealand Map Grid, the published complex-polynomial
// formulas evaluated with complex arithmetic. The origin and false origin come
// from the parameter block; the ellipsoid's semi-major axis scales the result.
#include "libraries/geodesy/classic/Projection.h"

class ProjNZMG : public CProjection
{
public:
    explicit ProjNZMG(const CEllipsoid* ellipsoid) : CProjection(ellipsoid) {}

    const char* Name() const override { return "New Zealand Map Grid"; }
    int IsConformal() const override { return 1; }
    CGridPoint& Forward(const CGeographicPoint& geographic, CGridPoint& grid) const override;
    CGeographicPoint& Inverse(const CGridPoint& grid, CGeographicPoint& geographic) const override;
};
