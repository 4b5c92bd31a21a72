// The document's anchor commands: from the anchor windows and the
// remote-control module, and the locally edited settings of the selected
// anchor (the command record and its flags are in AnchorCommands.h).
#include "Core/app/AnchorCommands.h"
#include "Core/app/ControllerDoc.h"

#include "libraries/core/QLog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rux::App
{
namespace
{
// Applies anchor commands and local edits to the anchor definitions and reports them through one
// path. Commands come as raw bytes or as a record, run under the document mutex and end in
// LogAnchorEvent, as do the local settings and recorded actions. LogAnchorEvent first lets the
// definitions settle the state, then may store the event, stamps the anchor, adds a message line
// and asks the worker for the anchor settings. The helper here supplies the names in that line,
// with "---" for an unknown id or one of zero or less.
std::string ObjectName(const CObjDefList& objects, int32_t id)
{
    const sObjDef* o = id > 0 ? objects.FindById(id) : nullptr;
    return o ? std::string(o->name, strnlen(o->name, sizeof o->name)) : std::string("---");
}
} // namespace

bool CControllerDoc::ExecuteAnchorCommand(const CByteArray& entry)
{
    // A short entry leaves the remaining fields zero, bytes beyond the record are ignored and a
    // negative size counts as zero. An empty entry therefore has kind 0, which the overload below
    // refuses.
    sAnchorCommand command{};
    const size_t size = std::min(sizeof command, static_cast<size_t>(std::max(entry.GetSize(), 0)));
    if (size > 0)
        std::memcpy(&command, entry.GetData(), size);
    return ExecuteAnchorCommand(command);
}

bool CControllerDoc::ExecuteAnchorCommand(const sAnchorCommand& c)
{
    using namespace Rux::Anchor;
    // A command changes the anchors and adds the event's line to the session,
    // both of which the worker reads under the document mutex.
    CDocumentLock lock(m_docMutex);
    if (!lock)
        return false;
    sAnchorDef* anchor = m_anchors.anchor_defs.FindById(c.anchorId);
    if (!anchor || c.kind < 1 || c.kind > 9)
        return false;
    // Operation type 2 splits the commands: kinds 3 and 5 are refused while it is set, kinds 8 and
    // 9 while it is not, and the others run either way.
    const bool hookup = m_anchors.OperationType == 2;
    // The tug number counts from 1, so 3 picks tugs[2], while 0 or a number past the end gives
    // null.
    const CAnchors::sVesselWrap* tug =
        c.tug >= 1 && c.tug <= m_anchors.tugs.size() ? &m_anchors.tugs[c.tug - 1] : nullptr;
    switch (c.kind)
    {
    // Kind 1 changes only the planned position and kind 2 the actual one. Both log 0, 0 as the
    // event's coordinates, where kinds 3 and 4 log the command's.
    case 1:
        anchor->planned[0] = c.easting;
        anchor->planned[1] = c.northing;
        LogAnchorEvent(*anchor, true, 0.0, 0.0);
        return true;
    case 2:
        anchor->position[0] = c.easting;
        anchor->position[1] = c.northing;
        LogAnchorEvent(*anchor, true, 0.0, 0.0);
        return true;
    case 3:
        if (hookup)
            return false;
        anchor->position[0] = anchor->position[1] = 0.0;
        if (!tug)
            return false;
        TugObjectId(*anchor) = tug->object_id;
        TugComputationId(*anchor) = tug->computation_id;
        TugNodeId(*anchor) = tug->node_id;
        m_anchors.PickUpAnchor(anchor->anchorId);
        LogAnchorEvent(*anchor, true, c.easting, c.northing);
        return true;
    case 4:
        anchor->position[0] = c.easting;
        anchor->position[1] = c.northing;
        m_anchors.DropAnchor(anchor->anchorId);
        LogAnchorEvent(*anchor, true, c.easting, c.northing);
        return true;
    case 5:
        if (hookup)
            return false;
        m_anchors.RackAnchor(anchor->anchorId);
        LogAnchorEvent(*anchor, false, 0.0, 0.0);
        return true;
    case 6:
        if (tug)
        {
            // A refused confirmation ends the command before AssignTug, and no event is logged.
            if (!m_anchors.ConfirmTugReassignment(*anchor, tug->object_id, tug->computation_id, tug->node_id))
                return false;
            m_anchors.AssignTug(*anchor, tug->object_id, tug->computation_id, tug->node_id);
            LogAnchorEvent(*anchor, false, 0.0, 0.0);
            return true;
        }
        [[fallthrough]]; // no such tug: the anchor is disconnected
    case 7:
        m_anchors.UnassignTug(*anchor);
        LogAnchorEvent(*anchor, false, 0.0, 0.0);
        return true;
    case 8:
        if (!hookup)
            return false;
        m_anchors.HookUpAnchor(anchor->anchorId);
        LogAnchorEvent(*anchor, false, 0.0, 0.0);
        return true;
    case 9:
        if (!hookup)
            return false;
        m_anchors.DeployAnchor(anchor->anchorId);
        LogAnchorEvent(*anchor, false, 0.0, 0.0);
        return true;
    }
    return false;
}

void CControllerDoc::HandleLocalAnchorSettings()
{
    sAnchorDef* anchor = m_anchors.anchor_defs.FindById(m_localAnchor.selectedAnchor);
    if (!anchor)
        return;
    const bool hookup = m_anchors.OperationType == 2;
    if (hookup)
    {
        // In hookup the present position becomes the remembered one first, so the keep flag below
        // writes the same values back. When the other branch zeroes the anchor, the old position
        // still reaches the event through the remembered pair.
        m_localAnchor.rememberedEasting = anchor->position[0];
        m_localAnchor.rememberedNorthing = anchor->position[1];
    }
    if (m_localAnchor.flags & kKeepRememberedPosition)
    {
        anchor->position[0] = m_localAnchor.rememberedEasting;
        anchor->position[1] = m_localAnchor.rememberedNorthing;
    }
    else
    {
        anchor->position[0] = anchor->position[1] = 0.0;
    }
    if (m_localAnchor.flags & kTakeTugAnchorPosition)
    {
        // The worker writes the tug results.
        CDocumentLock lock(m_docMutex);
        if (lock)
        {
            const Rux::Anchor::AnchorResult* result = m_operations.anchorResults.FindAnchor(anchor->anchorId);
            Rux::Anchor::sPoint3 end;
            // Only a result of kind 2 that yields an anchor end is used; otherwise the position
            // chosen above stands. In hookup the end supplies just the water depth.
            if (result && result->kind == 2 && result->GetAnchorEnd(end))
            {
                if (!hookup)
                {
                    anchor->position[0] = end.x;
                    anchor->position[1] = end.y;
                }
                Rux::Anchor::SetWaterDepth(*anchor, end.z);
            }
        }
    }
    LogAnchorEvent(*anchor, true, m_localAnchor.rememberedEasting, m_localAnchor.rememberedNorthing);
}

void CControllerDoc::RecordAnchorAction(sAnchorDef& anchor, bool writeLine)
{
    // Logging comes before the copy, so the record also carries the new event stamp.
    LogAnchorEvent(anchor, writeLine, anchor.position[0], anchor.position[1]);
    // The record holds the state the definitions let stand.
    m_anchorAction = anchor;
}

void CControllerDoc::LogAnchorEvent(sAnchorDef& anchor, bool writeLine, double easting, double northing)
{
    using namespace Rux::Anchor;
    // The action may leave a state the definitions do not allow (an anchor
    // without a winch cannot be dropped by the rig): the stored event, the
    // message and the module see the state that holds.
    m_anchors.UpdateFromDefinitions(m_objects, m_computations, m_nodes);
    // With writeLine false, as for kinds 5 to 9, just the stored event is skipped; the stamp,
    // message and worker request still follow.
    if (writeLine && m_storeAnchorEvent)
        m_storeAnchorEvent(anchor, easting, northing);

    // The clock gives a day number and the seconds within that day. Day 40588 with 10.7 seconds
    // becomes 1 * 86400 + 10 = 86410.
    const CRUXTime now = m_utcNow();
    const int64_t unixSeconds =
        (static_cast<int64_t>(now.m_day) - 40587) * 86400 + static_cast<int64_t>(std::floor(now.m_seconds));
    // The offset is taken off in 64 bits before the value is narrowed to the 32-bit stamp.
    EventStamp(anchor) = static_cast<int32_t>(unixSeconds - kAnchorStampEpochOffset);

    const std::string tugName =
        (anchor.flags & TUG_ASSIGNED) ? ObjectName(m_objects, TugObjectId(anchor)) : std::string("---");
    const std::string rigName = ObjectName(m_objects, RigObjectId(anchor));
    const int secondOfDay = static_cast<int>(std::floor(now.m_seconds));
    char line[640];
    // Second 45296 of the day prints as 12:34:56. A message too long for the buffer is cut and
    // still terminated.
    std::snprintf(line, sizeof line, "[I] %02d:%02d:%02d : [ID%d] %s", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60, anchor.anchorId, GetAnchorStateMessage(anchor, rigName, tugName).c_str());
    m_operations.anchorHandlingTexts.emplace_back(line);
    if (m_redrawAnchorWindow)
        m_redrawAnchorWindow();
    RequestWorker(kRequestAnchorSettings);
}
} // namespace Rux::App
