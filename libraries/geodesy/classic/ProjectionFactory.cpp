/*
 * Turns a type number and a parameter block into a ready projection. The order is fixed: check the
 * input, construct the class, copy the common parameters, run Init, reject degenerate results,
 * attach a correction grid, and finally wrap the whole in a local grid if asked. Every refusal is
 * a null pointer, and the caller owns what is returned. The correction grid maker is a
 * process-wide function pointer that other code installs beforehand.
 */
#include "libraries/geodesy/classic/ProjectionFactory.h"

#include <atomic>
#include <cmath>

#include "libraries/geo2/model/ellipsoid.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/classic/GeodesyRoutines.h"
#include "libraries/geodesy/classic/LocalGrid.h"
#include "libraries/geodesy/classic/ProjAzimuthal.h"
#include "libraries/geodesy/classic/ProjConic.h"
#include "libraries/geodesy/classic/ProjCylindrical.h"
#include "libraries/geodesy/classic/ProjNZMG.h"
#include "libraries/geodesy/classic/ProjTM.h"

namespace
{
// A static inside a function is constructed on first use, so a maker can be installed even during
// the start-up of another source file. Being atomic, it may be replaced while projections are
// being created.
std::atomic<CorrectionGridMaker>& CorrectionGridMakerSlot()
{
    static std::atomic<CorrectionGridMaker> maker{nullptr};
    return maker;
}
} // namespace

void SetCorrectionGridMaker(CorrectionGridMaker maker)
{
    // Affects only projections created from now on; grids already attached stay with their
    // projections. Storing null turns correction grids off.
    CorrectionGridMakerSlot().store(maker);
}

// The projection keeps the ellipsoid as a plain pointer, so the caller must keep that object alive
// for as long as the projection.
CProjection* CreateProjection(int type, int localGridKind, int shiftEntry, int correctionKind,
                              const ProjectionParameters& parameters, const LocalGridPoints& commonPoints,
                              const CEllipsoid* ellipsoid)
{
    // The null test stands before the axes are read, and the short circuit makes that order
    // matter.
    if (type < 1 || type > 23 || !ellipsoid ||
        !Rux::geo2::is_usable_figure(ellipsoid->SemiMajorAxis(), ellipsoid->SemiMinorAxis()))
        return nullptr;
    // A transverse Mercator's scale factor is the grid's scale along its central meridian: one that
    // is not a positive number would put every point on the false origin (0), mirror the grid
    // (below 0) or convert nothing (not a number), each answered as converted. No projection is
    // made of it, so that the caller reports an invalid projection.
    const bool transverseMercator = (type >= 1 && type <= 4) || type == 23;
    // Written as a negated condition so that a scale that is not a number is refused too: every
    // comparison with it is false.
    if (transverseMercator && !(parameters.scaleFactor > 0.0 && std::isfinite(parameters.scaleFactor)))
        return nullptr;
    const double extra1 = parameters.extra1, extra2 = parameters.extra2;
    std::unique_ptr<CProjection> projection;
    switch (type)
    {
    case 1: projection = std::make_unique<ProjTM>(ellipsoid, 1); break;
    case 2: projection = std::make_unique<ProjTM>(ellipsoid, 2); break;
    // Types 3 and 4 build the same projection.
    case 3:
    case 4: projection = std::make_unique<ProjTM>(ellipsoid, 3); break;
    case 5: projection = std::make_unique<ProjLambert1>(ellipsoid, 1, extra1); break;
    case 6: projection = std::make_unique<ProjLambert2>(ellipsoid, 0, extra1, extra2); break;
    case 7: projection = std::make_unique<ProjMercator>(ellipsoid); break;
    case 8: projection = std::make_unique<ProjCassini>(ellipsoid); break;
    case 9: projection = std::make_unique<ProjOblMercator>(ellipsoid, 1, extra1, extra2); break;
    case 10:
        // The sign of extra1 picks the variant: positive gives 1, negative 2 and zero 0, while the
        // value itself is passed on as well.
        projection = std::make_unique<ProjStereo>(ellipsoid, extra1 > 0.0 ? 1 : extra1 < 0.0 ? 2 : 0, extra1);
        break;
    case 11: projection = std::make_unique<ProjNZMG>(ellipsoid); break;
    case 12: projection = std::make_unique<ProjTangent>(ellipsoid, extra1, extra2); break;
    case 13: projection = std::make_unique<ProjOblMercator>(ellipsoid, 0, extra1, extra2); break;
    case 14: projection = std::make_unique<ProjRDNAPTRANS>(ellipsoid); break;
    case 15:
    case 16: {
        // Kept under its own type until SetReference has been called, since the base class has no
        // such method.
        auto rectangular = std::make_unique<ProjRectangular>(ellipsoid);
        rectangular->SetReference(extra1, extra2);
        projection = std::move(rectangular);
        break;
    }
    case 17: projection = std::make_unique<ProjPolyconic>(ellipsoid); break;
    case 18: {
        const double lat0 = parameters.latitudeOfOrigin;
        // The variant follows from the latitude of origin: 0 below the polar limit, otherwise 1 in
        // the north and 2 in the south. It is read from the parameter block because the
        // projection's own m_lat0 is not filled in yet.
        const int variant = std::fabs(lat0) < kGeodesyPolarLimit ? 0 : lat0 > 0.0 ? 1 : 2;
        projection = std::make_unique<ProjLambert>(ellipsoid, variant);
        break;
    }
    case 19: projection = std::make_unique<ProjAlbers>(ellipsoid, extra1, extra2); break;
    case 20: projection = std::make_unique<ProjLambert1>(ellipsoid, 2, extra1); break;
    case 21: projection = std::make_unique<ProjLambert2>(ellipsoid, 4, extra1, extra2); break;
    case 22: projection = std::make_unique<ProjLambert2>(ellipsoid, 5, extra1, extra2); break;
    case 23: projection = std::make_unique<ProjTM>(ellipsoid, 4); break;
    default: return nullptr;
    }
    // These replace the defaults of the base class and must be in place before Init, which would
    // otherwise run with an origin of 0 and a scale of 1.
    projection->m_lat0 = parameters.latitudeOfOrigin;
    projection->m_lon0 = parameters.longitudeOfOrigin;
    projection->m_falseEasting = parameters.falseEasting;
    projection->m_falseNorthing = parameters.falseNorthing;
    projection->m_scale = parameters.scaleFactor;
    projection->Init();
    // A cone that cannot be formed would project with a made-up cone constant
    // (Lambert) or not at all (Albers): no projection, so that the caller
    // reports an invalid projection instead of producing wrong coordinates.
    if (auto* lambert = dynamic_cast<ProjLambert1*>(projection.get()); lambert && lambert->IsDegenerate())
        return nullptr;
    // The degenerate tests follow Init and concern only the class named in each cast; for others
    // the cast gives null and the test is passed over. On refusal the unique_ptr deletes the
    // projection.
    if (auto* albers = dynamic_cast<ProjAlbers*>(projection.get()); albers && albers->IsDegenerate())
        return nullptr;
    // Nor an azimuthal grid centred beyond a pole, or an oblique Mercator without a natural origin.
    if (auto* lambert = dynamic_cast<ProjLambert*>(projection.get()); lambert && lambert->IsDegenerate())
        return nullptr;
    if (auto* oblique = dynamic_cast<ProjOblMercator*>(projection.get()); oblique && oblique->IsDegenerate())
        return nullptr;
    // Both numbers must be above 0 and a maker must be installed. A maker that returns null leaves
    // the projection without a grid. This comes before the wrapping below, so the grid belongs to
    // the inner projection.
    if (shiftEntry > 0 && correctionKind > 0)
        if (const CorrectionGridMaker maker = CorrectionGridMakerSlot().load())
            projection->SetCorrectionGrid(maker(shiftEntry, correctionKind));
    // Any other kind leaves the projection unwrapped, and the common points are then not read.
    if (localGridKind == 1001 || localGridKind == 1002)
    {
        const double* v = commonPoints.values;
        // release ends the factory's ownership, so from here on the inner projection is reachable
        // only through the local grid.
        auto local = std::make_unique<CLocalGrid>(projection.release());
        if (localGridKind == 1001)
        {
            // The first six values describe the local side and the last six the global side, in
            // both kinds.
            local->SetPointAzimuthLocal(v[0], v[1], v[2], v[3], v[4], v[5], 1.0);
            local->SetPointAzimuthGlobal(v[6], v[7], v[8], v[9], v[10], v[11], 1.0);
        }
        else
        {
            local->SetTwoPointsLocal(v[0], v[1], v[2], v[3], v[4], v[5]);
            local->SetTwoPointsGlobal(v[6], v[7], v[8], v[9], v[10], v[11]);
        }
        // Runs after both sides are set, as it is the step that follows the complete input.
        local->Init();
        return local.release();
    }
    return projection.release();
}

CProjection* CreateProjectionFromParameters(int type, int localGridKind, const ProjectionParameters& parameters,
                                            const LocalGridPoints& commonPoints, CEllipsoid* ellipsoid)
{
    // Zero for the shift entry and the correction kind fails the tests above 0, so the maker is
    // not called.
    return CreateProjection(type, localGridKind, 0, 0, parameters, commonPoints, ellipsoid);
}
