#pragma once
// The steps of opening a survey database that bring in what the template
// holds beside its definition lists, and put it back at a save: the
// computation settings block (the computations, the fix and output
// definitions, the objects' storage record), the fix definition's check, the
// anchors, the monitored observations, the dredge heads, the observation
// filters, the heights and the GPS-UTC leap seconds; with them the session
// history file and the transfer folders a session takes, and the display set
// kept at the end of the run.
//
// The lists are the document's: the steps read and change them through the
// references they are given, and keep only what no one else uses (the
// storage record and whether the computation block was read whole, which
// decides whether a save may recompose it).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/ComputationLists.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DisplaySets.h"
#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentOpenState.h"
#include "Core/app/EchosounderSettings.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/DbComputationBlock.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"
#include "libraries/marine/DredgeHeadPair.h"

namespace Rux::App
{
// What the open steps need of the rest of the document.
class IDocumentOpenStepsHost
{
public:
    virtual ~IDocumentOpenStepsHost() = default;
    // Puts the lists that hang off the computations and the snippet
    // settings back into their blocks (with the computation block).
    virtual void StoreComputationLists() = 0;
    virtual void StoreSnippetSettings() = 0;
    // Whether this open built the computations itself (then none of them
    // uses an observation left out of the run).
    virtual bool ComputationsAutoBuilt() const = 0;
    // A module crashed in this run: its display set is not kept.
    virtual bool CrashedProcess() const = 0;
    // The recording's automatic transfer is on.
    virtual bool BackupEnabled() const = 0;
    // The age a new observation filter allows a prediction (seconds).
    virtual double MaximumFilterPredictionTime() const = 0;
    // The template's observations this run left out (their systems' drivers
    // are not run here): what the template stores for them is kept.
    virtual bool HasDroppedObservations() const = 0;
    virtual bool ObservationDroppedForRun(int observationId) const = 0;
    // Whether a serial port opens on this machine (the fix definition's
    // check).
    virtual bool PortOpens(int port) const = 0;
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
};

// The document's lists the steps work on.
struct sOpenStepsLists
{
    CHdrList& header;
    CSysDefList& systems;
    CObjDefList& objects;
    CNodeDefList& nodes;
    CObsDefList& observations;
    CAdjDefList& computations;
    CDbSettingsBlocks& settingsBlocks;
    CComputationLists& computationLists;
    // The monitored observations' records (the shared monitor settings).
    MonitorMap& monitors;
    CAnchorDefList& anchorDefinitions;
    Rux::Anchor::AnchorHandlingResults& anchorResults;
    std::vector<sDredgeHeadModel>& dredgeHeadPairs;
};

class CDocumentOpenSteps
{
public:
    CDocumentOpenSteps(IDocumentOpenStepsHost& host, sOpenStepsLists lists, CSession& session,
                       SessionHistory::CHistory& history, const CDatabaseFile& file,
                       const sEchosounderResult& echosounders, CDisplaySets& displays, const CDocumentBoxes& boxes,
                       IDocumentOpenServices* const& openServices);
    CDocumentOpenSteps(const CDocumentOpenSteps&) = delete;
    CDocumentOpenSteps& operator=(const CDocumentOpenSteps&) = delete;

    // Reads the computation settings block into the computations, the fix
    // and output definitions and the storage record; false when the template
    // has none or it did not read whole (it is then kept as stored).
    bool ReadComputationBlock();
    // Puts the computations, fix and output definitions back into the
    // computation settings block, the observation filters, the heights and
    // the snippet settings into theirs.
    void ComposeSettingsBlocks();
    void CheckFixDefinition();
    // The fix definition gets its defaults when it cannot be used on this
    // machine (IsValidFixDef); true when it was reset.
    bool ResetUnusableFixDefinition();
    // The frame's check of its start-up settings: as above, and when asked
    // (online) the operator is told that the defaults are used.
    void CheckStartupFixDefinition(bool report);
    void LoadAnchors();
    void BuildMonitorMap();
    void BuildDredgeHeadPairs();
    // The pairs of the open database as one collection, as the header list
    // and the multibeam module take them.
    Rux::Dredging::CDredgeHeadPairCollection DredgeHeadPairs() const;
    void SyncObservationFilters();
    void SyncHeights();
    // The stored height definitions: the current block, else the newest
    // older layout the template has.
    void ReadHeightDefinitions();
    // Online: offers the leap-second table's GPS-UTC offset when the
    // database's correction is smaller; true when it was taken.
    bool CheckLeapSeconds();
    // At the end of the run the current display set goes to the project's
    // display-settings folder, unless a module crashed.
    void SaveDisplaySetAtExit();
    // Replaces the session history by its default file, when the project has
    // one that can be read.
    void LoadSessionHistoryFile();
    // With the automatic transfer on, every transfer kind chosen needs a
    // folder that exists; the operator is told when one does not.
    void CheckTransferFolders();

    // The leap-second table the check asks (tests give their own; none: no
    // check).
    std::function<bool(double&, SYSTEMTIME&)>& LeapSecondLookup() { return m_leapSecondLookup; }

private:
    IDocumentOpenStepsHost& m_host;
    sOpenStepsLists m_lists;
    CSession& m_session;
    SessionHistory::CHistory& m_history;
    const CDatabaseFile& m_file;
    const sEchosounderResult& m_echosounders;
    CDisplaySets& m_displays;
    const CDocumentBoxes& m_boxes;
    IDocumentOpenServices* const& m_openServices;

    sDbStorageRecord m_storageRecord{};
    std::function<bool(double&, SYSTEMTIME&)> m_leapSecondLookup = LookupLeapSecondsNow;
    bool m_computationBlockWhole = true; // false: kept as read, never recomposed
};
} // namespace Rux::App
