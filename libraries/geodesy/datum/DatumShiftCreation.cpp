/*
 * Turns a shift type into a CDatumShift of the matching class and feeds it everything it works
 * with: grids first, then ellipsoids, method code, parameters, rotation centre and projection
 * block, with Initialise last. That order matters, because the derived classes' Initialise reads
 * what the earlier calls stored. The factory wraps the same path for callers that know only the
 * Rux::geo2 interface and pass records and pointers without their types.
 */
#include "libraries/geodesy/datum/DatumShiftCreation.h"

#include <cstring>

#include "libraries/database/HdrGeodeticRecords.h"
#include "libraries/geodesy/classic/Ellipsoid.h"
#include "libraries/geodesy/datum/DatumShiftMethods.h"
#include "libraries/geodesy/datum/Ntv2Shift.h"
#include "libraries/geodesy/datum/OstnShift.h"
#include "libraries/geodesy/datum/ShiftGrids.h"

namespace
{
// A datum slot whose points lie in the HARN domain.
constexpr int16_t kHarnOption = 3;
} // namespace

CDatumShift* CreateDatumShiftObject(int code, int type, const sHdrDatumShiftRecord& parameters,
                                    const sHdrDatumShiftExtensionRecord& extension, const sHdrEllipsoidRecord* datumA,
                                    const sHdrEllipsoidRecord* datumB, CEllipsoid* ellipsoidA, CEllipsoid* ellipsoidB,
                                    const void* projectionParameters)
{
    CDatumShift* shift = nullptr;
    switch (type)
    {
    case 0:
    case 4:
    case 5:
    case 8:
    case 10:
    case 20:
    case 30:
    case 8900: shift = new CDatumShift(); break;
    case 2:
    case 3: shift = new CNadConShift(); break;
    case 1: shift = new CED50WGS84Sea(); break;
    case 6:
    case 16: shift = new COSTNShift(); break;
    case 7: shift = new COSIOSNIShift(); break;
    case 11: shift = new CMolodensky(); break;
    case 12: shift = new CNTv2Shift(); break;
    default: return nullptr;
    }
    if (type == 2)
    {
        // Both slots are tried. A slot whose datum brings no grid leaves the shift's grid alone,
        // so the second call does not undo the first.
        AttachNadconGrid(code, datumA, static_cast<CNadConShift*>(shift));
        AttachNadconGrid(code, datumB, static_cast<CNadConShift*>(shift));
    }
    else if (type == 12)
        AttachNtv2Grid(code, static_cast<CNTv2Shift*>(shift));
    else if (type == 3)
    {
        // Here the grids go to the ellipsoids, not to the shift. The shift holds none of its own,
        // so its points take the base similarity transformation.
        AttachHarnGrid(code, datumA, ellipsoidA);
        AttachHarnGrid(code, datumB, ellipsoidB);
    }
    shift->SetEllipsoids(ellipsoidA, ellipsoidB);
    if ((datumA && datumA->shiftMethod == kHarnOption) || (datumB && datumB->shiftMethod == kHarnOption))
        shift->SetPointDomain(1);
    shift->SetMethodCode(code);
    shift->SetParameters(parameters);
    // Only 0 and 1 count as a stated mode. With a value such as 2 the shift keeps the mode it has
    // after SetParameters, so that call must come first.
    const int mode = extension.rotationPointSet == 0 || extension.rotationPointSet == 1 ? extension.rotationPointSet
                                                                                        : shift->CentreMode();
    shift->SetCentre(mode, extension.rotationPoint[0], extension.rotationPoint[1], extension.rotationPoint[2]);
    shift->SetProjection(projectionParameters);
    // The result is not checked: a shift that reports false is still returned.
    shift->Initialise();
    return shift;
}

Rux::geo2::datum_shift_factory DatumShiftFactory()
{
    return [](int32_t code, int32_t type, const Rux::geo2::datum_shift_record& parameters,
              const Rux::geo2::datum_shift_block& block, const void* sourceDatum, const void* targetDatum, void* slotA,
              void* slotB, void* context) -> std::unique_ptr<Rux::geo2::datum_shift> {
        static_assert(sizeof(Rux::geo2::datum_shift_record) == sizeof(sHdrDatumShiftRecord));
        static_assert(sizeof(Rux::geo2::datum_shift_block) == sizeof(sHdrDatumShiftExtensionRecord));
        sHdrDatumShiftRecord entry;
        sHdrDatumShiftExtensionRecord extension;
        // Copied bytewise because the two record types are unrelated; the size checks above stop
        // the build if one of them grows.
        std::memcpy(&entry, &parameters, sizeof entry);
        std::memcpy(&extension, &block, sizeof extension);
        // An unknown type gives an empty pointer.
        return std::unique_ptr<Rux::geo2::datum_shift>(
            CreateDatumShiftObject(code, type, entry, extension, static_cast<const sHdrEllipsoidRecord*>(sourceDatum),
                                   static_cast<const sHdrEllipsoidRecord*>(targetDatum),
                                   static_cast<CEllipsoid*>(slotA), static_cast<CEllipsoid*>(slotB), context));
    };
}
