#pragma once
// The projection factory: builds a classic projection from its type number, a
// parameter block and an ellipsoid, wraps it in a local grid when asked and
// attaches its correction grid. It knows every projection class, so it stands
// above them; the projections themselves know only their base.
#include <memory>

#include "libraries/geodesy/classic/Projection.h"

// Makes the correction grid of a projection from its correction code and kind,
// or null when there is none. The grid readers live above this library and
// install it; without one, projections get no correction grid.
using CorrectionGridMaker = std::unique_ptr<ICorrectionGrid> (*)(int shiftEntry, int correctionKind);
void SetCorrectionGridMaker(CorrectionGridMaker maker);

// A new projection owned by the caller, or null; null too for an ellipsoid that
// is no usable figure (an axis of 0 or below, a flattening of 1). Shift entry
// and correction kind above 0 ask for a correction grid.
CProjection* CreateProjection(int type, int localGridKind, int shiftEntry, int correctionKind,
                              const ProjectionParameters& parameters, const LocalGridPoints& commonPoints,
                              const CEllipsoid* ellipsoid);

// CreateProjection without a correction grid.
CProjection* CreateProjectionFromParameters(int type, int localGridKind, const ProjectionParameters& parameters,
                                            const LocalGridPoints& commonPoints, CEllipsoid* ellipsoid);
