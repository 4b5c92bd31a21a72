#pragma once
// The DTM socket outputs: up to ten UDP destinations the multibeam module
// sends its final DTM results to. The record is copied whole between the
// document, its dialog and the module's settings buffer (block 19).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace Rux::App
{
#pragma pack(push, 4)
struct sDtmSocketOutput
{
    int32_t mode;   // 0 free slot, 1 off, 2 on (always), 3 on (when recording)
    int32_t format; // 0 ASCII, 1 top of seabed, 2 ASCII extended, 3 binary
    int32_t maxPacketSize;
    uint32_t ipAddress; // first dotted part in the most significant byte
    int32_t port;
    int32_t systemId; // 0 all systems
    int32_t systems[20];
};
struct sDtmSocketOutputSetup
{
    static constexpr int kMaxOutputs = 10;
    int32_t enabled;
    int32_t version;
    sDtmSocketOutput outputs[kMaxOutputs]; // used entries first
};
#pragma pack(pop)
static_assert(sizeof(sDtmSocketOutput) == 104);
static_assert(offsetof(sDtmSocketOutput, ipAddress) == 12);
static_assert(offsetof(sDtmSocketOutput, systems) == 24);
static_assert(sizeof(sDtmSocketOutputSetup) == 1048);
static_assert(offsetof(sDtmSocketOutputSetup, outputs) == 8);

// A new entry: 127.0.0.1:2012, 8192 bytes, on always, ASCII, all systems.
sDtmSocketOutput DefaultDtmSocketOutput();
// The number of leading entries whose mode is not 0.
int UsedDtmSocketOutputs(const sDtmSocketOutputSetup& setup);

// An IPv4 address typed as dotted text: at most four decimal parts, each
// clamped to 0..255, placed from the most significant byte down, missing
// parts 0 ("10.1" is 10.1.0.0). Nothing for a text that is not made of
// digits and dots, has more than four parts, or a part without digits.
std::optional<uint32_t> ParseIpAddress(std::string_view text);
// A UDP port as typed: a decimal number in 1..65535, else nothing.
std::optional<int32_t> ParsePort(std::string_view text);
} // namespace Rux::App
