#pragma once
// The small codes of dredging: the kind of dredger of a dredging system
// (with its picture and number of dredge heads), the dredging state of the
// vessel and the depth state of a dredge head against the design.
#include "platform/mfc/CString.h"

namespace Rux::Dredging
{
enum eDredgerKind
{
    kCutter = 1,
    kHopperOneHead = 2,
    kHopperTwoHeads = 3,
    kSplitBarge = 4,
    kSpreader = 5,
    kRockDumper = 6,
    kObjectDredger = 7,
    kBackhoe = 8,
    kProductionProvider = 9,
};

CString GetDredgerBitmapName(int kind);
// The dredge heads a kind has (a "Dredge Head Height" layer is offered for them).
int GetDredgeHeadCount(int kind);
// The heads whose depth the system reports itself: kinds 7 and 8 report none.
int GetReportedDredgeHeadCount(int kind);
// Whether the kind reports a production footprint.
bool IsProductionKind(int kind);
bool HasProductionFootprint(int kind);

// Kinds that place material rather than remove it by a head: {4, 7}.
bool IsPlacingKind(int kind);
// Kinds that carry a load in a hold: {2, 3, 4, 6}.
bool HasHold(int kind);
// Kinds that dump through bay doors: {2, 3, 4}.
bool HasBayDoors(int kind);
// Hopper dredgers: {2, 3}.
bool IsHopper(int kind);
// Kinds whose head depth is compared with a design: {1, 2, 3, 7, 8, 9}.
bool ComparesWithDesign(int kind);
// Kinds positioned as a stationary object: {7, 8}.
bool IsStationaryKind(int kind);
// Kinds with a dredging tool object: {1, 2, 3, 5, 7, 8}.
bool HasDredgingTool(int kind);
bool HasDredgeHeadObject(int kind);
// Kinds with a second head: {3}.
bool HasSecondHead(int kind);
// Kinds that work from a spud or a fixed pivot: {1, 8}.
bool WorksFromPivot(int kind);

CString GetDredgingStateText(int state);
CString GetDepthStateText(int state);

// A small mapping of codes: the first `Count` pairs of From and To.
struct sNumberTranslation
{
    int Count = 5;
    int From[9] = {1, 2, 3, 4, 5, 0, 0, 0, 0};
    int To[9] = {1, 2, 3, 4, 5, 0, 0, 0, 0};

    void Reset() { *this = sNumberTranslation(); }
    int Translate(int value) const;
    int TranslateBack(int value) const;
    bool ContainsTarget(int value) const;
};

// The odd cell count (3, 5 or 7) that a cell-size factor stands for.
int GetOddSize(float factor);
} // namespace Rux::Dredging
