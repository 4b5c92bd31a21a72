#pragma once
// ADCP cell-filter settings and ADCP results: fixed-size records carried byte
// for byte, in streams of ordered maps keyed by observation id.
#include "libraries/core/Archive.h"
#include "libraries/ipc/IpcObjectBuffer.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

namespace Rux::Adcp
{
namespace detail
{
template <typename T, size_t Offset, size_t N> T get(const std::array<uint8_t, N>& bytes)
{
    static_assert(Offset + sizeof(T) <= N);
    T value;
    std::memcpy(&value, bytes.data() + Offset, sizeof(T));
    return value;
}

template <typename T, size_t Offset, size_t N> void set(std::array<uint8_t, N>& bytes, T value)
{
    static_assert(Offset + sizeof(T) <= N);
    std::memcpy(bytes.data() + Offset, &value, sizeof(T));
}
} // namespace detail

// Filter flag bits of a settings record.
inline constexpr uint16_t kAdcpRejectByQuality = 1;
inline constexpr uint16_t kAdcpRejectBySpeed = 2;
inline constexpr uint16_t kAdcpRejectByDepth = 8;

// The 80-byte settings record of one ADCP speed observation. Bytes the
// program does not interpret are kept as they are.
struct sAdcpSettingsRecord
{
    std::array<uint8_t, 80> bytes{};

    // All zero except the version 1 and the observation id.
    static sAdcpSettingsRecord make(int32_t observationId)
    {
        sAdcpSettingsRecord record;
        record.set_version(1);
        record.set_observation_id(observationId);
        return record;
    }
    int32_t version() const { return detail::get<int32_t, 0>(bytes); }
    void set_version(int32_t v) { detail::set<int32_t, 0>(bytes, v); }
    int32_t observation_id() const { return detail::get<int32_t, 20>(bytes); }
    void set_observation_id(int32_t id) { detail::set<int32_t, 20>(bytes, id); }
    uint16_t filter_flags() const { return detail::get<uint16_t, 24>(bytes); }
    void set_filter_flags(uint16_t flags) { detail::set<uint16_t, 24>(bytes, flags); }
    double speed_max() const { return detail::get<double, 32>(bytes); }
    void set_speed_max(double v) { detail::set<double, 32>(bytes, v); }
    double speed_min() const { return detail::get<double, 40>(bytes); }
    void set_speed_min(double v) { detail::set<double, 40>(bytes, v); }
    double depth_max() const { return detail::get<double, 64>(bytes); }
    void set_depth_max(double v) { detail::set<double, 64>(bytes, v); }
    double depth_min() const { return detail::get<double, 72>(bytes); }
    void set_depth_min(double v) { detail::set<double, 72>(bytes, v); }
    bool operator==(const sAdcpSettingsRecord& other) const { return bytes == other.bytes; }
};

// The 152-byte result record; the program reads only the version, the key and the cell count.
struct sAdcpResultRecord
{
    std::array<uint8_t, 152> bytes{};

    int32_t version() const { return detail::get<int32_t, 0>(bytes); }
    void set_version(int32_t v) { detail::set<int32_t, 0>(bytes, v); }
    int32_t key() const { return detail::get<int32_t, 20>(bytes); }
    void set_key(int32_t key) { detail::set<int32_t, 20>(bytes, key); }
    uint32_t cell_count() const { return detail::get<uint32_t, 36>(bytes); }
    void set_cell_count(uint32_t n) { detail::set<uint32_t, 36>(bytes, n); }
    bool operator==(const sAdcpResultRecord& other) const { return bytes == other.bytes; }
};

// A 48-byte depth cell, not interpreted; a default cell starts with the byte 1.
struct sAdcpDepthCell
{
    std::array<uint8_t, 48> bytes{1};
    bool operator==(const sAdcpDepthCell& other) const { return bytes == other.bytes; }
};

struct sAdcpResultEntry
{
    sAdcpResultEntry() { record.set_version(1); }
    sAdcpResultRecord record;
    std::vector<sAdcpDepthCell> cells;
    bool operator==(const sAdcpResultEntry& other) const { return record == other.record && cells == other.cells; }
};

using AdcpSettingsMap = std::map<int32_t, sAdcpSettingsRecord>;
using AdcpResultsMap = std::map<int32_t, sAdcpResultEntry>;

class CAdcpSettingsSerializer
{
public:
    static void serialize_to(Rux::IArchive& archive, const AdcpSettingsMap& settings);
    // Returns the number of records read.
    static uint32_t serialize_from(Rux::IArchive& archive, AdcpSettingsMap& settings);
};

class CAdcpResultsSerializer
{
public:
    // The writer keeps each record's cell count equal to the length of its cell list.
    static void serialize_to(Rux::IArchive& archive, const AdcpResultsMap& results);
    static void serialize_from(Rux::IArchive& archive, AdcpResultsMap& results);
};

// The results buffer behaves as the settings buffers: the stream length is the
// record size and block 1 must have this type.
inline constexpr CIpcObjectBuffer::sBufferLayout kAdcpResultsBuffer{"ADCP_RESULTS_BUFFER", 124, 1024, false};
} // namespace Rux::Adcp
