#pragma once
// Sound-velocity profiles: one measured sample, one cast with its header, and
// the project's list of casts with one selected. Every sounded depth is
// corrected through the selected cast, so each class keeps a versioned binary
// form (the list's form is the whole content of a ".svp" file) and the list
// operations keep ids unique and the selection valid.
#include <cstdint>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"

namespace Rux::Svp
{
// Column bits: operations that work on one column take one of these.
enum ProfileColumn : int
{
    kColumnDepth = 1,
    kColumnVelocity = 2,
    kColumnTemperature = 4,
    kColumnSalinity = 8,
    kColumnConductivity = 16,
    kColumnDensity = 32,
    kColumnPressure = 64,
};

// GetColumnStatistic kinds.
enum ColumnStatistic : int
{
    kStatisticMinimum = 1,
    kStatisticMaximum = 2,
    kStatisticMean = 3,
};

// Latest time a profile may carry (2037-12-31 23:59:59 UTC); later or negative times mean "unknown".
inline constexpr double kLatestProfileTime = 2145916799.0;
inline constexpr double kDefaultTimeSpan = 43200.0;

class CVelocityProfileItem : public ISerializable
{
public:
    enum : uint8_t
    {
        kDepthValid = 1,
        kVelocityValid = 2,
    };

    CVelocityProfileItem() = default;
    CVelocityProfileItem(double depth_, double velocity_) : depth(depth_), velocity(velocity_) {}
    // The sample at depth x between an upper sample a and a lower sample b.
    static CVelocityProfileItem Interpolated(const CVelocityProfileItem& a, const CVelocityProfileItem& b, double x,
                                             bool depthValid);

    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;

    // The value of one column (0 for a bit outside the table).
    double Column(int column) const;
    void SetColumn(int column, double value);

    bool operator==(const CVelocityProfileItem& other) const;
    bool operator!=(const CVelocityProfileItem& other) const { return !(*this == other); }

    uint8_t flags = 0;
    double depth = 0;
    double velocity = 0;
    double temperature = 0;
    double salinity = 0;
    double conductivity = 0;
    double density = 0;
    double pressure = 0;
};

// Bytes of one stored sample: version, flags and seven doubles.
inline constexpr size_t kStoredSampleBytes = 2 + 7 * sizeof(double);
static_assert(sizeof(double) == 8, "samples are stored as IEEE binary64");

// Accepted value ranges, inclusive, for a survey unit of unitFactor metres.
struct PlausibleRanges
{
    explicit PlausibleRanges(double unitFactor);
    bool Contains(const CVelocityProfileItem& sample) const;
    bool DepthInRange(double depth) const { return depth >= depthMin && depth <= depthMax; }
    bool VelocityInRange(double velocity) const { return velocity >= velocityMin && velocity <= velocityMax; }

    double depthMin, depthMax;
    double velocityMin, velocityMax;
    double temperatureMin = -2.6, temperatureMax = 40;
    double salinityMin = 0, salinityMax = 300;
    double conductivityMin = 0, conductivityMax = 600;
    double densityMin = 1000, densityMax = 2000;
    double pressureMin = -1, pressureMax = 1500;
};

class CVelocityProfile : public ISerializable
{
public:
    static constexpr uint8_t kVersion = 5;

    CVelocityProfile() { CVelocityProfile::Reset(); }
    CVelocityProfile(const CVelocityProfile&) = default;
    CVelocityProfile& operator=(const CVelocityProfile&) = default;
    CVelocityProfile(CVelocityProfile&&) = default;
    CVelocityProfile& operator=(CVelocityProfile&&) = default;

    void serialize_to(IArchive& archive, int32_t flags) const override;
    void serialize_from(IArchive& archive) override;
    virtual void Reset();
    virtual double GetVelocityAtDepth(double depth, int& index) const;
    virtual double GetVelocityAtDepth(double depth) const;

    void SetTime(double t);
    void AppendSample(const CVelocityProfileItem& sample) { samples.push_back(sample); }
    double GetColumnStatistic(int column, int kind) const;
    // 0 none, 1 below the last sample, 2 above the first, 3 bracketed.
    int GetDepthBracket(double depth, int& upper, int& lower) const;
    void SortByColumn(int column);
    int IndexOfMaxDepth() const;
    int IndexOfMaxPressure() const;
    bool HasBothCasts() const;
    void FilterCast(bool keepDowncast);
    void RemoveDuplicates(int column);
    void RoundDepths(int decimals);
    int RemoveOutOfRange(double unitFactor, bool remove);
    void SetRangeFlags(double unitFactor);
    CVelocityProfile ResampleToDepthInterval(double from, double to, double step) const;
    bool EqualsWithin(const CVelocityProfile& other, double tolerance) const;
    bool operator==(const CVelocityProfile& other) const;
    bool operator!=(const CVelocityProfile& other) const { return !(*this == other); }

    // Most samples a resampling produces; beyond it the depth interval is refused.
    static constexpr size_t kMaxResampledSamples = 10'000'000;

    std::vector<CVelocityProfileItem> samples;
    int32_t id = -1;
    double time = 0;
    double latitude = 0;
    double longitude = 0;
    double easting = 0;
    double northing = 0;
    double auxValue1 = 0;
    double auxValue2 = 0;
    int32_t unit = -1;
    int32_t unit2 = -1;
    std::string name;
    std::string sourceFile;
    double timeSpan1 = kDefaultTimeSpan;
    double timeSpan2 = kDefaultTimeSpan;

private:
    // The deepest sample by depth, or by pressure when no depth is above 0; -1 when none.
    int IndexOfDeepest() const;
};

class CVelocityProfileWrapper : public ISerializable
{
public:
    static constexpr uint8_t kVersion = 1;

    void serialize_to(IArchive& archive, int32_t flags) const override;
    // Reads into a fresh list and takes it only when the whole form was read.
    void serialize_from(IArchive& archive) override;

    // Reads a ".svp" file; false (and the list unchanged) when it cannot be read whole.
    bool LoadFromFile(const std::string& path);
    // Writes a ".svp" file through a temporary file beside it, synced and renamed
    // over the old one; false on any failure, which leaves the old file as it was.
    bool SaveToFile(const std::string& path) const;

    CVelocityProfile* GetSelectedProfile();
    const CVelocityProfile* GetSelectedProfile() const;
    int FindById(int32_t id) const;
    int FindByIdAndTime(int32_t id, double time) const;
    int AddProfile(CVelocityProfile& profile, bool select);
    void RemoveAt(int index);
    void RemoveSelected();
    int RemoveEmptyProfiles(bool renumber);
    int RemoveAllButSelected();
    void Renumber();
    void SelectById(int32_t id);
    void SelectLatest();
    void Clear();
    bool operator==(const CVelocityProfileWrapper& other) const;
    bool operator!=(const CVelocityProfileWrapper& other) const { return !(*this == other); }

    std::vector<CVelocityProfile> profiles;
    int32_t selected = -1;
};
} // namespace Rux::Svp
