#include "libraries/marine/Anchors.h"

#include "platform/win32/MessageBox.h"

#include <cstdio>

namespace Rux::Anchor
{
namespace
{
bool Has(int32_t flags, int32_t bits)
{
    return (flags & bits) == bits;
}

void Set(int32_t& flags, int32_t set, int32_t clear)
{
    flags = (flags & ~clear) | set;
}

// The message with its "%s" places filled in order (names of any length,
// never cut; the texts hold no other conversion).
std::string Format(const char* format, const std::string& a, const std::string& b = {}, const std::string& c = {})
{
    const std::string* values[] = {&a, &b, &c};
    std::string text;
    size_t next = 0;
    for (const char* p = format; *p; ++p)
    {
        if (p[0] == '%' && p[1] == 's' && next < 3)
        {
            text += *values[next++];
            ++p;
            continue;
        }
        text += *p;
    }
    return text;
}

std::string NameOf(const sAnchorDef& anchor)
{
    return std::string(anchor.name, strnlen(anchor.name, sizeof anchor.name));
}

bool Connected(const sAnchorDef& anchor)
{
    return Has(anchor.flags, DEPLOYED) || (anchor.words[0] > 0 && anchor.words[1] > 0 && anchor.words[2] > 0);
}
} // namespace

void ResetAnchorState(int32_t& f)
{
    Set(f, 0, TUG_ASSIGNED | RACKED | IN_TRANSIT | DROPPED | DEPLOYED);
}
void SetAnchorRacked(int32_t& f)
{
    Set(f, RACKED, IN_TRANSIT | DROPPED);
}
void SetAnchorInTransit(int32_t& f)
{
    Set(f, IN_TRANSIT, RACKED | DROPPED);
}
void SetAnchorDropped(int32_t& f)
{
    Set(f, DROPPED, RACKED | IN_TRANSIT);
}
void SetAnchorDeployed(int32_t& f)
{
    Set(f, DROPPED | DEPLOYED, RACKED | IN_TRANSIT);
}
void SetAnchorHooked(int32_t& f)
{
    Set(f, DROPPED, RACKED | IN_TRANSIT | DEPLOYED);
}
void SetAnchorRemote(int32_t& f)
{
    Set(f, REMOTE, 0);
}

std::string GetAnchorStateText(const sAnchorDef& a)
{
    const int32_t f = a.flags;
    const bool tugs = Has(f, TUG_OPERATION), assigned = Has(f, TUG_ASSIGNED);
    std::string base;
    if (Has(f, RACKED))
        base = tugs && !assigned ? "Not Assigned" : "Racked";
    else if (Has(f, IN_TRANSIT))
        base = tugs && !assigned ? "Transit (n/a)" : "Transit";
    else if (Has(f, DROPPED))
        base = "Dropped";
    else
        base = "Free";
    if (!tugs || !Has(f, HOOKUP_OPERATION))
        return base;
    if (assigned)
        return base + (Has(f, DEPLOYED) ? " (Deployed)" : " (Hooked)");
    return base + (Connected(a) ? " (Connected)" : " (Not Assigned)");
}

std::string GetAnchorStateMessage(const sAnchorDef& a, const std::string& rig, const std::string& tug)
{
    const int32_t f = a.flags;
    const std::string name = NameOf(a);
    const bool tugs = Has(f, TUG_OPERATION), assigned = Has(f, TUG_ASSIGNED);
    const bool racked = Has(f, RACKED), transit = !racked && Has(f, IN_TRANSIT),
               dropped = !racked && !transit && Has(f, DROPPED);
    std::string m;
    if (tugs && Has(f, HOOKUP_OPERATION))
    {
        if (assigned)
            m = Has(f, DEPLOYED)
                    ? Format("Dropped anchor %s is deployed by tug %s to connect with rig %s", name, tug, rig)
                    : Format("Dropped anchor %s is connected to tug %s", name, tug);
        else
            m = Connected(a) ? Format("Dropped anchor %s is connected to rig %s", name, rig)
                             : Format("Anchor %s is dropped on seabed but unconnected", name);
    }
    else if (!tugs)
    {
        if (racked)
            m = Format("Anchor %s is racked on %s", name, rig);
        else if (transit)
            m = Format("Anchor %s is on board %s. Target for the vessel: Planned Anchor location", name, rig);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed", name);
        else
            m = Format("Anchor %s is free. No winch node has been connected to this anchor", name);
    }
    else if (assigned)
    {
        if (racked)
            m = Format("Anchor %s is racked on %s. Target for tug %s: Rig position", name, rig, tug);
        else if (transit)
            m = Format("Anchor %s is on board %s. Target for the tug: Planned Anchor location", name, tug);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed. Target for tug %s: Dropped Anchor location", name, tug);
    }
    else
    {
        if (racked)
            m = Format("Anchor %s is racked on %s. No tug has been assigned to pick it up", name, rig);
        else if (dropped)
            m = Format("Anchor %s is dropped on seabed. No tug has been assigned to pick it up", name);
        else if (!transit)
            m = Format("Anchor %s is free. No winch node (fairlead) has been connected to this anchor", name);
    }
    if (Has(f, REMOTE))
        m = "Remote " + m;
    return m;
}
} // namespace Rux::Anchor

using namespace Rux::Anchor;

void CAnchors::RackAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorRacked(a->flags);
        SetColorIndex(*a, s52StateRacked);
    }
}

void CAnchors::PickUpAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorInTransit(a->flags);
        SetColorIndex(*a, s52StateTransit);
    }
}

void CAnchors::DropAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorDropped(a->flags);
        SetColorIndex(*a, s52StateDropped);
    }
}

void CAnchors::DeployAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorDeployed(a->flags);
        SetColorIndex(*a, s52StateDropped);
    }
}

void CAnchors::HookUpAnchor(int id)
{
    if (sAnchorDef* a = anchor_defs.FindById(id))
    {
        SetAnchorHooked(a->flags);
        // The transit colour until the next validation.
        SetColorIndex(*a, s52StateTransit);
    }
}

void CAnchors::AssignTug(sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node)
{
    TugObjectId(anchor) = object;
    TugComputationId(anchor) = computation;
    TugNodeId(anchor) = node;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& other = *anchor_defs.GetAt(i);
        if (other.anchorId == anchor.anchorId)
        {
            other.flags |= TUG_ASSIGNED;
        }
        else if (TugObjectId(other) == object)
        {
            other.flags &= ~TUG_ASSIGNED;
            if (other.flags & IN_TRANSIT)
                SetAnchorRacked(other.flags);
        }
    }
    anchor.flags |= TUG_ASSIGNED;
}

void CAnchors::UnassignTug(sAnchorDef& anchor)
{
    anchor.flags &= ~TUG_ASSIGNED;
    TugObjectId(anchor) = TugComputationId(anchor) = TugNodeId(anchor) = kNoTug;
    if (anchor.flags & IN_TRANSIT)
        SetAnchorRacked(anchor.flags);
    else
        anchor.flags &= ~DEPLOYED;
}

bool CAnchors::ConfirmTugReassignment(const sAnchorDef& anchor, int32_t object, int32_t computation, int32_t node)
{
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        sAnchorDef& other = *anchor_defs.GetAt(i);
        if (other.anchorId == anchor.anchorId || TugObjectId(other) == 0 || TugObjectId(other) != object ||
            TugComputationId(other) != computation || TugNodeId(other) != node || !(other.flags & IN_TRANSIT))
            continue;
        char text[256];
        std::snprintf(text, sizeof text,
                      "This tug is already assigned to anchor %s\nAre you sure to re-assign the tug to the selected "
                      "anchor",
                      std::string(other.name, strnlen(other.name, sizeof other.name)).c_str());
        return MessageBox(text, "", MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDNO;
    }
    return true;
}

void CAnchors::SetOperationType(int32_t type)
{
    OperationType = type;
    for (int i = 0; i < anchor_defs.GetCount(); ++i)
    {
        int32_t& f = anchor_defs.GetAt(i)->flags;
        f = type != 0 ? f | TUG_OPERATION : f & ~TUG_OPERATION;
        f = type == 2 ? f | HOOKUP_OPERATION : f & ~HOOKUP_OPERATION;
    }
}
