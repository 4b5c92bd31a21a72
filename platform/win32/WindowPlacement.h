#pragma once
// The fixed-size window-layout records kept in settings stores. Their byte
// layouts are those of the stored values, so they are checked here.
#include <cstddef>

#include "platform/win32/Types.h"

struct POINT
{
    LONG x;
    LONG y;
};

struct RECT
{
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};

struct WINDOWPLACEMENT
{
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

static_assert(sizeof(POINT) == 8);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(WINDOWPLACEMENT) == 44);
static_assert(offsetof(WINDOWPLACEMENT, showCmd) == 8);
static_assert(offsetof(WINDOWPLACEMENT, ptMinPosition) == 12);
static_assert(offsetof(WINDOWPLACEMENT, ptMaxPosition) == 20);
static_assert(offsetof(WINDOWPLACEMENT, rcNormalPosition) == 28);
