#pragma once
// The anchor-handling model: the rig's anchors (their definition records),
// the state of each anchor — racked on the rig, in transit on a vessel,
// dropped on the seabed, hooked or deployed in a hook-up operation — and which
// tug an anchor is assigned to. The document changes the states through these
// operations when the operator or a remote source acts on an anchor, and
// shows the state message they compose.
#include "libraries/database/AnchorDefs.h"
#include "libraries/marine/AnchorGenerate.h"
#include "libraries/marine/CatenarySettings.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

class CArchive;
class CByteArray;
class CDatumTrafo;
class CRUXRegistry;
class CObjDefList;
class CAdjDefList;
class CNodeDefList;

namespace Rux::Anchor
{
// Bits of an anchor's state word.
inline constexpr int32_t TUG_OPERATION = 1;
inline constexpr int32_t TUG_ASSIGNED = 2;
inline constexpr int32_t RACKED = 4;
inline constexpr int32_t IN_TRANSIT = 8;
inline constexpr int32_t DROPPED = 16;
inline constexpr int32_t DEPLOYED = 64;
inline constexpr int32_t REMOTE = 256;
inline constexpr int32_t HOOKUP_OPERATION = 1024;
// Tug fields of an anchor without a tug.
inline constexpr int32_t kNoTug = -9;

// The named fields of an anchor definition record.
inline int32_t& StateFlags(sAnchorDef& a)
{
    return a.flags;
}
inline int32_t& RigObjectId(sAnchorDef& a)
{
    return a.words[0];
}
inline int32_t& RigComputationId(sAnchorDef& a)
{
    return a.words[1];
}
inline int32_t& WinchNodeId(sAnchorDef& a)
{
    return a.words[2];
}
inline int32_t& TugObjectId(sAnchorDef& a)
{
    return a.words[3];
}
inline int32_t& TugComputationId(sAnchorDef& a)
{
    return a.words[4];
}
inline int32_t& TugNodeId(sAnchorDef& a)
{
    return a.words[5];
}
// Time of the anchor's last event: seconds since 1999-12-25 00:00:00 UTC.
inline int32_t& EventStamp(sAnchorDef& a)
{
    return a.words[6];
}
inline int32_t& StorageObjectId(sAnchorDef& a)
{
    return a.words[7];
}
inline int32_t GetColorIndex(const sAnchorDef& a)
{
    int32_t v;
    std::memcpy(&v, a.reserved2, 4);
    return v;
}
inline void SetColorIndex(sAnchorDef& a, int32_t index)
{
    std::memcpy(a.reserved2, &index, 4);
}
// The planned location, the drop location and the offset of the planned
// location from its generated point (the record is packed: values, never
// references).
inline double PlannedEasting(const sAnchorDef& a)
{
    return a.planned[0];
}
inline double PlannedNorthing(const sAnchorDef& a)
{
    return a.planned[1];
}
inline void SetPlannedLocation(sAnchorDef& a, double easting, double northing)
{
    a.planned[0] = easting;
    a.planned[1] = northing;
}
inline double DropEasting(const sAnchorDef& a)
{
    return a.position[0];
}
inline double DropNorthing(const sAnchorDef& a)
{
    return a.position[1];
}
inline void SetDropLocation(sAnchorDef& a, double easting, double northing)
{
    a.position[0] = easting;
    a.position[1] = northing;
}
inline double PlanOffsetDistance(const sAnchorDef& a)
{
    return a.values[0];
}
inline double PlanOffsetBearing(const sAnchorDef& a)
{
    return a.values[1];
}
// The two circle radii and the pennant wire's length.
inline double GetRecordDouble(const sAnchorDef& a, size_t offset)
{
    double v;
    std::memcpy(&v, a.reserved1 + offset, 8);
    return v;
}
inline void SetRecordDouble(sAnchorDef& a, size_t offset, double value)
{
    std::memcpy(a.reserved1 + offset, &value, 8);
}
inline double GetAnchorRadius1(const sAnchorDef& a)
{
    return GetRecordDouble(a, 0);
}
inline double GetAnchorRadius2(const sAnchorDef& a)
{
    return GetRecordDouble(a, 8);
}
inline double GetPennantLength(const sAnchorDef& a)
{
    return GetRecordDouble(a, 16);
}
static_assert(offsetof(sAnchorDef, reserved1) == 184 && offsetof(sAnchorDef, values) == 148 &&
              offsetof(sAnchorDef, reserved2) == 244);

// The water depth at the anchor (metres), a double at byte 208.
inline double GetWaterDepth(const sAnchorDef& a)
{
    double v;
    std::memcpy(&v, a.reserved1 + 24, 8);
    return v;
}
inline void SetWaterDepth(sAnchorDef& a, double depth)
{
    std::memcpy(a.reserved1 + 24, &depth, 8);
}
static_assert(offsetof(sAnchorDef, reserved1) + 24 == 208);

// The fields the anchor setup page edits beyond the states: the anchor's
// line objects of the catenary model (the deployed line after the name, the
// preset mooring line after the drop height), its parachute buoys (twelve
// distances from the anchor, five words before the radii and seven after
// them), its weight (tonnes) and drop height, and the record number of the
// point line its planned location comes from (the storage object's id).
inline constexpr size_t kAnchorObjectNameField = 24;
inline constexpr int kParachuteBuoys = 12;
inline constexpr size_t kDeployedLineNameOffset = 50;
inline constexpr size_t kWeightOffset = 248;
inline constexpr size_t kDropHeightOffset = 252;
inline constexpr size_t kPresetLineNameOffset = 256;
static_assert(kDeployedLineNameOffset + kAnchorObjectNameField <= offsetof(sAnchorDef, anchorId));
static_assert(offsetof(sAnchorDef, reserved2) == 244 && kPresetLineNameOffset + kAnchorObjectNameField <= 284);
std::string GetDeployedLineName(const sAnchorDef& a);
void SetDeployedLineName(sAnchorDef& a, const std::string& name);
std::string GetPresetLineName(const sAnchorDef& a);
void SetPresetLineName(sAnchorDef& a, const std::string& name);
int32_t GetParachuteBuoy(const sAnchorDef& a, int index);
void SetParachuteBuoy(sAnchorDef& a, int index, int32_t distance);
float GetAnchorWeight(const sAnchorDef& a);
void SetAnchorWeight(sAnchorDef& a, float tonnes);
float GetDropHeight(const sAnchorDef& a);
void SetDropHeight(sAnchorDef& a, float height);
inline void SetAnchorRadius1(sAnchorDef& a, double v)
{
    SetRecordDouble(a, 0, v);
}
inline void SetAnchorRadius2(sAnchorDef& a, double v)
{
    SetRecordDouble(a, 8, v);
}
inline void SetPennantLength(sAnchorDef& a, double v)
{
    SetRecordDouble(a, 16, v);
}
inline int32_t& PlanLineRecord(sAnchorDef& a)
{
    return StorageObjectId(a);
}
static_assert(offsetof(sAnchorDef, flags) == 80);
static_assert(offsetof(sAnchorDef, words) + 6 * 4 == 108);
static_assert(offsetof(sAnchorDef, words) + 7 * 4 == 112);

// State setters on a state word.
void ResetAnchorState(int32_t& flags);
void SetAnchorRacked(int32_t& flags);
void SetAnchorInTransit(int32_t& flags);
void SetAnchorDropped(int32_t& flags);
void SetAnchorDeployed(int32_t& flags);
void SetAnchorHooked(int32_t& flags);
void SetAnchorRemote(int32_t& flags);

// The short state text ("Racked", "Transit (n/a)", "Dropped (Hooked)", ...).
std::string GetAnchorStateText(const sAnchorDef& anchor);
// The one-sentence state message with the names of the rig and the tug.
std::string GetAnchorStateMessage(const sAnchorDef& anchor, const std::string& rigName, const std::string& tugName);
// The anchor's colour (0x00BBGGRR) in an S-52 colour scheme.
uint32_t GetAnchorColor(const sAnchorDef& anchor, uint32_t scheme);
// Black or white, whichever reads on the anchor's colour.
uint32_t GetAnchorTextColor(const sAnchorDef& anchor, uint32_t scheme);
// The radius of the anchor's buoy from its pennant wire and the water depth;
// false when the wire is too short (or either is not given).
bool GetBuoyRadius(const sAnchorDef& anchor, double& radius);
// Whether the anchor is racked, in transit or dropped, read in that order.
bool IsRacked(const sAnchorDef& anchor);
bool IsInTransit(const sAnchorDef& anchor);
bool IsDropped(const sAnchorDef& anchor);
} // namespace Rux::Anchor

// The anchor-handling role of every object: none, tug or rig, with the
// computation (and for a tug the node) of that role.
class CAnchorObjectSetup
{
public:
    enum Role : int32_t
    {
        RoleNone = 0,
        RoleTug = 1,
        RoleRig = 2,
    };
    struct sEntry
    {
        int32_t object_id = 0;
        int32_t computation_id = 0;
        int32_t node_id = 0;
        int32_t role = 0;
    };

    virtual ~CAnchorObjectSetup() = default;

    void Clear() { m_entries.clear(); }
    // One entry per object, then the roles the anchors give their rig and tug objects.
    void Build(const CAnchorDefList& anchors, const CObjDefList& objects);
    const sEntry* Find(int objectId) const;
    bool Get(int objectId, sEntry& entry) const;
    void SetAt(const sEntry& entry);
    int CountRole(int role) const;
    // The n-th (from 0) entry of a role, in the order of object ids.
    const sEntry* GetNthOfRole(int n, int role) const;
    int GetCount() const { return int(m_entries.size()); }
    void Copy(const CAnchorObjectSetup& other);
    // Values of the anchors key; a stored entry only overwrites an entry that exists.
    void LoadFromRegistry(CRUXRegistry& registry);
    void SaveToRegistry(CRUXRegistry& registry) const;

private:
    std::map<int32_t, sEntry> m_entries;
};
static_assert(sizeof(CAnchorObjectSetup::sEntry) == 16);

// The anchor-handling setup of the session: how anchor events are stored
// and named, the state colours, the rig with its winches and the tugs, the
// setup's own copy of the anchor definitions, the planned-anchor generator and
// the catenary settings. Stored in the framework's archive form (schema 4; the
// pre-processor module reads it) and in the registry.
class CAnchors
{
public:
    static constexpr int32_t kVersion = 4;

    // A vessel of the setup (the rig, a winch, a tug): stored byte for byte.
    struct sVesselWrap
    {
        int32_t object_id = 0;
        int32_t computation_id = -1;
        int32_t node_id = 0;
        int32_t observation_id = 0; // the chain or work-wire length observation
        char name[24] = "<none>";
    };
    static_assert(sizeof(sVesselWrap) == 40);

    CAnchors();
    virtual ~CAnchors();
    CAnchors(const CAnchors&) = delete;
    CAnchors& operator=(const CAnchors&) = delete;

    // The settings to their defaults, the rig to no object, no winches and no
    // tugs; the definitions, the generator, the roles and the catenary stay.
    void Reset();
    // Schema 4 only; another raises the bad-schema archive exception.
    void Serialize(CArchive& ar);
    void Copy(const CAnchors& other);
    // Key "Anchors" (or "Anchors\<subname>") under the owner's section. The
    // load is false, defaults standing, when the key holds no "ProjectFile".
    bool LoadFromRegistry(CRUXRegistry& owner, const char* subname);
    void SaveToRegistry(CRUXRegistry& owner, const char* subname);
    // The archive form as bytes, for the pre-processor module's settings.
    void SerializeToBytes(CByteArray& bytes);
    // All or nothing: false, the setup unchanged, when the bytes do not load.
    bool SerializeFromBytes(const CByteArray& bytes);
    // Lends the datum engine to the generator and the catenary settings and
    // builds the object roles; true when engine and objects are both given.
    bool SetDefinitions(CDatumTrafo* engine, const CObjDefList* objects, const CAnchorDefList* anchors);

    std::string GetProjectFile() const { return ProjectFile; }
    std::string GetHistoryFile() const { return HistoryFile; }
    // The anchor objects file: ProjectFile, or the file it gets on first use
    // in the project's line-data folder when it is empty.
    std::string GetAnchorLineDatabaseFile(const std::string& lineDataFolder) const;
    int GetWinchCount() const { return int(winches.size()); }
    int GetTugCount() const { return int(tugs.size()); }
    // Throw the invalid-argument exception for an index outside the list.
    const sVesselWrap& GetWinch(int index) const;
    const sVesselWrap& GetTug(int index) const;
    int GetAnchorNames(std::vector<std::string>* names) const;
    // The planned anchors of the generator written into a geometry file (the
    // extension becomes "ylmline"; objects of the same name are updated) or a
    // line-database project; the anchors whose planned-anchor object was
    // written take its location (with their offset) and its name.
    bool ExportPlannedAnchorsToYlm(const std::string& path, const CNodeDefList& nodes);
    bool ExportPlannedAnchorsToProject(const std::string& path, const CNodeDefList& nodes);
    const sVesselWrap* FindWinchOfAnchor(int anchorId) const;
    static std::string GetStateName(int state);

    // State operations by anchor id (nothing for an unknown id); each also
    // gives the anchor the colour of its new state.
    void RackAnchor(int anchorId);
    void PickUpAnchor(int anchorId);
    void DropAnchor(int anchorId);
    void DeployAnchor(int anchorId);
    void HookUpAnchor(int anchorId);

    // Assigns the tug to the anchor; every other anchor that had this tug
    // loses it, and one in transit is racked again.
    void AssignTug(sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node);
    void AssignTugById(int anchorId, int32_t object, int32_t computation, int32_t node);
    void UnassignTug(sAnchorDef& anchor);
    void UnassignTugById(int anchorId);
    // False when another anchor in transit holds this tug and the operator
    // does not want it re-assigned.
    bool ConfirmTugReassignment(const sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node);
    void SetOperationType(int32_t type);
    std::string GetStateText(const sAnchorDef& anchor) const { return Rux::Anchor::GetAnchorStateText(anchor); }
    // Drops definitions without a name or with an id outside 1 to 200, and
    // clears locations that are not numbers of this world.
    void PurgeAnchorDefs();
    // Derives the rig, winches and tugs from the anchors, once (while there are no winches).
    void BuildWinchesAndTugs(const CObjDefList& objects, const CAdjDefList& computations, const CNodeDefList& nodes);
    // Re-validates the rig, winches, tugs and every anchor's state against the definitions.
    void UpdateFromDefinitions(const CObjDefList& objects, const CAdjDefList& computations, const CNodeDefList& nodes);

    int32_t version = kVersion;
    std::string ProjectFile;
    int32_t UseMainline = 1;
    int32_t SaveDropAnchor = 0;
    int32_t SavePickAnchor = 0;
    int32_t NameConvention = 2; // 0 action and UTC time, 1 counter and name, 2 action and local time
    int32_t NameCounter = 1;
    double Radius1 = 0.0;
    double Radius2 = 0.0;
    int32_t ColorDropAnchor = 9;
    int32_t ColorPickAnchor = 2;
    int32_t ColorGenAnchor = 2; // an index of the geometry files' 16-colour palette
    int32_t HistoryMode = 0;    // 0 disabled, 1 text file
    std::string HistoryFile;
    // 0 one vessel (no tugs), 1 rig and tugs, 2 hook-up operation.
    int32_t OperationType = 0;
    sVesselWrap Rig;
    int32_t ShowAdditionalSettings = 1;
    int32_t s52StateFree = 1;    // White
    int32_t s52StateRacked = 11; // Yellow
    int32_t s52StateTransit = 4; // Green
    int32_t s52StateDropped = 6; // Blue

    std::vector<sVesselWrap> winches;
    std::vector<sVesselWrap> tugs;
    CAnchorDefList anchor_defs;
    CAnchorGenerate generator;
    CAnchorObjectSetup object_setup;
    CCatenarySettings catenary_settings;

private:
    void TakeArchiveFields(const CAnchors& other);
};
