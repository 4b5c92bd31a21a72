#pragma once
// The computation setup: the dialog edits copies of the template's lists, and
// OK takes back only what differs, under the document mutex, asking only the
// modules concerned to take the new settings; a cancelled setup still keeps
// the dialog's dredge-head pairs. The height check tells the operator about
// objects of a computation whose height is undefined or defined twice, which
// the computation cannot solve well, and the recommendation opens the setup
// on the first computation without one.
//
// The template's lists and the parts the setup reads and writes are the
// document's, held by reference; the settings other parts of the document
// keep (echosounders, snippets, dredge heads) and what follows an applied
// change come through IComputationSetupHost.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Core/app/ComputationSet.h"
#include "Core/app/DocumentTools.h"
#include "Core/worker/WorkerRequest.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/marine/DredgeHeadPair.h"

class CSession;

namespace Rux::App
{
class CDatabaseFile;
class CDocumentMutex;
class CLineCommands;
class CMarineSettings;
class CStorageChecks;

// Whether two snippet settings lists differ, setting by setting.
bool SnippetSettingsDiffer(const CSnippetSettingsArray& a, const CSnippetSettingsArray& b);

// The state and parts the setup reads and writes.
struct sComputationSetupParts
{
    CDocumentMutex& mutex;
    // The worker measures the followed line on it under the mutex.
    const CSession& session;
    CHdrList& header;
    CDbSettingsBlocks& settingsBlocks;
    CComputationSet& computationSet;
    CDatabaseFile& file;
    const CStorageChecks& storage;
    CMarineSettings& marine;
    CLineCommands& lines;
};

class IComputationSetupHost
{
public:
    virtual ~IComputationSetupHost() = default;
    virtual IDocumentTools& Tools() = 0;
    virtual int RunMode() const = 0;
    // The approximate position the registry keeps, and the one the setup
    // took back.
    virtual sApproximatePosition ApproximatePosition() const = 0;
    virtual void SetApproximatePosition(const sApproximatePosition& position) = 0;
    virtual CEsDtmDefList& EchosounderDefinitions() = 0;
    virtual CSnippetSettingsArray& SnippetSettings() = 0;
    // The session's dredge-head pairs, and them as one collection as the
    // header list and the multibeam module take them.
    virtual std::vector<sDredgeHeadModel>& DredgeHeadModels() = 0;
    virtual Rux::Dredging::CDredgeHeadPairCollection DredgeHeadPairs() const = 0;
    // After the mutex is released: the worker is asked for the bits and a
    // quality entry is written per changed kind (the save first, when set to).
    virtual void SettingsApplied(WorkerRequest bits, const std::set<int>& kinds) = 0;
};

class CComputationSetup
{
public:
    CComputationSetup(IComputationSetupHost& host, const sComputationSetLists& lists,
                      const sComputationSetupParts& parts);
    CComputationSetup(const CComputationSetup&) = delete;
    CComputationSetup& operator=(const CComputationSetup&) = delete;

    static const char* const kHeightRecommendationCaption;

    // Runs the dialog on copies (page: the page a shortcut opens on); true
    // when OK took them back.
    bool ExecuteComputationSetup(int page, bool shortcut);
    // Takes back what differs from the copies; false when the mutex was not had.
    bool ApplyComputationSetup(sComputationSetupCopies& copies);
    // The height check of one computation: flags 0x10 missing height, 0x20
    // conflicting heights; the messages joined by blank lines. False (and
    // nothing found) without the lists.
    static bool CheckComputationHeights(const CAdjustDef& computation, const CHdrList* header,
                                        const CObjDefList* objects, const CObsDefList* observations,
                                        const CNodeDefList* nodes, std::string& text, uint32_t& flags);
    // Opens the setup on the first runnable computation (the priority one
    // only, when asked) that lacks a height, after telling the operator;
    // false when there is none.
    bool RecommendComputationHeights(bool priorityOnly);
    // The position a new computation setup starts from (configuration).
    void GetDefaultApproximatePosition(sApproxPositionRecord& record) const;
    bool IsComputationSetupOpen() const { return m_open; }

private:
    friend struct CControllerDocTestAccess;
    // A cancelled setup keeps the dialog's dredge-head pairs.
    void KeepDredgeHeadEdits(const std::vector<sDredgeHeadModel>& pairs,
                             const Rux::Dredging::CDredgeHeadPairCollection& imported);

    IComputationSetupHost& m_host;
    sComputationSetLists m_lists;
    sComputationSetupParts m_parts;
    bool m_open = false;
    // The dialog's options, kept from one run to the next.
    int m_options[5] = {};
    double m_defaultApproximateLatitude = 0.0;
    double m_defaultApproximateLongitude = 0.0;
};
} // namespace Rux::App
