#pragma once
// The session settings the main frame keeps in the project's registry
// section beside the survey database: the grids a recording writes, the
// planning pages' layout and the line-offset search. The document holds them
// and a session setup run edits copies of them.
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/win32/WindowPlacement.h"

namespace Rux::App
{
// The grids a recording writes and the DTM file kind, kept by the main frame
// in the project's registry section under these names:
// "SoundingFileFormat", "DTMFileFormat", "SoundingSensitivityCorridor" and
// "SoundingFileFormat-0" to "-3" for grids 1 to 4. The dialog gets and
// returns the block whole.
struct sGridStorageBlock
{
    int32_t mainGridKind = 0; // 1 sounding grid file, 3 dynamic surface, else none
    int32_t dtmType = 0;      // 0 none
    double sensitivityCorridor = 0;
    std::array<int8_t, 4> gridKinds{}; // grids 1 to 4
    bool operator==(const sGridStorageBlock&) const = default;
};

// The document's planning-page settings, stored as the registry byte arrays
// "PP_Flags" (the five words), "PP_Sort" and the two window rectangles
// "PP_DiaLineInfo" and "PP_DiaSessionHistory".
#pragma pack(push, 4)
struct sPlanningPageSettings
{
    // 0x400000 line-information window shown, 0x800000 priority order locked,
    // 0x1000000 history tracking off, 0x2000000 it may be switched off.
    uint32_t nPlanningFlags = 0x800000;
    uint32_t nLineDbFileColumns = 0x30001E;
    uint32_t nLineDbColumns = 0x300003;
    uint32_t nPlanningColumns = 0x30001F;
    uint32_t nHistoryColumns = 0x207FDF;
    int32_t aLineDbSort[3] = {};
    RECT rcLineInfo{0, 0, 0, 0};
    RECT rcHistory{0, 0, 0, 0};
};
#pragma pack(pop)
static_assert(sizeof(RECT) == 16);
static_assert(offsetof(sPlanningPageSettings, aLineDbSort) == 20);
static_assert(offsetof(sPlanningPageSettings, rcLineInfo) == 32);
static_assert(offsetof(sPlanningPageSettings, rcHistory) == 48);
static_assert(sizeof(sPlanningPageSettings) == 64);

// The line-offset search settings of a route as main line.
struct sLineOffsetSettings
{
    int searchAllSections = 1;              // "SearchAllSections": 1 full search, 0 narrow search
    double narrowSearchMaxDistAcross = 5.0; // "NarrowSearchMaxDistAcross", survey units
    double narrowSearchDistance = 10.0;     // "NarrowSearchDistance", survey units, above 1
};
} // namespace Rux::App
