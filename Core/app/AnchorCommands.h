#pragma once
// The anchor commands the document applies: from the anchor windows and the
// remote-control module (through the remote-command queue) and from the
// locally edited anchor settings. Each changes the anchor model, adds a line
// to the anchor message list and asks the worker to pass the anchor settings
// on.
#include <cstddef>
#include <cstdint>

namespace Rux::App
{
// One anchor command as it travels in the remote-command queue.
struct sAnchorCommand
{
    int32_t kind; // 1 to 9
    int32_t reserved0;
    double easting;
    double northing;
    uint8_t tug; // number of a tug of the anchor setup, from 1; 0 none
    uint8_t reserved1[3];
    int32_t anchorId;
};
static_assert(sizeof(sAnchorCommand) == 32);
static_assert(offsetof(sAnchorCommand, easting) == 8);
static_assert(offsetof(sAnchorCommand, northing) == 16);
static_assert(offsetof(sAnchorCommand, tug) == 24);
static_assert(offsetof(sAnchorCommand, anchorId) == 28);

// The anchor the operator edits locally and what is kept for it.
struct sLocalAnchorSettings
{
    int32_t selectedAnchor = 0;
    uint32_t flags = 0; // kTakeTugAnchorPosition, kKeepRememberedPosition
    double rememberedEasting = 0.0;
    double rememberedNorthing = 0.0;
};
inline constexpr uint32_t kTakeTugAnchorPosition = 1;
inline constexpr uint32_t kKeepRememberedPosition = 16;

// Seconds of an anchor's event stamp count from 1999-12-25 00:00:00 UTC
// (stored anchor files carry stamps of this epoch).
inline constexpr int64_t kAnchorStampEpochOffset = 946080000;
} // namespace Rux::App
