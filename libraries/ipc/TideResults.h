#pragma once
// What a tide computation reports: a result per application of a strategy and
// a result per source read, in containers that travel through named buffers.
#include "libraries/core/Archive.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ResultsChannel.h"
#include "libraries/ipc/UniquePtrContainer.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Rux::Tides
{
// Times travel as an int32 day and double seconds; seconds of exactly -1 read as the invalid time.
void write_time(Rux::IArchive& archive, const CRUXTime& time);
CRUXTime read_time(Rux::IArchive& archive);

class CTideStrategyResult : public Rux::ISerializable
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    std::unique_ptr<CTideStrategyResult> clone() const { return std::make_unique<CTideStrategyResult>(*this); }
    bool operator==(const CTideStrategyResult& other) const;
    bool operator!=(const CTideStrategyResult& other) const { return !(*this == other); }

    CRUXTime time;
    uint32_t first_key = 0;
    uint32_t second_key = 0;
    int32_t first_index = -1;
    int32_t second_index = -1;
    double value1 = 0.0;
    double value2 = 0.0;
    double value3 = 0.0;
    int32_t third_index = -1;
    int32_t fourth_index = -1;
    double value4 = 0.0;
    double value5 = 0.0;
    double value6 = 0.0;
    double value7 = 0.0;
    CRUXTime second_time;
    uint32_t third_key = 0;
    uint32_t fourth_key = 0;
};

class CTideSourceResult : public Rux::ISerializable
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    std::unique_ptr<CTideSourceResult> clone() const { return std::make_unique<CTideSourceResult>(*this); }
    bool operator==(const CTideSourceResult& other) const;
    bool operator!=(const CTideSourceResult& other) const { return !(*this == other); }

    // The alternative value when status bit 1 is set, else the value.
    double get_value() const { return (status & 2u) != 0 ? alternative_value : value; }
    bool has_value() const { return (status & 3u) != 0; }

    CRUXTime time;
    CRUXTime second_time;
    uint32_t source_id = 0;
    double alternative_value = 0.0;
    double value = 0.0;
    float standard_deviation = 0.0f;
    float quality = 0.0f;
    uint32_t status = 0;
};

class CTideStrategyResultsContainer : public Rux::CUniquePtrContainer<CTideStrategyResult>, public Rux::ISerializable
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    CTideStrategyResult* find(uint32_t first_key, uint32_t second_key) const;
    // Removes every result with the key pair; false when there was none.
    bool remove(uint32_t first_key, uint32_t second_key);
    bool operator==(const CTideStrategyResultsContainer& other) const;
    bool operator!=(const CTideStrategyResultsContainer& other) const { return !(*this == other); }
};

class CTideSourceResultsContainer : public Rux::CUniquePtrContainer<CTideSourceResult>, public Rux::ISerializable
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t flags) const override;
    void serialize_from(Rux::IArchive& archive) override;
    CTideSourceResult* find(uint32_t source_id) const;
    bool remove(uint32_t source_id);
    bool operator==(const CTideSourceResultsContainer& other) const;
    bool operator!=(const CTideSourceResultsContainer& other) const { return !(*this == other); }
};

inline constexpr const char* kTideStrategyResultsBuffer = "TIDE_STRATEGY_RESULTS_BUFFER";
inline constexpr const char* kTideSourceResultsBuffer = "TIDE_SOURCE_RESULTS_BUFFER";
inline constexpr int kTideStrategyResultsBlockType = 129;
inline constexpr int kTideSourceResultsBlockType = 131;

// Creates the writer side of one of the two tide results buffers (false for another name).
bool CreateTideResultsWriter(CResultsChannel& channel, const std::string& bufferName);
bool OpenTideResultsReader(CResultsChannel& channel, const std::string& bufferName);
// Serialises a results container into the channel's block.
bool WriteTideResults(CResultsChannel& channel, const Rux::ISerializable& results, const CRUXTime& time);
// Reads the block back into a container; false when the channel cannot be read or the stream is bad.
bool ReadTideResults(CResultsChannel& channel, Rux::ISerializable& results, bool& changed);
} // namespace Rux::Tides
