#pragma once
// The computation set: the template's computations as this program runs them.
// At open the stored list is read from the computation settings block; a
// template without computations gets one default computation per (object,
// satellite or position navigation system) pair, so that a new survey has a
// position solution without setup. Either way the computations are then
// linked to the template's lists and the lists that hang off them are brought
// in line. While the program runs, the part counts the computations the run
// mode lets run: the worker sizes its results by the count and the status
// view shows it.
//
// The computations and the template's lists stay the document's and are held
// by reference; the registry's rules, the datum front end and the reading of
// the computation settings block come through IComputationSetHost.
#include <atomic>

#include "Core/app/ComputationLists.h"
#include "Core/app/DocumentSubsystems.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

class CAdjustDef;

namespace Rux::App
{
// The template's lists the computations live in and refer to.
struct sComputationSetLists
{
    CAdjDefList& computations;
    CObjDefList& objects;
    CSysDefList& systems;
    CObsDefList& observations;
    CNodeDefList& nodes;
    CComputationLists& lists;
};

// The registry settings the computations follow.
struct sComputationRules
{
    // The worst status a computation may have and still run: online and in
    // a slow replay, and in a full-speed replay.
    unsigned statusLimitOnlineSlowReplay = 1;
    unsigned statusLimitFullSpeedReplay = 0;
    bool fullSpeedReplay = false; // the session replays at full speed
    // A new computation shares the first one's reference point; else it
    // starts from the approximate position.
    bool syncApproximatePosition = true;
    sApproximatePosition approximatePosition;
    // The first object's tide and pressure-to-depth settings go to all.
    bool syncTideSettings = true;
    bool syncPressureToDepthSettings = true;
};

class IComputationSetHost
{
public:
    virtual ~IComputationSetHost() = default;
    virtual int RunMode() const = 0;
    virtual sComputationRules Rules() const = 0;
    // The registry's draft sensor count is cut to most.
    virtual void LimitDraftSensorCount(int most) = 0;
    // The datum front end: the approximate position as a reference point
    // (false: no transformation, the point stays as created).
    virtual bool ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3]) = 0;
    // Reads the computation settings block into the computations (with the
    // fix and output definitions kept beside them); a short block gives the
    // computations that were whole.
    virtual bool ReadComputationBlock() = 0;
    // The template has changed and is to be saved.
    virtual void SetModified() = 0;
};

class CComputationSet
{
public:
    CComputationSet(IComputationSetHost& host, const sComputationSetLists& lists);
    CComputationSet(const CComputationSet&) = delete;
    CComputationSet& operator=(const CComputationSet&) = delete;

    // The stored computations, linked to the template's lists; their count.
    int ReadComputationList();
    // Links the stored computations to all the lists, or builds the default
    // ones when there are none (ComputationsAutoBuilt), then repairs what
    // refers to them; the count of computations.
    int RebuildComputations();
    // Adds a computation to the end of the list, which owns it from now on.
    void AddComputation(CAdjustDef* computation);
    // The computations were built at this open rather than read.
    bool ComputationsAutoBuilt() const { return m_autoBuilt; }
    // A closed template built none.
    void ForgetAutoBuilt() { m_autoBuilt = false; }

    // The computations the run mode lets run (none without a run mode),
    // counted again; the count is kept for the readers below.
    int RecountActiveComputations();
    // The kept count, counted again while it is 0 (the worker's view).
    int GetActiveComputationCount();
    // The kept count as last counted (any thread).
    int ActiveComputations() const { return m_activeComputations.load(); }
    bool IsComputationActive(const CAdjustDef& computation) const;

private:
    bool AddDefaultComputation(const sObjDef& object, const sSysDef& system);
    // A rigid body's heading, pitch-and-roll and heave slots: unset ones
    // become "none", and the observations on its nodes become candidates.
    void AddObjectSourceCandidates(sObjDef& object);
    unsigned ComputationStatusLimit() const;

    IComputationSetHost& m_host;
    CAdjDefList& m_computations;
    CObjDefList& m_objects;
    CSysDefList& m_systems;
    CObsDefList& m_observations;
    CNodeDefList& m_nodes;
    CComputationLists& m_lists;
    bool m_autoBuilt = false;
    // Written by the user interface's recount and the worker's, read by the
    // status view without the document mutex.
    std::atomic<int> m_activeComputations{0};
};
} // namespace Rux::App
