#pragma once
// The anchor-handling model: the rig's anchors (their definition records),
// the state of each anchor — racked on the rig, in transit on a vessel,
// dropped on the seabed, hooked or deployed in a hook-up operation — and which
// tug an anchor is assigned to. The document changes the states through these
// operations when the operator or a remote source acts on an anchor, and
// shows the state message they compose.
#include "libraries/database/AnchorDefs.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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
} // namespace Rux::Anchor

class CAnchors
{
public:
    // A vessel of the setup (the rig, a winch, a tug): stored byte for byte.
    struct sVesselWrap
    {
        int32_t object_id = 0;
        int32_t computation_id = -1;
        int32_t node_id = 0;
        int32_t reserved = 0;
        char name[24] = "<none>";
    };
    static_assert(sizeof(sVesselWrap) == 40);

    CAnchors() = default;
    CAnchors(const CAnchors&) = delete;
    CAnchors& operator=(const CAnchors&) = delete;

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
    void UnassignTug(sAnchorDef& anchor);
    // False when another anchor in transit holds this tug and the operator
    // does not want it re-assigned.
    bool ConfirmTugReassignment(const sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node);
    void SetOperationType(int32_t type);
    std::string GetStateText(const sAnchorDef& anchor) const { return Rux::Anchor::GetAnchorStateText(anchor); }

    CAnchorDefList anchor_defs;
    // 0 one vessel (no tugs), 1 rig and tugs, 2 hook-up operation.
    int32_t OperationType = 0;
    sVesselWrap Rig;
    std::vector<sVesselWrap> winches;
    std::vector<sVesselWrap> tugs;
    int32_t s52StateFree = 1;    // White
    int32_t s52StateRacked = 11; // Yellow
    int32_t s52StateTransit = 4; // Green
    int32_t s52StateDropped = 6; // Blue
};
