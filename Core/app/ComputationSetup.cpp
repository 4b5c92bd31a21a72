// The computation setup (see ComputationSetup.h).
#include "Core/app/ComputationSetup.h"

#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentMessages.h"
#include "Core/app/EchosounderSettings.h"
#include "Core/app/LineCommands.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/QualityEntries.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/Session.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/WorkerDocument.h"

#include <algorithm>
#include <map>
#include <set>

#include "libraries/database/AdjustDef.h"
#include "libraries/database/DbUpgrade.h"
#include "libraries/database/EnumTexts.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
// Checks where the rigid bodies of a computation get their height, and runs the setup dialog on
// copies of the template's lists. ExecuteComputationSetup fills the copies, links them among
// themselves and opens the dialog. After OK, ApplyComputationSetup takes the differences into the
// document under the document mutex and gathers request bits, which reach the host once the mutex
// is released. After a cancel only dredge head edits are kept. RecommendComputationHeights joins
// the two halves by opening the dialog when the check finds a height missing.
constexpr uint32_t kSetupMissingHeight = 0x10;
// A bit of its own, so that one check can report a conflict on one object and a missing height on
// another.
constexpr uint32_t kSetupHeightConflict = 0x20;

// A name that fills its whole field has no terminating zero, so the length is bounded by the field
// size.
std::string SetupName(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// Entry by entry the same key and the same settings; the record's leading
// version word is the stream's, not a setting.
bool AdcpSettingsDiffer(const Rux::Adcp::AdcpSettingsMap& a, const Rux::Adcp::AdcpSettingsMap& b)
{
    constexpr size_t kVersionBytes = 4;
    // The record is 80 bytes: 4 of version and 76 that are compared. A change of its size stops
    // the build here, so that the comparison is adapted with it.
    static_assert(sizeof(Rux::Adcp::sAdcpSettingsRecord{}.bytes) - kVersionBytes == 76);
    if (a.size() != b.size())
        return true;
    // The equal sizes checked above let y advance without an end test of its own.
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x->first != y->first || !std::equal(x->second.bytes.begin() + kVersionBytes, x->second.bytes.end(),
                                                y->second.bytes.begin() + kVersionBytes))
            return true;
    return false;
}

// Streamers and pipe bundles carry a height per node by design.
bool SetupMayCarrySeveralHeights(int objectType)
{
    // These types are spared the two conflict reports only; one with neither a height nor a link
    // is still reported as missing its height.
    return objectType == 1 || objectType == 13;
}
} // namespace

// Compares position by position, so the same settings in another order count as a difference.
bool SnippetSettingsDiffer(const CSnippetSettingsArray& a, const CSnippetSettingsArray& b)
{
    if (a.GetSize() != b.GetSize())
        return true;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!a.GetAt(i).Equals(b.GetAt(i)))
            return true;
    return false;
}

const char* const CComputationSetup::kHeightRecommendationCaption = "Computation Setup Wizard - Recommendation";

CComputationSetup::CComputationSetup(IComputationSetupHost& host, const sComputationSetLists& lists,
                                     const sComputationSetupParts& parts)
    : m_host(host), m_lists(lists), m_parts(parts)
{}

// Returns true when at least one finding was made, with the messages in text and their kinds in
// flags. Both are cleared first, so a caller can reuse its variables. A null object, observation
// or node list gives false and empty results, the same answer as a computation without findings.
bool CComputationSetup::CheckComputationHeights(const CAdjustDef& computation, const CHdrList* header,
                                                const CObjDefList* objects, const CObsDefList* observations,
                                                const CNodeDefList* nodes, std::string& text, uint32_t& flags)
{
    text.clear();
    flags = 0;
    if (!objects || !observations || !nodes)
        return false;
    const std::string computationName = computation.GetName().str();
    // A connection can be met from both of its objects. The pair is stored with the smaller id
    // first, so 7 to 3 and 3 to 7 are both (3, 7) and are reported once.
    std::set<std::pair<int, int>> reportedPairs;
    auto append = [&](const std::string& message) {
        if (!text.empty())
            text += "\n\n";
        text += message;
    };
    for (const sObjDef* object : *objects)
    {
        if (!is_rigid_body_object(object) || !computation.UsesObject(object->id, nodes, FALSE))
            continue;
        // An object hung on another object of the computation takes its
        // height from it.
        if (computation.ObjectLinkedFrom(object->id, objects, nodes, header))
            continue;
        const std::string objectName = SetupName(object->name, sizeof object->name);
        int heights = 0;
        computation.CountObjectObservations(object->id, nodes, -1, &heights, nullptr);
        int linkObs = 0;
        // A positive linkObs afterwards names the connecting observation and selects the message
        // that quotes it; otherwise the linked objects are searched for the one with the height.
        const bool linked = computation.FindHeightSourceLink(object->id, objects, nodes, header, -1, &linkObs, nullptr);
        const bool severalAllowed = SetupMayCarrySeveralHeights(object->type);
        // For an ordinary object, two heights conflict with or without a link. One height plus a
        // link conflicts too, because the link brings a second. One height alone or a link alone
        // passes, and neither of them is a missing height.
        if (heights > 1 && !severalAllowed)
        {
            append(DocText::FormatText(DocText::kSeveralHeights, {computationName, objectName}));
            flags |= kSetupHeightConflict;
        }
        else if (linked && heights >= 1 && !severalAllowed)
        {
            // The object at the far end of the connecting observation, or the
            // linked object that has the height.
            int otherId = 0;
            std::string obsName;
            if (const sObsDef* obs = linkObs > 0 ? observations->FindById(linkObs) : nullptr)
            {
                obsName = SetupName(obs->name, sizeof obs->name);
                const sNodeDef* from = nodes->FindById(obs->fromNode);
                const sNodeDef* to = nodes->FindById(obs->toNode);
                // The observation may run in either direction, so the other object is the one at
                // the end that is not on this object.
                if (from && to)
                    otherId = from->objectId == object->id ? to->objectId : from->objectId;
            }
            else
            {
                // The map runs in ascending id, so if objects 4 and 9 both have a height source,
                // the message names 4.
                std::map<int, int> linkedObjects;
                computation.CollectLinkedObjects(linkedObjects, object->id, objects, nodes, header, TRUE, TRUE);
                for (const auto& [id, hops] : linkedObjects)
                    if (computation.HasHeightSource(id, objects, nodes, nullptr, -1, object->id))
                    {
                        otherId = id;
                        break;
                    }
            }
            // otherId is still 0 when no other object was identified. If no object is found for
            // it, neither a message nor a flag is set.
            const sObjDef* other = objects->FindById(otherId);
            // minmax returns references to its arguments, so both must be variables that outlive
            // the pair, not temporaries.
            const auto pair = std::minmax(object->id, otherId);
            if (other && reportedPairs.insert({pair.first, pair.second}).second)
            {
                const std::string otherName = SetupName(other->name, sizeof other->name);
                append(linkObs > 0
                           ? DocText::FormatText(DocText::kConnectedHeights,
                                                 {computationName, objectName, otherName, obsName})
                           : DocText::FormatText(DocText::kLinkedHeights, {computationName, objectName, otherName}));
                flags |= kSetupHeightConflict;
            }
        }
        else if (!linked && heights == 0)
        {
            append(DocText::FormatText(DocText::kObjectWithoutHeight, {computationName, objectName}));
            flags |= kSetupMissingHeight;
        }
    }
    return flags != 0;
}

// Stops at the first computation of status 0 that lacks a height, looking only at priority 0 when
// priorityOnly is set. True means that the dialog was opened, not that its edits were applied: the
// dialog's own result is dropped.
bool CComputationSetup::RecommendComputationHeights(bool priorityOnly)
{
    const CAdjustDef* found = nullptr;
    for (int i = 0; i < m_lists.computations.GetCount() && !found; ++i)
    {
        const CAdjustDef* computation = m_lists.computations.GetAt(i);
        const sAdjustDef& record = computation->Record();
        if (record.status != 0 || (priorityOnly && record.priority != 0))
            continue;
        std::string text;
        uint32_t flags = 0;
        CheckComputationHeights(*computation, &m_parts.header, &m_lists.objects, &m_lists.observations, &m_lists.nodes,
                                text, flags);
        // A height conflict alone does not open the dialog, and the text of the check is not
        // shown.
        if (flags & kSetupMissingHeight)
            found = computation;
    }
    if (!found)
        return false;
    MessageBox(DocText::FormatText(DocText::kComputationWithoutHeight, {found->GetName().str()}).c_str(),
               kHeightRecommendationCaption, MB_ICONWARNING | MB_OK);
    // The setup can replace the document's computations, so found must not be used after this
    // call; its name was read for the message before it.
    ExecuteComputationSetup(0, false);
    return true;
}

void CComputationSetup::GetDefaultApproximatePosition(sApproxPositionRecord& record) const
{
    record = {};
    record.latitude = m_defaultApproximateLatitude;
    record.longitude = m_defaultApproximateLongitude;
    // The low byte is 0 here and is the part that the registry's format fills when the dialog is
    // prepared: a registered 2 gives 0x00190102, while a registered 0 leaves this value unchanged.
    record.format = 0x00190100;
}

// Returns true only when the dialog ended with OK and its edits were taken over; a cancel that
// keeps dredge head edits still returns false. The page is used only with shortcut set, otherwise
// the dialog starts at page 0.
bool CComputationSetup::ExecuteComputationSetup(int page, bool shortcut)
{
    const CComputationLists& lists = m_lists.lists;
    m_host.Tools().SelectComputationText(m_lists.computations.GetNameByPriority(0, 0).str());
    {
        // The worker copies the computations into its run plan under the
        // document mutex: their flags change under it too, never half-set
        // while a plan is taken.
        CDocumentLock lock(m_parts.mutex, false);
        if (lock.Owns())
            m_lists.computations.UpdateObsFlags(&m_lists.objects, &m_lists.nodes);
    }

    auto copies = std::make_unique<sComputationSetupCopies>();
    // This is a pointer to the document's own header list, not a copy as with the lists below, so
    // a change made through it would remain after a cancel.
    copies->header = &m_parts.header;
    copies->objects.Assign(&m_lists.objects);
    copies->systems.Assign(&m_lists.systems);
    copies->observations.Assign(&m_lists.observations);
    copies->nodes.Assign(&m_lists.nodes);
    copies->heights.Assign(&lists.m_heights);
    copies->positionFilters.Assign(&lists.m_positionFilters);
    copies->observationFilters.Assign(&lists.m_observationFilters);
    copies->esDtm.Assign(&m_host.EchosounderDefinitions());
    copies->snippets.Copy(m_host.SnippetSettings());
    copies->outputs.Copy(lists.m_outputs);
    copies->tides = lists.m_tides;
    copies->dredgeHeadPairs = m_host.DredgeHeadModels();
    copies->importedDredgeHeadPairs = m_parts.marine.ImportedDredgeHeadPairs();
    copies->adcpSettings = lists.m_adcpSettings;
    // The computations are copied after the lists they refer to. SetLists then gives them the
    // copied lists, and Relink follows because it ties their references to the copied nodes and
    // observations. Without both steps the dialog's computations could work on the document's
    // records.
    copies->computations.Copy(m_lists.computations);
    for (int i = 0; i < copies->computations.GetCount(); ++i)
        copies->computations.GetAt(i)->SetLists(&copies->objects, &copies->systems, &copies->observations,
                                                &copies->nodes, &copies->positionFilters, &copies->tides);
    copies->computations.Relink(&copies->nodes, &copies->observations);
    // Where the mutex could not be had, the dialog still starts from flags
    // worked out from the lists it edits.
    copies->computations.UpdateObsFlags(&copies->objects, &copies->nodes);
    GetDefaultApproximatePosition(copies->approximatePosition);
    // The registered latitude and longitude replace the defaults in every case; only the format
    // can keep its default.
    const sApproximatePosition registered = m_host.ApproximatePosition();
    copies->approximatePosition.latitude = registered.latitude;
    copies->approximatePosition.longitude = registered.longitude;
    // The registry keeps the format's own byte; the unit above it is the
    // configured one.
    if (registered.format != 0)
        copies->approximatePosition.format = (copies->approximatePosition.format & ~0xFFu) | registered.format;
    std::copy(std::begin(m_options), std::end(m_options), copies->options);
    copies->runMode = m_host.RunMode();
    copies->soundingGridFile = m_parts.storage.GetSoundingFile(0);
    copies->mainGridKind = m_parts.storage.GridKind(0);
    {
        // The worker measures the followed line on the session under the
        // document mutex; the copy is taken under it too.
        CDocumentLock lock(m_parts.mutex, false);
        // Without the mutex no session is copied, and the dialog gets a null session pointer.
        if (lock.Owns())
            copies->sessionCopy = std::make_shared<CSession>(m_parts.session);
    }
    copies->session = copies->sessionCopy.get();

    // Set only while the dialog runs; it is false again before the edits are applied.
    m_open = true;
    const bool ok = m_host.Tools().RunComputationSetup(*copies, shortcut ? page : 0, shortcut);
    m_open = false;
    bool applied = false;
    // Discarding the copies is all that a cancel needs for the lists. The dredge head pairs are
    // compared separately, and edits to them are kept even then.
    if (ok)
        applied = ApplyComputationSetup(*copies);
    else if (copies->dredgeHeadPairs != m_host.DredgeHeadModels() ||
             !(copies->importedDredgeHeadPairs == m_parts.marine.ImportedDredgeHeadPairs()))
        KeepDredgeHeadEdits(copies->dredgeHeadPairs, copies->importedDredgeHeadPairs);
    // Filled from the document's list after OK and cancel alike, so it shows what is in force and
    // not what was edited and dropped.
    m_host.Tools().FillComputationCombo(m_lists.computations);
    return applied;
}

// Both sets change under one lock, or neither does: without the mutex the edits are dropped.
void CComputationSetup::KeepDredgeHeadEdits(const std::vector<sDredgeHeadModel>& pairs,
                                            const Rux::Dredging::CDredgeHeadPairCollection& imported)
{
    CDocumentLock lock(m_parts.mutex);
    if (!lock)
        return;
    m_host.DredgeHeadModels() = pairs;
    m_parts.marine.ImportedDredgeHeadPairs() = imported;
}

// Returns false only when the mutex cannot be had, and then nothing has been changed. The copies
// must stay alive throughout, because computations taken from them refer to their lists until they
// are linked again below.
bool CComputationSetup::ApplyComputationSetup(sComputationSetupCopies& copies)
{
    // Only what differs is taken over, and only the modules concerned are
    // asked to take the new settings.
    CComputationLists& lists = m_lists.lists;
    // Several parts may raise the same bit, and the bits and kinds are declared outside the locked
    // block because they are handed on after it.
    WorkerRequest bits = WorkerRequest::None;
    std::set<int> kinds;
    {
        CDocumentLock lock(m_parts.mutex);
        if (!lock)
            return false;
        // The document's computations point into its node and observation
        // records: they are compared while those records still exist, and
        // after the records are replaced they are taken again from the
        // copies, which point into lists that live on.
        const bool computationsDiffer = m_lists.computations.Compare(copies.computations) != 0;
        // Set for nodes and observations only, since those are the records that the computations
        // point into; replaced systems or objects do not set it.
        bool recordsReplaced = false;
        if (m_lists.nodes.Compare(copies.nodes) != 0)
        {
            m_lists.nodes.Assign(&copies.nodes);
            bits |= WorkerRequest::Nodes;
            recordsReplaced = true;
        }
        if (m_lists.observations.Compare(copies.observations) != 0)
        {
            // Renamed transponders carry their labels into the USBL records
            // of the header list, which the recording and the reports name
            // them by.
            RefreshUsblRecords(copies.observations, m_lists.observations, m_parts.header, copies.systems, 0,
                               copies.objects);
            // This must follow RefreshUsblRecords, which is given both the edited and the old
            // observations; assigned earlier, the two lists would hold the same entries and a
            // rename could not be seen.
            m_lists.observations.Assign(&copies.observations);
            bits |= WorkerRequest::Observations;
            recordsReplaced = true;
        }
        if (m_lists.systems.Compare(copies.systems) != 0)
        {
            m_lists.systems.Assign(&copies.systems);
            bits |= WorkerRequest::Systems;
        }
        if (m_lists.objects.Compare(copies.objects) != 0)
        {
            m_lists.objects.Assign(&copies.objects);
            bits |= WorkerRequest::Objects;
            kinds.insert(kQualityEntryObjects);
        }
        if (copies.dredgeHeadPairs != m_host.DredgeHeadModels())
        {
            m_host.DredgeHeadModels() = copies.dredgeHeadPairs;
            // The pairs are asked for only after the edited models are in place, and it is these
            // pairs that are written to the header list.
            const Rux::Dredging::CDredgeHeadPairCollection pairs = m_host.DredgeHeadPairs();
            pairs.WriteShapesToDatabase(m_parts.header);
            pairs.WriteModelsToDatabase(m_parts.header);
            bits |= WorkerRequest::Echosounders;
        }
        // The approximate position the dialog edited is the document's (no
        // module takes it).
        sApproximatePosition position = m_host.ApproximatePosition();
        position.latitude = copies.approximatePosition.latitude;
        position.longitude = copies.approximatePosition.longitude;
        // Only the low byte goes back, so 0x00190102 is kept as 2. The upper part is not lost, as
        // the next setup takes it from the default format again.
        position.format = static_cast<unsigned char>(copies.approximatePosition.format & 0xFFu);
        m_host.SetApproximatePosition(position);
        // The imported pairs only serve the dialog's choice of models: no module takes them.
        if (!(copies.importedDredgeHeadPairs == m_parts.marine.ImportedDredgeHeadPairs()))
            m_parts.marine.ImportedDredgeHeadPairs() = copies.importedDredgeHeadPairs;
        if (computationsDiffer)
        {
            m_lists.computations.Copy(copies.computations);
            lists.m_positionFilters.Assign(&copies.positionFilters);
            // The position filters were taken over with the computations, so this branch raises no
            // separate request for them.
            bits |= WorkerRequest::Computations;
            kinds.insert(kQualityEntryComputations);
        }
        else
        {
            // The computations compare equal here, so this copy only replaces references to
            // records that no longer exist. After a mere node change the worker therefore gets the
            // Nodes request without a Computations request.
            if (recordsReplaced)
                m_lists.computations.Copy(copies.computations);
            if (lists.m_positionFilters.Compare(copies.positionFilters) != 0)
            {
                lists.m_positionFilters.Assign(&copies.positionFilters);
                bits |= WorkerRequest::FilterDefinitions;
            }
        }
        // The computations work on the document's own lists, whatever changed.
        for (int i = 0; i < m_lists.computations.GetCount(); ++i)
            m_lists.computations.GetAt(i)->SetLists(&m_lists.objects, &m_lists.systems, &m_lists.observations,
                                                    &m_lists.nodes, &lists.m_positionFilters, &lists.m_tides);
        // Linking comes after the lists are replaced and set. The copies are destroyed when
        // ExecuteComputationSetup returns, and computations still pointing into them would be left
        // with dangling references.
        m_lists.computations.Relink(&m_lists.nodes, &m_lists.observations);
        if (m_host.EchosounderDefinitions().Compare(copies.esDtm) != 0)
        {
            m_host.EchosounderDefinitions().Assign(&copies.esDtm);
            // An existing block is rewritten even when the last definition was deleted, so that
            // the old ones do not come back from it. A template with neither a block nor
            // definitions does not gain an empty block.
            if (m_parts.settingsBlocks.Find(sEsDtmDefTraits::kBlockType) ||
                m_host.EchosounderDefinitions().GetCount() > 0)
                m_parts.settingsBlocks.Set(sEsDtmDefTraits::kBlockType,
                                           WriteEchosounderBlock(m_host.EchosounderDefinitions()));
            bits |= WorkerRequest::Echosounders;
            kinds.insert(kQualityEntryEchosounders);
        }
        if (SnippetSettingsDiffer(m_host.SnippetSettings(), copies.snippets))
        {
            m_host.SnippetSettings().Copy(copies.snippets);
            bits |= WorkerRequest::Echosounders;
        }
        if (lists.m_outputs.Differs(copies.outputs))
        {
            lists.m_outputs.Copy(copies.outputs);
            bits |= WorkerRequest::OutputDefinitions;
        }
        if (AdcpSettingsDiffer(lists.m_adcpSettings, copies.adcpSettings))
        {
            lists.m_adcpSettings = copies.adcpSettings;
            bits |= WorkerRequest::Echosounders;
        }
        if (!(lists.m_tides == copies.tides))
        {
            lists.m_tides = copies.tides;
            // A tide change reaches the modules as an Objects request, while the quality entries
            // named for it are those of the computations.
            bits |= WorkerRequest::Objects;
            kinds.insert(kQualityEntryComputations);
        }
        // Heights and observation filters travel with the computations.
        lists.m_heights.Assign(&copies.heights);
        // The heights, these filters and the options are taken over without a comparison and raise
        // no request bit of their own.
        lists.m_observationFilters.Assign(&copies.observationFilters);
        std::copy(std::begin(copies.options), std::end(copies.options), m_options);
        lists.SyncPositionFilters();
        lists.RefreshOutputDefinitions();
        lists.RefreshNodeOutputMap();
        lists.ValidateTideStrategies();
        // Storing follows the synchronising and validating steps, so that their corrections are
        // part of what is stored.
        lists.Store();
        // GetActiveComputationCount counts again only while the kept count is 0. Without this
        // call, a computation switched off in the dialog would leave a count of 3 standing where 2
        // now run.
        m_parts.computationSet.RecountActiveComputations();
        m_parts.lines.UpdateSteeredNode();
        m_parts.file.SetModified();
    }
    // The mutex was released at the end of the block above, so the host is called without it, and
    // only when a request was raised.
    if (Any(bits))
        m_host.SettingsApplied(bits, kinds);
    // Also reached when nothing differed: true means that the edits were accepted, not that
    // something changed.
    return true;
}

} // namespace Rux::App
