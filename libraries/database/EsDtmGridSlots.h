#pragma once
// The sounding-grid settings an echosounder/DTM definition keeps for each of
// the session's five grids (0 the main grid): five layer slots (a layer index
// of the grid file, or -1 for none), an overwrite mode (0 off, 1 age, 2 time)
// and an overwrite parameter (seconds of age, or seconds since 1970-01-01).
//
// The main grid's settings were the record's first selection block (468, 488
// and 496); grids 1 to 4 were added later in bytes the layer-file field had
// left unused, one block each for the slots, the modes and the parameters.
// The record is stored and sent to the modules as it stands, so these places
// are fixed; the session setup page and the document's run both reach them
// here.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "libraries/database/DefRecords.h"

namespace EsDtmGridSlots
{
inline constexpr int kGridCount = 5;
inline constexpr int kSlotCount = 5;

inline constexpr std::size_t kMainSlots = 468;
inline constexpr std::size_t kMainOverwriteMode = 488;
inline constexpr std::size_t kMainOverwriteParameter = 496;
inline constexpr std::size_t kFurtherSlots = 524;
inline constexpr std::size_t kFurtherOverwriteModes = 604;
inline constexpr std::size_t kFurtherOverwriteParameters = 624;

static_assert(offsetof(sEsDtmDef, selectionMode) == kMainSlots);
static_assert(kMainSlots + kSlotCount * sizeof(int32_t) == kMainOverwriteMode);
static_assert(kMainOverwriteMode + 2 * sizeof(int32_t) == kMainOverwriteParameter);
static_assert(kMainOverwriteParameter + sizeof(double) <= offsetof(sEsDtmDef, layerFile));
// Grids 1 to 4 lie behind the 16 characters and terminator of the layer name.
static_assert(kFurtherSlots >= offsetof(sEsDtmDef, layerFile) + 17);
static_assert(kFurtherSlots + (kGridCount - 1) * kSlotCount * sizeof(int32_t) == kFurtherOverwriteModes);
static_assert(kFurtherOverwriteModes + (kGridCount - 1) * sizeof(int32_t) + 4 == kFurtherOverwriteParameters);
static_assert(kFurtherOverwriteParameters + (kGridCount - 1) * sizeof(double) <= offsetof(sEsDtmDef, options));

inline std::size_t SlotOffset(int grid, int slot)
{
    const std::size_t first =
        grid == 0 ? kMainSlots : kFurtherSlots + std::size_t(grid - 1) * kSlotCount * sizeof(int32_t);
    return first + std::size_t(slot) * sizeof(int32_t);
}
inline std::size_t OverwriteModeOffset(int grid)
{
    return grid == 0 ? kMainOverwriteMode : kFurtherOverwriteModes + std::size_t(grid - 1) * sizeof(int32_t);
}
inline std::size_t OverwriteParameterOffset(int grid)
{
    return grid == 0 ? kMainOverwriteParameter : kFurtherOverwriteParameters + std::size_t(grid - 1) * sizeof(double);
}

// Out-of-range grids and slots read as "none" and are not written.
inline bool Valid(int grid, int slot = 0)
{
    return grid >= 0 && grid < kGridCount && slot >= 0 && slot < kSlotCount;
}
template <class T> T ReadAt(const sEsDtmDef& def, std::size_t offset)
{
    T value;
    std::memcpy(&value, def.bytes + offset, sizeof value);
    return value;
}
template <class T> void WriteAt(sEsDtmDef& def, std::size_t offset, T value)
{
    std::memcpy(def.bytes + offset, &value, sizeof value);
}

inline int32_t GetSlot(const sEsDtmDef& def, int grid, int slot)
{
    return Valid(grid, slot) ? ReadAt<int32_t>(def, SlotOffset(grid, slot)) : -1;
}
inline void SetSlot(sEsDtmDef& def, int grid, int slot, int32_t layer)
{
    if (Valid(grid, slot))
        WriteAt(def, SlotOffset(grid, slot), layer);
}
inline int32_t GetOverwriteMode(const sEsDtmDef& def, int grid)
{
    return Valid(grid) ? ReadAt<int32_t>(def, OverwriteModeOffset(grid)) : 0;
}
inline double GetOverwriteParameter(const sEsDtmDef& def, int grid)
{
    return Valid(grid) ? ReadAt<double>(def, OverwriteParameterOffset(grid)) : 0.0;
}
inline void SetOverwrite(sEsDtmDef& def, int grid, int32_t mode, double parameter)
{
    if (!Valid(grid))
        return;
    WriteAt(def, OverwriteModeOffset(grid), mode);
    WriteAt(def, OverwriteParameterOffset(grid), parameter);
}
} // namespace EsDtmGridSlots
