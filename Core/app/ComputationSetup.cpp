// Computation setup from the document: the dialog edits copies of the
// document's lists, and OK takes them back under the document mutex. The
// height check tells the operator about objects whose height is undefined or
// defined twice, which the computations cannot solve well; the document
// recommends fixing the first such computation.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentMessages.h"

#include <algorithm>
#include <map>
#include <set>

#include "Core/session/SurveyLineTransformation.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/database/DbUpgrade.h"
#include "libraries/database/EnumTexts.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
namespace
{
constexpr uint32_t kSetupMissingHeight = 0x10;
constexpr uint32_t kSetupHeightConflict = 0x20;

std::string SetupName(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

bool SnippetsDiffer(const CSnippetSettingsArray& a, const CSnippetSettingsArray& b)
{
    if (a.GetSize() != b.GetSize())
        return true;
    for (int i = 0; i < a.GetSize(); ++i)
        if (!a.GetAt(i).Equals(b.GetAt(i)))
            return true;
    return false;
}

// Entry by entry the same key and the same settings; the record's leading
// version word is the stream's, not a setting.
bool AdcpSettingsDiffer(const Rux::Adcp::AdcpSettingsMap& a, const Rux::Adcp::AdcpSettingsMap& b)
{
    constexpr size_t kVersionBytes = 4;
    static_assert(sizeof(Rux::Adcp::sAdcpSettingsRecord{}.bytes) - kVersionBytes == 76);
    if (a.size() != b.size())
        return true;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
        if (x->first != y->first || !std::equal(x->second.bytes.begin() + kVersionBytes, x->second.bytes.end(),
                                                y->second.bytes.begin() + kVersionBytes))
            return true;
    return false;
}

// Streamers and pipe bundles carry a height per node by design.
bool SetupMayCarrySeveralHeights(int objectType)
{
    return objectType == 1 || objectType == 13;
}
} // namespace

const char* const CControllerDoc::kHeightRecommendationCaption = "Computation Setup Wizard - Recommendation";

bool CControllerDoc::CheckComputationHeights(const CAdjustDef& computation, const CHdrList* header,
                                             const CObjDefList* objects, const CObsDefList* observations,
                                             const CNodeDefList* nodes, std::string& text, uint32_t& flags)
{
    text.clear();
    flags = 0;
    if (!objects || !observations || !nodes)
        return false;
    const std::string computationName = computation.GetName().str();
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
        const bool linked = computation.FindHeightSourceLink(object->id, objects, nodes, header, -1, &linkObs, nullptr);
        const bool severalAllowed = SetupMayCarrySeveralHeights(object->type);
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
                if (from && to)
                    otherId = from->objectId == object->id ? to->objectId : from->objectId;
            }
            else
            {
                std::map<int, int> linkedObjects;
                computation.CollectLinkedObjects(linkedObjects, object->id, objects, nodes, header, TRUE, TRUE);
                for (const auto& [id, hops] : linkedObjects)
                    if (computation.HasHeightSource(id, objects, nodes, nullptr, -1, object->id))
                    {
                        otherId = id;
                        break;
                    }
            }
            const sObjDef* other = objects->FindById(otherId);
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

bool CControllerDoc::RecommendComputationHeights(bool priorityOnly)
{
    const CAdjustDef* found = nullptr;
    for (int i = 0; i < m_computations.GetCount() && !found; ++i)
    {
        const CAdjustDef* computation = m_computations.GetAt(i);
        const sAdjustDef& record = computation->Record();
        if (record.status != 0 || (priorityOnly && record.priority != 0))
            continue;
        std::string text;
        uint32_t flags = 0;
        CheckComputationHeights(*computation, &m_header, &m_objects, &m_observations, &m_nodes, text, flags);
        if (flags & kSetupMissingHeight)
            found = computation;
    }
    if (!found)
        return false;
    MessageBox(DocText::FormatText(DocText::kComputationWithoutHeight, {found->GetName().str()}).c_str(),
               kHeightRecommendationCaption, MB_ICONWARNING | MB_OK);
    ExecuteComputationSetup(0, false);
    return true;
}

void CControllerDoc::GetDefaultApproximatePosition(sApproxPositionRecord& record) const
{
    record = {};
    record.latitude = m_defaultApproximateLatitude;
    record.longitude = m_defaultApproximateLongitude;
    record.format = 0x00190100;
}

bool CControllerDoc::ExecuteComputationSetup(int page, bool shortcut)
{
    m_tools->SelectComputationText(m_computations.GetNameByPriority(0, 0).str());
    m_computations.UpdateObsFlags(&m_objects, &m_nodes);

    auto copies = std::make_unique<sComputationSetupCopies>();
    copies->header = &m_header;
    copies->objects.Assign(&m_objects);
    copies->systems.Assign(&m_systems);
    copies->observations.Assign(&m_observations);
    copies->nodes.Assign(&m_nodes);
    copies->heights.Assign(&m_computationLists.m_heights);
    copies->positionFilters.Assign(&m_computationLists.m_positionFilters);
    copies->observationFilters.Assign(&m_computationLists.m_observationFilters);
    copies->esDtm.Assign(&m_esDtm);
    copies->snippets.Copy(m_snippetSettings);
    copies->outputs.Copy(m_computationLists.m_outputs);
    copies->tides = m_computationLists.m_tides;
    copies->dredgeHeadPairs = m_operations.dredgeHeadPairs;
    copies->importedDredgeHeadPairs = m_marine.ImportedDredgeHeadPairs();
    copies->adcpSettings = m_computationLists.m_adcpSettings;
    copies->computations.Copy(m_computations);
    for (int i = 0; i < copies->computations.GetCount(); ++i)
        copies->computations.GetAt(i)->SetLists(&copies->objects, &copies->systems, &copies->observations,
                                                &copies->nodes, &copies->positionFilters, &copies->tides);
    copies->computations.Relink(&copies->nodes, &copies->observations);
    GetDefaultApproximatePosition(copies->approximatePosition);
    copies->approximatePosition.latitude = m_registry.latApproximatePosition;
    copies->approximatePosition.longitude = m_registry.lonApproximatePosition;
    if (m_registry.formatApproximatePosition != 0)
        copies->approximatePosition.format = m_registry.formatApproximatePosition;
    std::copy(std::begin(m_computationSetupOptions), std::end(m_computationSetupOptions), copies->options);
    copies->runMode = GetRunMode();
    copies->soundingGridFile = m_storage.GetSoundingFile(0);
    copies->mainGridKind = m_storage.GridKind(0);
    {
        // The worker measures the followed line on the session under the
        // document mutex; the copy is taken under it too.
        CDocumentLock lock(m_docMutex, false);
        if (lock.Owns())
            copies->sessionCopy = std::make_shared<CSession>(m_session);
    }
    copies->session = copies->sessionCopy.get();

    m_computationSetupOpen = true;
    const bool ok = m_tools->RunComputationSetup(*copies, shortcut ? page : 0, shortcut);
    m_computationSetupOpen = false;
    bool applied = false;
    if (ok)
        applied = ApplyComputationSetup(*copies);
    else if (copies->dredgeHeadPairs != m_operations.dredgeHeadPairs ||
             !(copies->importedDredgeHeadPairs == m_marine.ImportedDredgeHeadPairs()))
        KeepDredgeHeadEdits(copies->dredgeHeadPairs, copies->importedDredgeHeadPairs);
    m_tools->FillComputationCombo(m_computations);
    return applied;
}

void CControllerDoc::KeepDredgeHeadEdits(const std::vector<sDredgeHeadModel>& pairs,
                                         const Rux::Dredging::CDredgeHeadPairCollection& imported)
{
    CDocumentLock lock(m_docMutex);
    if (!lock)
        return;
    m_operations.dredgeHeadPairs = pairs;
    m_marine.ImportedDredgeHeadPairs() = imported;
}

bool CControllerDoc::ApplyComputationSetup(sComputationSetupCopies& copies)
{
    // Only what differs is taken over, and only the modules concerned are
    // asked to take the new settings.
    uint64_t bits = 0;
    std::set<int> kinds;
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return false;
        // The document's computations point into its node and observation
        // records: they are compared while those records still exist, and
        // after the records are replaced they are taken again from the
        // copies, which point into lists that live on.
        const bool computationsDiffer = m_computations.Compare(copies.computations) != 0;
        bool recordsReplaced = false;
        if (m_nodes.Compare(copies.nodes) != 0)
        {
            m_nodes.Assign(&copies.nodes);
            bits |= kRequestNodes;
            recordsReplaced = true;
        }
        if (m_observations.Compare(copies.observations) != 0)
        {
            // Renamed transponders carry their labels into the USBL records
            // of the header list, which the recording and the reports name
            // them by.
            RefreshUsblRecords(copies.observations, m_observations, m_header, copies.systems, 0, copies.objects);
            m_observations.Assign(&copies.observations);
            bits |= kRequestObservations;
            recordsReplaced = true;
        }
        if (m_systems.Compare(copies.systems) != 0)
        {
            m_systems.Assign(&copies.systems);
            bits |= kRequestSystems;
        }
        if (m_objects.Compare(copies.objects) != 0)
        {
            m_objects.Assign(&copies.objects);
            bits |= kRequestObjects;
            kinds.insert(kQualityObjects);
        }
        if (copies.dredgeHeadPairs != m_operations.dredgeHeadPairs)
        {
            m_operations.dredgeHeadPairs = copies.dredgeHeadPairs;
            const Rux::Dredging::CDredgeHeadPairCollection pairs = DredgeHeadPairs();
            pairs.WriteShapesToDatabase(m_header);
            pairs.WriteModelsToDatabase(m_header);
            bits |= kRequestEchosounders;
        }
        // The imported pairs only serve the dialog's choice of models: no module takes them.
        if (!(copies.importedDredgeHeadPairs == m_marine.ImportedDredgeHeadPairs()))
            m_marine.ImportedDredgeHeadPairs() = copies.importedDredgeHeadPairs;
        if (computationsDiffer)
        {
            m_computations.Copy(copies.computations);
            m_computationLists.m_positionFilters.Assign(&copies.positionFilters);
            bits |= kRequestComputations;
            kinds.insert(kQualityComputations);
        }
        else
        {
            if (recordsReplaced)
                m_computations.Copy(copies.computations);
            if (m_computationLists.m_positionFilters.Compare(copies.positionFilters) != 0)
            {
                m_computationLists.m_positionFilters.Assign(&copies.positionFilters);
                bits |= kRequestPositionFilters;
            }
        }
        // The computations work on the document's own lists, whatever changed.
        for (int i = 0; i < m_computations.GetCount(); ++i)
            m_computations.GetAt(i)->SetLists(&m_objects, &m_systems, &m_observations, &m_nodes,
                                              &m_computationLists.m_positionFilters, &m_computationLists.m_tides);
        m_computations.Relink(&m_nodes, &m_observations);
        if (m_esDtm.Compare(copies.esDtm) != 0)
        {
            m_esDtm.Assign(&copies.esDtm);
            if (m_settingsBlocks.Find(sEsDtmDefTraits::kBlockType) || m_esDtm.GetCount() > 0)
                m_settingsBlocks.Set(sEsDtmDefTraits::kBlockType, WriteEchosounderBlock(m_esDtm));
            bits |= kRequestEchosounders;
            kinds.insert(kQualityEchosounders);
        }
        if (SnippetsDiffer(m_snippetSettings, copies.snippets))
        {
            m_snippetSettings.Copy(copies.snippets);
            bits |= kRequestEchosounders;
        }
        if (m_computationLists.m_outputs.Differs(copies.outputs))
        {
            m_computationLists.m_outputs.Copy(copies.outputs);
            bits |= kRequestOutputs;
        }
        if (AdcpSettingsDiffer(m_computationLists.m_adcpSettings, copies.adcpSettings))
        {
            m_computationLists.m_adcpSettings = copies.adcpSettings;
            bits |= kRequestEchosounders;
        }
        if (!(m_computationLists.m_tides == copies.tides))
        {
            m_computationLists.m_tides = copies.tides;
            bits |= kRequestObjects;
            kinds.insert(kQualityComputations);
        }
        // Heights and observation filters travel with the computations.
        m_computationLists.m_heights.Assign(&copies.heights);
        m_computationLists.m_observationFilters.Assign(&copies.observationFilters);
        std::copy(std::begin(copies.options), std::end(copies.options), m_computationSetupOptions);
        m_computationLists.SyncPositionFilters();
        m_computationLists.RefreshOutputDefinitions();
        m_computationLists.RefreshNodeOutputMap();
        m_computationLists.ValidateTideStrategies();
        m_computationLists.Store();
        RecountActiveComputations();
        m_lines.UpdateSteeredNode();
        m_file.SetModified();
    }
    if (bits != 0)
        FinishSettingsApply(bits, kinds, false);
    return true;
}

void CControllerDoc::FinishSettingsApply(uint64_t bits, const std::set<int>& kinds, bool newProfile)
{
    if (m_autoSaveSettings && !m_file.IsReadOnly())
        SaveDatabase(m_databasePath);
    RequestWorker(bits);
    // A new profile applies from a fresh recording file.
    if (newProfile && m_recording && !m_paused)
    {
        m_split.splitRequested = true;
        CheckRecordingSplit();
    }
    for (int kind : kinds)
        m_tools->WriteQualityReportEntry(kind);
}

bool CControllerDoc::ApplyEchosounderSettings(const sEchosounderSettingsCopies& copies)
{
    if (!m_echosounderSettingsOpen)
        return false;
    uint64_t bits = 0;
    std::set<int> kinds;
    if (m_esDtm.Compare(copies.esDtm) != 0)
    {
        m_esDtm.Assign(&copies.esDtm);
        if (m_settingsBlocks.Find(sEsDtmDefTraits::kBlockType) || m_esDtm.GetCount() > 0)
            m_settingsBlocks.Set(sEsDtmDefTraits::kBlockType, WriteEchosounderBlock(m_esDtm));
        bits |= kRequestEchosounders;
        kinds.insert(kQualityEchosounders);
    }
    if (SnippetsDiffer(m_snippetSettings, copies.snippets))
    {
        m_snippetSettings.Copy(copies.snippets);
        bits |= kRequestEchosounders;
    }
    const bool newProfile = m_soundVelocity.profiles != copies.profiles;
    if (newProfile)
    {
        m_soundVelocity.profiles = copies.profiles;
        WriteProfileRecords();
        bits |= kRequestVelocityProfile;
        kinds.insert(kQualityVelocityProfile);
    }
    if (bits == 0)
        return false;
    m_file.SetModified();
    FinishSettingsApply(bits, kinds, newProfile);
    if (m_computationSetupOpen)
        m_tools->EchosounderSettingsApplied(m_esDtm, m_snippetSettings);
    return true;
}

void CControllerDoc::OnProjectSettingsChanged()
{
    CSurveyLineTransformation* transformation = m_session.GetLineTransformation();
    if (transformation == nullptr)
        return;
    const bool distance = transformation->HasDistanceReferenceChanged(true);
    const bool bearing = transformation->HasBearingReferenceChanged(true);
    if (!distance && !bearing)
        return;
    // The lines' chainage follows the new references, under the mutex the
    // worker reads the lines under.
    {
        CDocumentLock lock(m_docMutex);
        if (!lock)
            return;
        m_session.RefreshLineDatabases(false, true);
        m_sessionHistory.SetState(m_sessionHistory.GetState() & ~SessionHistory::CHistory::StateStatsCurrent);
    }
    RequestWorker(kRequestStorageNames);
}
} // namespace Rux::App
