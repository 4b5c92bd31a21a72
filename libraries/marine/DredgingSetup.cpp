/*
 * Converts the dredging setup between its settings objects and the fixed binary record that is
 * stored and passed on. GetRecord always writes the current version, while SetRecord picks the
 * layout by the version number at the start of the buffer and brings versions 1 to 3 up to the
 * current settings. ReadFromSettings and WriteToSettings wrap these two around a stored size and a
 * stored block of bytes. The old layouts are copied byte by byte, so their field order, types and
 * packing must stay as they are. The hoist settings keep two provider slots, where slot n holds
 * the provider of type n.
 */
#include "libraries/marine/DredgingSetup.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "libraries/core/QLog.h"
#include "libraries/core/SettingsProvider.h"
#include "libraries/ipc/ModuleProtocol.h"

namespace Rux::Dredging
{
namespace
{
using Rux::Protocol::sDredgingProviderRecord;
using Rux::Protocol::sDredgingSetupRecord;

// ReadFromSettings and WriteToSettings both use these two names; setups already stored are found
// under them only as long as they stay the same.
constexpr const char* kSizeValue = "Dredging Setup Size";
constexpr const char* kRecordValue = "Dredging Setup";
// A stored size beyond this is no record of ours.
constexpr int kMaxStoredSize = 64 * 1024;

// The older records, as they were written. Packed like the current one: a
// double may start at any multiple of 4.
#pragma pack(push, 4)
struct sOldProviderRecord
{
    int32_t type;
    char fileName[260];
    int32_t layerOrObject;
    // Starts at 4 + 260 + 4 = 268, a multiple of 4 but not of 8. With the usual alignment of a
    // double it would move to 272 and stored records would be misread.
    double verticalClearance;
    // The one horizontal distance of this layout; GetOldProvider stores it as the error clearance.
    double horizontalClearanceError;
    int32_t heightMode;
};

// Part of versions 2 and 3. The current record holds the same values under other field names, so
// SetRecord copies those by hand.
struct sMaterialPart
{
    int32_t code;
    char description[260];
    double dragAcross;
    double dragAlong;
    double stoneDiameter;
    double solidDensity;
    double inSituDensity;
};

// 100 bytes: 4 for the mode, 16 for rate and time, 16 for the four integers, 16 for the current,
// 40 for the doors and 8 for the spill.
struct sDumpingPart
{
    int32_t dischargeMode;
    double dischargeRate;
    double dischargeTime;
    int32_t currentMeasurement;
    int32_t currentReference;
    int32_t overruleCurrentVelocity;
    int32_t overruleCurrentDirection;
    double currentVelocity;
    double currentDirection;
    int32_t bayDoors[10];
    double spill;
};

// The provider starts at 688 and takes 288 bytes, the material follows at 976 with 304 and the
// dumping part at 1280 with 100, which makes 1380.
struct sRecordV3
{
    int32_t version;
    int32_t method;
    char designFile[260];
    int32_t layer;
    char layerName[260];
    double depth;
    double underDredgeTolerance;
    double overDredgeTolerance;
    int32_t useClippingDepth;
    int32_t overruleDensitySolid;
    int32_t overruleDensityWater;
    int32_t overruleDensityInSitu;
    double waterDensity;
    int32_t volumeMode;
    int32_t overruleProduction;
    double production;
    int32_t countPmoBelowDesign;
    double pmoTolerance;
    double volumes[10];
    sOldProviderRecord provider;
    sMaterialPart material;
    sDumpingPart dumping;
};

// Version 3 without the layer name, hence 260 bytes shorter: 1380 - 260 = 1120.
struct sRecordV2
{
    int32_t version;
    int32_t method;
    char designFile[260];
    int32_t layer;
    double depth;
    double underDredgeTolerance;
    double overDredgeTolerance;
    int32_t useClippingDepth;
    int32_t overruleDensitySolid;
    int32_t overruleDensityWater;
    int32_t overruleDensityInSitu;
    double waterDensity;
    int32_t volumeMode;
    int32_t overruleProduction;
    double production;
    int32_t countPmoBelowDesign;
    double pmoTolerance;
    double volumes[10];
    sOldProviderRecord provider;
    sMaterialPart material;
    sDumpingPart dumping;
};

// Has each density next to its overrule flag and no material or dumping part. The differing fields
// are why SetRecord reads it field by field and not through GetCommon.
struct sRecordV1
{
    int32_t version;
    int32_t method;
    char designFile[260];
    int32_t layer;
    double depth;
    double underDredgeTolerance;
    double overDredgeTolerance;
    int32_t useClippingDepth;
    int32_t overruleDensitySolid;
    double solidDensity;
    int32_t overruleDensityWater;
    double waterDensity;
    int32_t overruleDensityInSitu;
    double inSituDensity;
    // A yes or no where later versions have a volume mode; SetRecord translates it.
    int32_t manualVolume;
    int32_t overruleProduction;
    double production;
    double dischargeTime;
    int32_t countPmoBelowDesign;
    double pmoTolerance;
    double volumes[10];
    sOldProviderRecord provider;
    double spill;
};
#pragma pack(pop)

// These checks pin the layouts of stored data. When one fails, a struct no longer matches the
// bytes already written, so the struct has to be put right and not the number.
static_assert(sizeof(sOldProviderRecord) == 288);
static_assert(offsetof(sOldProviderRecord, verticalClearance) == 268);
static_assert(offsetof(sOldProviderRecord, horizontalClearanceError) == 276);
static_assert(offsetof(sOldProviderRecord, heightMode) == 284);
static_assert(sizeof(sMaterialPart) == 304 && offsetof(sMaterialPart, dragAcross) == 264);
static_assert(sizeof(sDumpingPart) == 100 && offsetof(sDumpingPart, bayDoors) == 52);

static_assert(sizeof(sRecordV3) == 1380);
static_assert(offsetof(sRecordV3, volumes) == 608 && offsetof(sRecordV3, provider) == 688);
static_assert(offsetof(sRecordV3, material) == 976 && offsetof(sRecordV3, material.dragAcross) == 1240);
static_assert(offsetof(sRecordV3, dumping) == 1280 && offsetof(sRecordV3, dumping.dischargeRate) == 1284);
static_assert(offsetof(sRecordV3, dumping.currentVelocity) == 1316);
static_assert(offsetof(sRecordV3, dumping.bayDoors) == 1332 && offsetof(sRecordV3, dumping.spill) == 1372);

static_assert(sizeof(sRecordV2) == 1120);
static_assert(offsetof(sRecordV2, depth) == 272 && offsetof(sRecordV2, useClippingDepth) == 296);
static_assert(offsetof(sRecordV2, waterDensity) == 312 && offsetof(sRecordV2, volumeMode) == 320);
static_assert(offsetof(sRecordV2, production) == 328 && offsetof(sRecordV2, pmoTolerance) == 340);
static_assert(offsetof(sRecordV2, volumes) == 348 && offsetof(sRecordV2, provider) == 428);
static_assert(offsetof(sRecordV2, material) == 716 && offsetof(sRecordV2, material.dragAcross) == 980);
static_assert(offsetof(sRecordV2, dumping) == 1020 && offsetof(sRecordV2, dumping.currentVelocity) == 1056);
static_assert(offsetof(sRecordV2, dumping.bayDoors) == 1072 && offsetof(sRecordV2, dumping.spill) == 1112);

static_assert(sizeof(sRecordV1) == 748);
static_assert(offsetof(sRecordV1, overruleDensitySolid) == 300 && offsetof(sRecordV1, solidDensity) == 304);
static_assert(offsetof(sRecordV1, overruleDensityWater) == 312 && offsetof(sRecordV1, waterDensity) == 316);
static_assert(offsetof(sRecordV1, overruleDensityInSitu) == 324 && offsetof(sRecordV1, inSituDensity) == 328);
static_assert(offsetof(sRecordV1, manualVolume) == 336 && offsetof(sRecordV1, overruleProduction) == 340);
static_assert(offsetof(sRecordV1, production) == 344 && offsetof(sRecordV1, dischargeTime) == 352);
static_assert(offsetof(sRecordV1, countPmoBelowDesign) == 360 && offsetof(sRecordV1, pmoTolerance) == 364);
static_assert(offsetof(sRecordV1, volumes) == 372 && offsetof(sRecordV1, provider) == 452);
static_assert(offsetof(sRecordV1, spill) == 740);

// WriteToSettings allocates kRecordSize bytes and GetRecord copies the size of the struct into
// them, so the two must be equal.
static_assert(sizeof(sDredgingSetupRecord) == CDredgingSetup::kRecordSize);

// Arrays of a packed record are copied out, never referenced in place.
template <class T, size_t N> std::vector<T> ArrayAt(const void* record, size_t offset)
{
    // The result has N entries whatever they hold, so a list read from a record has the full
    // length of the record's array.
    std::vector<T> values(N);
    std::memcpy(values.data(), static_cast<const char*>(record) + offset, N * sizeof(T));
    return values;
}
// Takes the element type and the length from the field itself: volumes gives ten doubles, bayDoors
// ten 32-bit integers. The reference and const are stripped from the record's type because
// offsetof needs the plain struct.
#define RUX_ARRAY_OF(record, field)                                                                                    \
    ArrayAt<std::remove_all_extents_t<decltype(record.field)>, std::extent_v<decltype(record.field)>>(                 \
        &record, offsetof(std::remove_cvref_t<decltype(record)>, field))

// Zero-filled, at most 259 characters, so the field always ends in a zero.
template <size_t N> void PutText(char (&field)[N], const CString& text)
{
    std::memset(field, 0, N);
    // A path of 300 characters put into a 260 byte field keeps its first 259.
    std::memcpy(field, text.GetString(), std::min(size_t(text.GetLength()), N - 1));
}

// A stored field without its zero ends at its size.
template <size_t N> CString GetText(const char (&field)[N])
{
    return CString(field, int(strnlen(field, N)));
}

void PutProvider(sDredgingProviderRecord& r, const CDredgingEMHoistProviderSettings& p)
{
    r.type = p.Type;
    PutText(r.fileName, p.FileName);
    r.layerOrObject = p.LayerOrObject;
    r.verticalClearance = p.VerticalClearance;
    // Entry 0 is the warning distance and entry 1 the error distance. A list that is too short
    // gives 0 for what it lacks.
    r.horizontalClearanceWarning = p.HorizontalClearances.size() > 0 ? p.HorizontalClearances[0] : 0.0;
    r.horizontalClearanceError = p.HorizontalClearances.size() > 1 ? p.HorizontalClearances[1] : 0.0;
    r.heightMode = p.HeightMode;
    r.enabled = p.Enabled;
    r.saveToFile = p.SaveToFile;
}

void GetProvider(const sDredgingProviderRecord& r, CDredgingEMHoistProviderSettings& p)
{
    p.Type = r.type;
    p.FileName = GetText(r.fileName);
    p.LayerOrObject = r.layerOrObject;
    p.VerticalClearance = r.verticalClearance;
    // The list is replaced by exactly two entries, in the order PutProvider expects.
    p.HorizontalClearances = {r.horizontalClearanceWarning, r.horizontalClearanceError};
    p.HeightMode = r.heightMode;
    p.Enabled = r.enabled;
    p.SaveToFile = r.saveToFile;
}

// The one source of the older records goes to provider 1; it was in use
// when it was a line data file, the only kind there was.
void GetOldProvider(const sOldProviderRecord& r, CDredgingEMHoistSettings& hoist)
{
    CDredgingEMHoistProviderSettings& p = hoist.GetProvider(1);
    p.FileName = GetText(r.fileName);
    p.LayerOrObject = r.layerOrObject;
    p.VerticalClearance = r.verticalClearance;
    // Only the error distance was stored, so entry 0 keeps the value from the reset. The index
    // does not lengthen the list, which must already hold two entries here.
    p.HorizontalClearances[1] = r.horizontalClearanceError;
    p.HeightMode = r.heightMode;
    // An old record of another type keeps its file name and clearances, but provider 1 is then
    // switched off.
    p.Enabled = r.type == 1 ? 1 : 0;
    p.Type = 1;
    hoist.GetProvider(2).Enabled = 0;
}

template <class Part> void GetMaterial(const Part& r, CMaterial& m)
{
    m.Code = r.code;
    m.Description = GetText(r.description);
    m.DragAcrossCoefficient = r.dragAcross;
    m.DragAlongCoefficient = r.dragAlong;
    m.StoneDiameter = r.stoneDiameter;
    m.SolidDensity = r.solidDensity;
    m.InSituDensity = r.inSituDensity;
}

// Takes a dumping part of version 2 or 3, or a whole version 4 record, since the field names are
// the same. The spill is stored with the dumping values but belongs to the various settings.
template <class Part> void GetDumping(const Part& r, CDredgingDumping& d, CDredgingVariousSettings& various)
{
    d.DischargeMode = r.dischargeMode;
    d.DischargeRate = r.dischargeRate;
    d.DischargeTime = r.dischargeTime;
    d.CurrentMeasurement = r.currentMeasurement;
    d.CurrentReference = r.currentReference;
    d.OverruleCurrentVelocity = r.overruleCurrentVelocity;
    d.OverruleCurrentDirection = r.overruleCurrentDirection;
    d.CurrentVelocity = r.currentVelocity;
    d.CurrentDirection = r.currentDirection;
    d.BayDoors = RUX_ARRAY_OF(r, bayDoors);
    various.Spill = r.spill;
}

// The design and production fields that versions 2 to 4 share by name.
template <class Record> void GetCommon(const Record& r, CDredgingSetup& s)
{
    // The layer name is not copied here because version 2 has none; SetRecord adds it for versions
    // 3 and 4.
    s.Design.Method = r.method;
    s.Design.DesignFile = GetText(r.designFile);
    s.Design.Layer = r.layer;
    s.Design.Depth = r.depth;
    s.Design.UnderDredgeTolerance = r.underDredgeTolerance;
    s.Design.OverDredgeTolerance = r.overDredgeTolerance;
    s.Design.UseClippingDepth = r.useClippingDepth;
    s.Production.OverruleDensitySolid = r.overruleDensitySolid;
    s.Production.OverruleDensityWater = r.overruleDensityWater;
    s.Production.OverruleDensityInSitu = r.overruleDensityInSitu;
    s.Production.WaterDensity = r.waterDensity;
    s.Production.VolumeMode = r.volumeMode;
    s.Production.OverruleProduction = r.overruleProduction;
    s.Production.Production = r.production;
    s.Production.CountPMOBelowDesign = r.countPmoBelowDesign;
    s.Production.PMOTolerance = r.pmoTolerance;
    s.Production.Volumes = RUX_ARRAY_OF(r, volumes);
}

// The number of bytes a record of this version must at least have. 0 stands for a version that is
// not known.
size_t LayoutSize(int32_t version)
{
    switch (version)
    {
    case 1: return sizeof(sRecordV1);
    case 2: return sizeof(sRecordV2);
    case 3: return sizeof(sRecordV3);
    case 4: return sizeof(sDredgingSetupRecord);
    default: return 0;
    }
}

// The record is read from a copy, so that a buffer at any alignment is fine.
template <class Record> Record Copy(const void* buffer)
{
    Record r;
    // Reads the full size of the layout, so the buffer must have been checked first, as SetRecord
    // does with LayoutSize.
    std::memcpy(&r, buffer, sizeof r);
    return r;
}
} // namespace

// Enabled and SaveToFile are not compared, so settings that differ in these alone count as equal.
bool CDredgingEMHoistProviderSettings::operator==(const CDredgingEMHoistProviderSettings& other) const
{
    return Type == other.Type && FileName == other.FileName && LayerOrObject == other.LayerOrObject &&
           VerticalClearance == other.VerticalClearance && HorizontalClearances == other.HorizontalClearances &&
           HeightMode == other.HeightMode;
}

// True only when the source and the horizontal distances match and the vertical clearance or the
// height mode differs. Equal settings give false, and so does a change of both the vertical and a
// horizontal clearance.
bool CDredgingEMHoistProviderSettings::DiffersOnlyVertically(const CDredgingEMHoistProviderSettings& other) const
{
    return Type == other.Type && FileName == other.FileName && LayerOrObject == other.LayerOrObject &&
           HorizontalClearances == other.HorizontalClearances &&
           (VerticalClearance != other.VerticalClearance || HeightMode != other.HeightMode);
}

void CDredgingEMHoistSettings::Reset()
{
    m_providers[0].Reset();
    m_providers[1].Reset();
    // Set after the provider resets, so that each slot has its own type whatever those resets
    // leave there.
    m_providers[0].Type = 1;
    m_providers[1].Type = 2;
}

bool CDredgingEMHoistSettings::operator==(const CDredgingEMHoistSettings& other) const
{
    return m_providers[0] == other.m_providers[0] && m_providers[1] == other.m_providers[1];
}

// Numbers are 1 and 2, not indexes from 0; any other throws. The reference leads into the slot, so
// changes through it take effect directly.
CDredgingEMHoistProviderSettings& CDredgingEMHoistSettings::GetProvider(int n)
{
    if (n != 1 && n != 2)
        throw ProviderNotAvailableException();
    CDredgingEMHoistProviderSettings& p = m_providers[n - 1];
    // Puts the type back to the slot's number if a caller or a stored record has changed it. A
    // changed type thus lasts only until the next call of this overload.
    if (p.Type != n)
        p.Type = n;
    return p;
}

// The read-only form returns the slot as it stands and does not correct its type.
const CDredgingEMHoistProviderSettings& CDredgingEMHoistSettings::GetProvider(int n) const
{
    if (n != 1 && n != 2)
        throw ProviderNotAvailableException();
    return m_providers[n - 1];
}

// The type decides the slot: type 2 replaces the second provider whole. A type without a slot
// throws before anything is changed.
void CDredgingEMHoistSettings::SetProvider(const CDredgingEMHoistProviderSettings& settings)
{
    if (settings.Type != 1 && settings.Type != 2)
        throw ProviderNotAvailableException();
    m_providers[settings.Type - 1] = settings;
}

// The list receives copies, provider 1 first, and whatever it held before is dropped.
void CDredgingEMHoistSettings::GetProviders(std::vector<CDredgingEMHoistProviderSettings>& list) const
{
    list.clear();
    list.push_back(m_providers[0]);
    list.push_back(m_providers[1]);
}

void CDredgingSetup::Reset()
{
    Design.Reset();
    Production.Reset();
    EMHoist.Reset();
    Dumping.Reset();
    Various.Reset();
}

// The buffer must have room for kRecordSize bytes; its size is not checked. The record is put
// together locally and copied out in one go, so the buffer may have any alignment.
int CDredgingSetup::GetRecord(void* buffer) const
{
    sDredgingSetupRecord r;
    // Zeroing first gives entries that are not filled below, such as volumes beyond a short list,
    // a fixed value of 0.
    std::memset(&r, 0, sizeof r);
    r.version = sDredgingSetupRecord::kVersion;
    r.method = Design.Method;
    PutText(r.designFile, Design.DesignFile);
    r.layer = Design.Layer;
    PutText(r.layerName, Design.LayerName);
    r.depth = Design.Depth;
    r.underDredgeTolerance = Design.UnderDredgeTolerance;
    r.overDredgeTolerance = Design.OverDredgeTolerance;
    r.useClippingDepth = Design.UseClippingDepth;
    r.overruleDensitySolid = Production.OverruleDensitySolid;
    r.overruleDensityWater = Production.OverruleDensityWater;
    r.overruleDensityInSitu = Production.OverruleDensityInSitu;
    r.waterDensity = Production.WaterDensity;
    r.volumeMode = Production.VolumeMode;
    r.overruleProduction = Production.OverruleProduction;
    r.production = Production.Production;
    r.countPmoBelowDesign = Production.CountPMOBelowDesign;
    r.pmoTolerance = Production.PMOTolerance;
    // Stops at whichever ends first, the ten places of the record or the list. A list of 3 fills
    // places 0 to 2, and entries beyond the tenth are not stored.
    for (size_t i = 0; i < 10 && i < Production.Volumes.size(); ++i)
        r.volumes[i] = Production.Volumes[i];
    // Being a const method, this uses the read-only GetProvider, so the type is stored as the slot
    // holds it.
    PutProvider(r.providers[0], EMHoist.GetProvider(1));
    PutProvider(r.providers[1], EMHoist.GetProvider(2));
    const CMaterial material = Dumping.Material;
    r.materialCode = material.Code;
    PutText(r.materialDescription, material.Description);
    r.dragAcross = material.DragAcrossCoefficient;
    r.dragAlong = material.DragAlongCoefficient;
    r.stoneDiameter = material.StoneDiameter;
    r.solidDensity = material.SolidDensity;
    r.inSituDensity = material.InSituDensity;
    r.dischargeMode = Dumping.DischargeMode;
    r.dischargeRate = Dumping.DischargeRate;
    r.dischargeTime = Dumping.DischargeTime;
    r.currentMeasurement = Dumping.CurrentMeasurement;
    r.currentReference = Dumping.CurrentReference;
    r.overruleCurrentVelocity = Dumping.OverruleCurrentVelocity;
    r.overruleCurrentDirection = Dumping.OverruleCurrentDirection;
    r.currentVelocity = Dumping.CurrentVelocity;
    r.currentDirection = Dumping.CurrentDirection;
    for (size_t i = 0; i < 10 && i < Dumping.BayDoors.size(); ++i)
        r.bayDoors[i] = Dumping.BayDoors[i];
    r.spill = Various.Spill;
    std::memcpy(buffer, &r, sizeof r);
    return 1;
}

// Checks the version and the size before reading any field. False means that the setup now holds
// the defaults, not its earlier values.
bool CDredgingSetup::SetRecord(const void* buffer, size_t size)
{
    // Comes before the checks and the reading, so whatever an older version does not hold keeps
    // its default, such as the layer name for versions 1 and 2.
    Reset();
    if (!buffer || size < sizeof(int32_t))
    {
        QLog::Log(QLog::Warning, "Dredging setup: a record of %zu bytes has no version; defaults kept", size);
        return false;
    }
    int32_t version = 0;
    // The version is the first field of each layout, so it can be read before the layout is known.
    std::memcpy(&version, buffer, sizeof version);
    const size_t needed = LayoutSize(version);
    if (needed == 0)
        return false;
    // A larger buffer is accepted and the rest ignored. With 1200 bytes a version 2 record is
    // read, as it needs 1120, but a version 3 record is refused, as it needs 1380.
    if (size < needed)
    {
        QLog::Log(QLog::Warning, "Dredging setup: a version %d record needs %zu bytes, %zu stored; defaults kept",
                  int(version), needed, size);
        return false;
    }
    switch (version)
    {
    case 4: {
        const auto r = Copy<sDredgingSetupRecord>(buffer);
        GetCommon(r, *this);
        Design.LayerName = GetText(r.layerName);
        // The call of the member runs first and gives the slot; the record's values, its type
        // among them, are then written into it.
        GetProvider(r.providers[0], EMHoist.GetProvider(1));
        GetProvider(r.providers[1], EMHoist.GetProvider(2));
        CMaterial& m = Dumping.Material;
        m.Code = r.materialCode;
        m.Description = GetText(r.materialDescription);
        m.DragAcrossCoefficient = r.dragAcross;
        m.DragAlongCoefficient = r.dragAlong;
        m.StoneDiameter = r.stoneDiameter;
        m.SolidDensity = r.solidDensity;
        m.InSituDensity = r.inSituDensity;
        // The record has the dumping fields directly and not in a part of its own, so it is passed
        // whole.
        GetDumping(r, Dumping, Various);
        break;
    }
    case 3: {
        const auto r = Copy<sRecordV3>(buffer);
        GetCommon(r, *this);
        Design.LayerName = GetText(r.layerName);
        GetOldProvider(r.provider, EMHoist);
        GetMaterial(r.material, Dumping.Material);
        GetDumping(r.dumping, Dumping, Various);
        break;
    }
    case 2: {
        const auto r = Copy<sRecordV2>(buffer);
        GetCommon(r, *this);
        GetOldProvider(r.provider, EMHoist);
        GetMaterial(r.material, Dumping.Material);
        GetDumping(r.dumping, Dumping, Various);
        break;
    }
    case 1: {
        const auto r = Copy<sRecordV1>(buffer);
        Design.Method = r.method;
        Design.DesignFile = GetText(r.designFile);
        Design.Layer = r.layer;
        Design.Depth = r.depth;
        Design.UnderDredgeTolerance = r.underDredgeTolerance;
        Design.OverDredgeTolerance = r.overDredgeTolerance;
        Design.UseClippingDepth = r.useClippingDepth;
        Production.OverruleDensitySolid = r.overruleDensitySolid;
        Production.OverruleDensityWater = r.overruleDensityWater;
        Production.WaterDensity = r.waterDensity;
        Production.OverruleDensityInSitu = r.overruleDensityInSitu;
        // A manual volume becomes mode 0, otherwise mode 2 is used.
        Production.VolumeMode = r.manualVolume != 0 ? 0 : 2;
        Production.OverruleProduction = r.overruleProduction;
        Production.Production = r.production;
        Production.CountPMOBelowDesign = r.countPmoBelowDesign;
        Production.PMOTolerance = r.pmoTolerance;
        Production.Volumes = RUX_ARRAY_OF(r, volumes);
        GetOldProvider(r.provider, EMHoist);
        Dumping.Reset();
        Dumping.DischargeTime = r.dischargeTime;
        // Version 1 kept these densities with the production values; now they belong to the
        // material. The other material values stay at their defaults.
        Dumping.Material.SolidDensity = r.solidDensity;
        Dumping.Material.InSituDensity = r.inSituDensity;
        Various.Spill = r.spill;
        break;
    }
    }
    return true;
}

// False has two outcomes. When the size or the bytes cannot be had, the setup is left as it was;
// when SetRecord refuses the bytes, it holds the defaults.
bool CDredgingSetup::ReadFromSettings(ISettingsProvider& settings)
{
    int size = 0;
    if (!settings.ReadInt(kSizeValue, size))
        return false;
    // Checked before the buffer is allocated, because the number comes from storage: a negative
    // one would turn into a huge size in the cast.
    if (size <= 0 || size > kMaxStoredSize)
    {
        QLog::Log(QLog::Warning, "Dredging setup: stored size %d refused", size);
        return false;
    }
    std::vector<BYTE> bytes(static_cast<size_t>(size));
    if (!settings.ReadBinary(kRecordValue, bytes.data(), UINT(bytes.size())))
        return false;
    // The size passed on is the stored one, which lets SetRecord find a record too short for its
    // version.
    return SetRecord(bytes.data(), bytes.size());
}

// Stores the current version whatever version was read, so an older setup is converted the first
// time it is saved.
bool CDredgingSetup::WriteToSettings(ISettingsProvider& settings) const
{
    std::vector<BYTE> bytes(kRecordSize);
    GetRecord(bytes.data());
    // Size and record land together, so a reader never sees one without the other.
    SettingsBatch batch(settings);
    const bool written = settings.WriteInt(kSizeValue, int(kRecordSize)) &&
                         settings.WriteBinary(kRecordValue, bytes.data(), UINT(bytes.size()));
    // Commit is reached only when both values were written; a failed write returns false without
    // it.
    return written && batch.Commit();
}
} // namespace Rux::Dredging
