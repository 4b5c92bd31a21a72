// Anchor handling's commands and events, its setup at the open and in the
// program registry, and the storage of an event's point object (the command
// record and its flags are in AnchorCommands.h).
#include "Core/app/AnchorHandling.h"

#include "Core/app/SessionSetupRun.h"
#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/geometry/SurveyLine.h"
#include "libraries/marine/AnchorResults.h"
#include "libraries/marine/AnchorStorage.h"
#include "platform/mfc/ByteArray.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Rux::App
{
namespace
{
std::string ObjectName(const CObjDefList& objects, int32_t id)
{
    const sObjDef* o = id > 0 ? objects.FindById(id) : nullptr;
    return o ? std::string(o->name, strnlen(o->name, sizeof o->name)) : std::string("---");
}
} // namespace

CAnchorHandling::CAnchorHandling(IAnchorHandlingHost& host, CDocumentMutex& mutex, const CObjDefList& objects,
                                 const CAdjDefList& computations, const CNodeDefList& nodes,
                                 std::vector<std::string>& messages,
                                 const Rux::Anchor::AnchorHandlingResults& tugResults)
    : m_host(host), m_docMutex(mutex), m_objects(objects), m_computations(computations), m_nodes(nodes),
      m_messages(messages), m_tugResults(tugResults)
{}

bool CAnchorHandling::ExecuteAnchorCommand(const CByteArray& entry)
{
    sAnchorCommand command{};
    const size_t size = std::min(sizeof command, static_cast<size_t>(std::max(entry.GetSize(), 0)));
    if (size > 0)
        std::memcpy(&command, entry.GetData(), size);
    return ExecuteAnchorCommand(command);
}

bool CAnchorHandling::ExecuteAnchorCommand(const sAnchorCommand& c)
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
    const bool hookup = m_anchors.OperationType == 2;
    const CAnchors::sVesselWrap* tug =
        c.tug >= 1 && c.tug <= m_anchors.tugs.size() ? &m_anchors.tugs[c.tug - 1] : nullptr;
    switch (c.kind)
    {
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

void CAnchorHandling::HandleLocalAnchorSettings()
{
    sAnchorDef* anchor = m_anchors.anchor_defs.FindById(m_localAnchor.selectedAnchor);
    if (!anchor)
        return;
    const bool hookup = m_anchors.OperationType == 2;
    if (hookup)
    {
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
            const Rux::Anchor::AnchorResult* result = m_tugResults.FindAnchor(anchor->anchorId);
            Rux::Anchor::sPoint3 end;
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

void CAnchorHandling::RecordAnchorAction(sAnchorDef& anchor, bool writeLine)
{
    LogAnchorEvent(anchor, writeLine, anchor.position[0], anchor.position[1]);
    // The record holds the state the definitions let stand.
    m_anchorAction = anchor;
}

void CAnchorHandling::LogAnchorEvent(sAnchorDef& anchor, bool writeLine, double easting, double northing)
{
    using namespace Rux::Anchor;
    // The action may leave a state the definitions do not allow (an anchor
    // without a winch cannot be dropped by the rig): the stored event, the
    // message and the module see the state that holds.
    m_anchors.UpdateFromDefinitions(m_objects, m_computations, m_nodes);
    if (writeLine && m_storeAnchorEvent)
        m_storeAnchorEvent(anchor, easting, northing);

    const CRUXTime now = m_utcNow();
    const int64_t unixSeconds =
        (static_cast<int64_t>(now.m_day) - 40587) * 86400 + static_cast<int64_t>(std::floor(now.m_seconds));
    EventStamp(anchor) = static_cast<int32_t>(unixSeconds - kAnchorStampEpochOffset);

    const std::string tugName =
        (anchor.flags & TUG_ASSIGNED) ? ObjectName(m_objects, TugObjectId(anchor)) : std::string("---");
    const std::string rigName = ObjectName(m_objects, RigObjectId(anchor));
    const int secondOfDay = static_cast<int>(std::floor(now.m_seconds));
    char line[640];
    std::snprintf(line, sizeof line, "[I] %02d:%02d:%02d : [ID%d] %s", secondOfDay / 3600, secondOfDay / 60 % 60,
                  secondOfDay % 60, anchor.anchorId, GetAnchorStateMessage(anchor, rigName, tugName).c_str());
    m_messages.emplace_back(line);
    if (m_redrawAnchorWindow)
        m_redrawAnchorWindow();
    m_host.AnchorSettingsChanged();
}
void CAnchorHandling::LoadAnchorSetup(const CAnchorDefList& definitions, CDatumTrafo* engine)
{
    // The rig, winches and tugs of the last database say nothing of this one.
    m_anchors.Reset();
    m_anchors.anchor_defs.Assign(&definitions);
    m_anchors.PurgeAnchorDefs();
    m_anchors.SetDefinitions(engine, &m_objects, &m_anchors.anchor_defs);
    // Not validated here: the open rebuilds the computations after this step,
    // and a validation without them would clear every anchor's rig and winch.
    // The registry load at start and every anchor command validate the setup.
    m_bargetrack.catenary_settings.datum_transformation = engine;
    m_storeAnchorEvent = [this](const sAnchorDef& anchor, double easting, double northing) {
        StoreAnchorEvent(anchor, easting, northing);
    };
    QLog::Log(QLog::Info, "Anchor handling: %d anchors, %d winches, %d tugs", m_anchors.anchor_defs.GetCount(),
              m_anchors.GetWinchCount(), m_anchors.GetTugCount());
}

void CAnchorHandling::StoreAnchorEvent(const sAnchorDef& anchor, double easting, double northing)
{
    CProjectSettings& project = CProjectSettings::Instance();
    sAnchorStorageContext context;
    context.currentLine = m_host.CurrentLine();
    context.folders = &project;
    context.numberFormat = project.GetNumberFormat().GetString();
    CAnchorStorage storage(m_objects, anchor, m_anchors, context, easting, northing);
    CSurveyLine line;
    if (storage.StoreAnchor(line))
        m_host.AddSessionLine(line);
    storage.AppendHistory();
}

bool CAnchorHandling::LoadAnchorSettings(CRUXRegistry& program, const std::string& first, const std::string& second)
{
    bool loaded = false;
    for (const std::string* name : {&first, &second})
        if ((loaded = m_anchors.LoadFromRegistry(program, name->c_str())))
            break;
    // A load starts from the defaults (no rig, winches or tugs) and a stored
    // setup may name objects this database lacks: bound to the open
    // database's definitions again before anything reads it.
    m_anchors.UpdateFromDefinitions(m_objects, m_computations, m_nodes);
    return loaded;
}

void CAnchorHandling::SaveAnchorSettings(CRUXRegistry& program, const std::string& project, const std::string& database)
{
    for (const std::string* name : {&project, &database})
        if (!name->empty())
            m_anchors.SaveToRegistry(program, name->c_str());
}

void CAnchorHandling::TakeSessionSetup(const sSessionSetupRun& run)
{
    m_bargetrack.Copy(run.bargetrack);
}
} // namespace Rux::App
