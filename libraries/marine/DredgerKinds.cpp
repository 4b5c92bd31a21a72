/*
 * Answers questions about small integer codes from fixed lists and keeps no state between calls; a
 * code outside a list gets false, 0, an empty name or "Unknown", so a new kind must be entered in
 * each function it concerns.
 */
#include "libraries/marine/DredgerKinds.h"

#include <algorithm>
#include <initializer_list>

namespace Rux::Dredging
{
namespace
{
bool OneOf(int kind, std::initializer_list<int> kinds)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}
} // namespace

CString GetDredgerBitmapName(int kind)
{
    switch (kind)
    {
    case 1: return "Cutter.bmp";
    case 2: return "Hopper1.bmp";
    case 3: return "Hopper2.bmp";
    case 4: return "SplitBarge.bmp";
    case 5: return "Spreader.bmp";
    case 6: return "RockDumper.bmp";
    case 7: return "Brimlov_Obj_Drg.bmp";
    case 8: return "Backhoe.bmp";
    case 9: return "FPROV_Gaussian.bmp";
    default: return CString();
    }
}

// Kinds 4 and 6 give 0, as does an unknown code.
int GetDredgeHeadCount(int kind)
{
    if (kind == 3)
        return 2;
    return OneOf(kind, {1, 2, 5, 7, 8, 9}) ? 1 : 0;
}

int GetReportedDredgeHeadCount(int kind)
{
    if (kind == 3)
        return 2;
    return OneOf(kind, {1, 2, 5, 9}) ? 1 : 0;
}

bool IsProductionKind(int kind)
{
    return kind == 9;
}

bool HasProductionFootprint(int kind)
{
    return kind == 9;
}

bool IsPlacingKind(int kind)
{
    return OneOf(kind, {4, 7});
}

bool HasHold(int kind)
{
    return OneOf(kind, {2, 3, 4, 6});
}

bool HasBayDoors(int kind)
{
    return OneOf(kind, {2, 3, 4});
}

bool IsHopper(int kind)
{
    return OneOf(kind, {2, 3});
}

bool ComparesWithDesign(int kind)
{
    return OneOf(kind, {1, 2, 3, 7, 8, 9});
}

bool IsStationaryKind(int kind)
{
    return OneOf(kind, {7, 8});
}

bool HasDredgingTool(int kind)
{
    return OneOf(kind, {1, 2, 3, 5, 7, 8});
}

// Delegates so that both answers stay the same when the list of kinds changes.
bool HasDredgeHeadObject(int kind)
{
    return HasDredgingTool(kind);
}

bool HasSecondHead(int kind)
{
    return kind == 3;
}

bool WorksFromPivot(int kind)
{
    return OneOf(kind, {1, 8});
}

CString GetDredgingStateText(int state)
{
    switch (state)
    {
    case 1: return "Sailing Empty";
    case 2: return "Dredging";
    case 3: return "Sailing Loaded";
    case 4: return "Dumping";
    case 5: return "Pumping Ashore";
    default: return "Unknown";
    }
}

CString GetDepthStateText(int state)
{
    switch (state)
    {
    case 0: return "Not Used";
    case 1: return "Above";
    case 2: return "On Target";
    case 3: return "Over Dredge";
    default: return "Unknown";
    }
}

// The first matching pair wins and a code without a pair gives 0: with the default pairs 3 gives 3
// and 7 gives 0.
int sNumberTranslation::Translate(int value) const
{
    if (Count == 0)
        return value;
    // The second bound keeps a Count above 9 from reading past the arrays.
    for (int i = 0; i < Count && i < 9; ++i)
        if (From[i] == value)
            return To[i];
    return 0;
}

// When two pairs share a target the lower index decides, so translating there and back need not
// return the starting code.
int sNumberTranslation::TranslateBack(int value) const
{
    if (Count == 0)
        return value;
    for (int i = 0; i < Count && i < 9; ++i)
        if (To[i] == value)
            return From[i];
    return 0;
}

bool sNumberTranslation::ContainsTarget(int value) const
{
    for (int i = 0; i < Count && i < 9; ++i)
        if (To[i] == value)
            return true;
    return false;
}

int GetOddSize(float factor)
{
    if (factor == 0.0f)
        return 3;
    // Adding 0.5 before the cast rounds to the nearest count: 0.2 gives 5.5, cut to 5, while 0.25
    // gives 4.5, cut to 4, which is not accepted and becomes 3.
    const int n = static_cast<int>(1.0f / factor + 0.5f);
    return n == 3 || n == 5 || n == 7 ? n : 3;
}
} // namespace Rux::Dredging
