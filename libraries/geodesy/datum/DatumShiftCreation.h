#pragma once
// Datum shifts made by shift type: the base shift and its methods (NADCON,
// OSTN, NTv2, Molodensky, ...) with their grids attached. Apart from the
// base class, which the methods derive from.
#include "libraries/geodesy/datum/DatumShift.h"

// A new datum shift for a shift entry, set up; null for a shift type that has
// no shift class here. The entries are the stored layouts of the header records
// (shift 206, extension 188, datum 13); the projection block is passed on to
// the shift. The caller owns the result.
CDatumShift* CreateDatumShiftObject(int code, int type, const sHdrDatumShiftRecord& parameters,
                                    const sHdrDatumShiftExtensionRecord& extension, const sHdrEllipsoidRecord* datumA,
                                    const sHdrEllipsoidRecord* datumB, CEllipsoid* ellipsoidA, CEllipsoid* ellipsoidB,
                                    const void* projectionParameters);

// The factory the time-dependent shift creation calls: the two selectors are
// the shift code and type, the datum pointers sHdrEllipsoidRecord payloads, the
// two slots the ellipsoids A and B and the context the projection block.
Rux::geo2::datum_shift_factory DatumShiftFactory();
