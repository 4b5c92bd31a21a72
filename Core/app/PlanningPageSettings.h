#pragma once
// The planning pages' settings of the document: flag and column words, the
// line-database sort and the two window rectangles of the line information
// window and the line history dialog. The session setup edits them in place
// (they survive Cancel); the main frame keeps them as "PP_Flags" (the five
// words, 20 bytes), "PP_Sort" (12 bytes), "PP_DiaLineInfo" and
// "PP_DiaSessionHistory" (16 bytes each).
#include <cstddef>
#include <cstdint>

#include "platform/win32/WindowPlacement.h"

struct sPlanningPageSettings
{
    // Bits of nPlanningFlags.
    static constexpr uint32_t kLineInfoShown = 0x400000;
    static constexpr uint32_t kPriorityLocked = 0x800000;
    static constexpr uint32_t kHistoryOff = 0x1000000;
    static constexpr uint32_t kHistoryMayBeOff = 0x2000000;

    uint32_t nPlanningFlags = kPriorityLocked;
    uint32_t nLineDbFileColumns = 0x30001E;
    uint32_t nLineDbColumns = 0x300003;
    uint32_t nPlanningColumns = 0x30001F;
    uint32_t nHistoryColumns = 0x207FDF;
    int32_t aLineDbSort[3] = {0, 0, 0};
    RECT rcLineInfo{0, 0, 0, 0};
    RECT rcHistory{0, 0, 0, 0};
};
static_assert(sizeof(RECT) == 16);
static_assert(offsetof(sPlanningPageSettings, aLineDbSort) == 20);
static_assert(offsetof(sPlanningPageSettings, rcLineInfo) == 32);
static_assert(offsetof(sPlanningPageSettings, rcHistory) == 48);
static_assert(sizeof(sPlanningPageSettings) == 64);
