#pragma once
// The document's seams to the parts of the program that its computation,
// storage and line commands call but that live elsewhere: the computation
// setup dialog and the main frame's computation combo, the tide strategy
// validation, the dynamic-surface configuration of processed-data files, the
// next-line preparation, the views, the history file and the daily quality
// log. The defaults change no settings: a dialog that is not there is
// cancelled, a surface configuration that cannot be read is reported so, and
// notices go nowhere. The application installs the real ones.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/DocumentOpenState.h"
#include "Core/app/SessionRegistrySettings.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/EsDtmDefList.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/HeightDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "libraries/database/SysDefList.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/AdcpSettings.h"
#include "libraries/ipc/ModuleResultRecords.h"
#include "libraries/ipc/TideSettingsContainer.h"

class CAutoSurvey;
class CHdrList;
class CSession;

namespace Rux::App
{
struct sSessionSetupRun;

// The approximate position record a computation setup starts from.
#pragma pack(push, 4)
struct sApproxPositionRecord
{
    double latitude;
    double longitude;
    uint32_t format;
    uint32_t reserved;
    double height;
    double values[4];
};
#pragma pack(pop)
static_assert(sizeof(sApproxPositionRecord) == 64);

// What the computation setup dialog edits: copies of the document's lists.
struct sComputationSetupCopies
{
    const CHdrList* header = nullptr;
    CAdjDefList computations;
    CObjDefList objects;
    CSysDefList systems;
    CObsDefList observations;
    CNodeDefList nodes;
    CHeightDefList heights;
    CFiltDefList positionFilters;
    CObsFiltDefList observationFilters;
    CEsDtmDefList esDtm;
    CSnippetSettingsArray snippets;
    COutputDefList outputs;
    Rux::Tides::CTideSettingsContainer tides;
    // Dredge-head edits are kept even when the rest of the setup is cancelled:
    // the pairs of the open database, and those imported from others.
    std::vector<sDredgeHeadModel> dredgeHeadPairs;
    Rux::Dredging::CDredgeHeadPairCollection importedDredgeHeadPairs;
    // The ADCP module settings by observation id.
    Rux::Adcp::AdcpSettingsMap adcpSettings;
    sApproxPositionRecord approximatePosition{};
    int options[5] = {};
    int runMode = 0;
    std::string soundingGridFile;
    int mainGridKind = 0;
    // A copy of the document's session for the pages that read its lines (the
    // snap options): the worker reads the document's own while the dialog runs.
    std::shared_ptr<CSession> sessionCopy;
    CSession* session = nullptr;
};

// The reset dialog's choices beside the line-offset search settings.
struct sLineOffsetResetChoice
{
    int resetSwitch = 1;
    int restartAt = 0; // 0 every section, 1 approaching the start, 2 the end has been passed
};
struct sLineOffsetResetDialog
{
    sLineOffsetSettings settings;
    sLineOffsetResetChoice choice;
};

// What the man-over-board dialog shows and what the operator chose there.
struct sManOverBoardDialog
{
    // The frozen position record of the steered node and its time.
    Results::sPositionResult position = Results::sPositionResult::Default();
    CRUXTime time;
    bool recording = false;
    bool canSetMainLine = true;
    // The four actions, as the operator left them on OK.
    bool abortRecording = false;
    bool setAsMainLine = false;
    bool saveToFile = false;
    bool print = false;
};

class IDocumentTools
{
public:
    virtual ~IDocumentTools() = default;

    // The computation setup dialog on the copies; true for OK. Without a
    // dialog nothing is edited.
    virtual bool RunComputationSetup(sComputationSetupCopies& /*copies*/, int /*page*/, bool /*shortcut*/)
    {
        return false;
    }
    // The main frame's computation combo: show one name and disable it, or
    // refill it from the computations and enable it.
    virtual void SelectComputationText(const std::string& /*name*/) {}
    // The echosounder settings were applied while the computation setup is
    // open: its copies take the document's new lists.
    virtual void EchosounderSettingsApplied(const CEsDtmDefList& /*esDtm*/, const CSnippetSettingsArray& /*snippets*/)
    {}
    virtual void FillComputationCombo(const CAdjDefList& /*computations*/) {}

    // The line-offset reset dialog on a copy of the settings; true for OK.
    // Without a dialog nothing changes.
    virtual bool RunResetLineOffset(sLineOffsetResetDialog& /*dialog*/) { return false; }
    // The session setup dialog on the run's copies; true for OK. Without a
    // dialog the run is cancelled and nothing changes.
    virtual bool RunSessionSetup(sSessionSetupRun& /*run*/) { return false; }
    // The open echosounder settings window takes the main grid's new file
    // and kind after a session setup changed them.
    virtual void EchosounderGridChanged(const std::string& /*grid0*/, int /*mainGridKind*/) {}
    // The Reset menu's choices on copies of the lists; true for OK. The
    // computations' map gets every listed computation (1 reset, 0 not), the
    // objects' and systems' lists the chosen ids in list order (the systems'
    // list starts with the ids chosen before).
    virtual bool RunResetComputations(const CAdjDefList& /*computations*/, std::map<int, int>& /*reset*/)
    {
        return false;
    }
    virtual bool RunResetPositionFilters(const CObjDefList& /*objects*/, std::vector<int>& /*reset*/) { return false; }
    virtual bool RunResetSystemIo(const CSysDefList& /*systems*/, std::vector<int>& /*reset*/) { return false; }
    // The automatic survey's area rules and their activation ("StartRecording")
    // on copies; true for OK.
    virtual bool RunAutoSurveyArea(CAutoSurvey& /*autoSurvey*/, int& /*startRecording*/) { return false; }
    // Closes the main window without the exit question.
    virtual void CloseMainWindow() {}
    // All views get the update hint.
    virtual void UpdateAllViews(int /*hint*/) {}
    // Told of a line command's history event (the document writes the
    // history file itself).
    virtual void WriteHistoryEvent(int /*code*/, const std::string& /*text*/, const std::string& /*lineName*/) {}
    // A quality-management report entry of a kind (the line-history entry
    // and the acquisition or calibration report of the project).
    virtual void WriteQualityReportEntry(int /*kind*/) {}
    // A daily quality-log entry of a kind at a UTC time.
    virtual void AddQualityLogEntry(int /*kind*/, const SYSTEMTIME& /*utc*/) {}
    // The man-over-board dialog; true for OK with the choices filled in.
    // Without a dialog nothing is chosen.
    virtual bool RunManOverBoard(sManOverBoardDialog& /*dialog*/) { return false; }
    // The settings printout's section chooser on the names and their
    // selection flags (1 selected); true for OK with the flags changed.
    virtual bool ChoosePrintSections(const std::vector<std::string>& /*names*/, std::vector<int32_t>& /*selected*/)
    {
        return false;
    }
};

IDocumentTools& DefaultDocumentTools();
} // namespace Rux::App
