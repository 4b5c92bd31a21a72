#pragma once
// The dredging setup: how the design (target) depth is obtained, how
// production is computed, which intrusion sources may trigger an emergency
// hoist of the dredge head, what is dumped and how, and a spill value. The
// document owns one; the session keeps it in the registry and the worker
// hands it to the real-time modules as one packed record (version 4, 1700
// bytes; versions 1 to 3 are still read).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <vector>

#include "libraries/marine/DredgingMaterial.h"
#include "platform/mfc/CString.h"

class ISettingsProvider;

namespace Rux::Dredging
{
class CDredgingDesign
{
public:
    virtual ~CDredgingDesign() = default;
    void Reset() { *this = CDredgingDesign(); }
    bool operator==(const CDredgingDesign&) const = default;

    int Method = 0; // 0 manual depth, 1 grid file, 2 line-database file, 3 design file
    CString DesignFile;
    int Layer = 0;
    CString LayerName;
    double Depth = 0.0;
    double UnderDredgeTolerance = 0.0;
    double OverDredgeTolerance = 0.0;
    int UseClippingDepth = 0;
};

class CDredgingProductionSettings
{
public:
    virtual ~CDredgingProductionSettings() = default;
    void Reset() { *this = CDredgingProductionSettings(); }
    bool operator==(const CDredgingProductionSettings&) const = default;

    int OverruleDensitySolid = 1;
    int OverruleDensityWater = 1;
    double WaterDensity = 1.02;
    int OverruleDensityInSitu = 1;
    int VolumeMode = 0; // 0 manual total, 1 manual per bay, 2 automatic
    std::vector<double> Volumes = std::vector<double>(10, 0.0);
    int OverruleProduction = 0;
    double Production = 0.0;
    int CountPMOBelowDesign = 0;
    double PMOTolerance = 2.0;
};

// One intrusion source of the emergency hoist.
class CDredgingEMHoistProviderSettings
{
public:
    virtual ~CDredgingEMHoistProviderSettings() = default;
    void Reset() { *this = CDredgingEMHoistProviderSettings(); }
    // Whether the source is in use, and whether its zones are written back,
    // are not part of what makes two sources the same.
    bool operator==(const CDredgingEMHoistProviderSettings& other) const;
    bool DiffersOnlyVertically(const CDredgingEMHoistProviderSettings& other) const;

    int Type = 1; // 1 line data file, 2 dynamic object
    CString FileName;
    int LayerOrObject = 0;
    double VerticalClearance = 5.0;
    std::vector<double> HorizontalClearances = {15.0, 10.0}; // warning, error
    int HeightMode = 0;                                      // 0 2D, 1 3D
    int Enabled = 0;
    int SaveToFile = 0;
};

class ProviderNotAvailableException : public std::exception
{};

class CDredgingEMHoistSettings
{
public:
    CDredgingEMHoistSettings() { Reset(); }
    virtual ~CDredgingEMHoistSettings() = default;
    void Reset();
    bool operator==(const CDredgingEMHoistSettings& other) const;

    // Provider 1 or 2, its Type set to its number; other numbers throw
    // ProviderNotAvailableException.
    CDredgingEMHoistProviderSettings& GetProvider(int n);
    const CDredgingEMHoistProviderSettings& GetProvider(int n) const;
    // Copies the settings into the provider of their Type (1 or 2).
    void SetProvider(const CDredgingEMHoistProviderSettings& settings);
    void GetProviders(std::vector<CDredgingEMHoistProviderSettings>& list) const;

private:
    CDredgingEMHoistProviderSettings m_providers[2];
};

class CDredgingVariousSettings
{
public:
    virtual ~CDredgingVariousSettings() = default;
    void Reset() { *this = CDredgingVariousSettings(); }
    bool operator==(const CDredgingVariousSettings&) const = default;

    double Spill = 0.0;
};

class CDredgingDumping
{
public:
    virtual ~CDredgingDumping() = default;
    void Reset() { *this = CDredgingDumping(); }
    bool operator==(const CDredgingDumping&) const = default;

    CMaterial Material = CMaterial("Undefined");
    int DischargeMode = 0; // 0 by time, 1 by rate
    double DischargeRate = 10.0;
    double DischargeTime = 10.0;
    int CurrentMeasurement = 0; // 0 manual input, 1 from sensor
    int CurrentReference = 0;   // 0 relative, 1 absolute
    int OverruleCurrentDirection = 0;
    int OverruleCurrentVelocity = 0;
    double CurrentVelocity = 0.0;
    double CurrentDirection = 0.0;
    std::vector<int> BayDoors = std::vector<int>(10, 1);
};

class CDredgingSetup
{
public:
    CDredgingSetup() = default;
    virtual ~CDredgingSetup() = default;
    void Reset();
    bool operator==(const CDredgingSetup&) const = default;

    static constexpr size_t kRecordSize = 1700;
    static int GetRecordSize() { return int(kRecordSize); }
    // Writes the version 4 record into buffer (at least 1700 bytes); 1.
    int GetRecord(void* buffer) const;
    // Reads a record of version 1 to 4 from size bytes. An unknown version, or
    // fewer bytes than the version's layout, gives false and the defaults.
    bool SetRecord(const void* buffer, size_t size);
    // "Dredging Setup Size" and "Dredging Setup" of the session's key. A
    // missing value leaves the setup as it was.
    bool ReadFromSettings(ISettingsProvider& settings);
    bool WriteToSettings(ISettingsProvider& settings) const;

    CDredgingDesign Design;
    CDredgingProductionSettings Production;
    CDredgingEMHoistSettings EMHoist;
    CDredgingDumping Dumping;
    CDredgingVariousSettings Various;
};
} // namespace Rux::Dredging
