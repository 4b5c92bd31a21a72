#pragma once
// The quality-management reports of the survey's notable moments: a pass of
// the current line in the session's line history, then, by the project's
// report kind, the daily maintenance-check and acquisition files or the
// report of the recording's DTM file; and the daily log of session events.
//
// The entries run on the user-interface thread (the worker's are posted
// there through WriteQualityReportEntry), so the records kept between a
// start entry and its end entry are never touched by two threads. The part
// reads the template's lists and what the worker last reported; the rest of
// the document it reaches through IQualityReportsHost.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/QualityEntries.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/ProjectFolders.h"

class CHdrList;
class CHisList;
class CSysDefList;
class CObjDefList;
class CObsDefList;
class CNodeDefList;
class CAdjDefList;
class CEsDtmDefList;
class CSession;
class CBatchEntry;
class CCtrlBatch;
struct VrxSvpSummary;
namespace Rux::Svp
{
class CVelocityProfile;
}

namespace Rux::App
{
class CComputationLists;
class CDocumentMutex;
class CStorageChecks;
struct sWorkerRequestData;
struct sWorkerResults;

// The template's lists the reports describe.
struct sQualityReportLists
{
    const CHdrList& header;
    const CHisList& history;
    const CSysDefList& systems;
    const CObjDefList& objects;
    const CObsDefList& observations;
    const CNodeDefList& nodes;
    const CAdjDefList& computations;
    const CComputationLists& computationLists;
};

// The files of the running recording the entries name.
struct sQualityRecordingFiles
{
    std::string database;   // the open survey database (the template)
    std::string storage;    // the recording's storage database
    std::string dtm;        // the DTM file, named only with a DTM type
    int dtmStorageType = 0; // 0 none
    int prefixSequence = 0; // the session's naming sequence
};

// What the reports need of the rest of the document.
class IQualityReportsHost
{
public:
    virtual ~IQualityReportsHost() = default;
    // The folders the reports are named in; only a project's settings have
    // report folders (without a project nothing is written).
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
    // Asks the program for the entry of a kind on the user-interface thread.
    virtual void PostQualityEntry(int kind) = 0;
    // The run: its mode and whether a recording or replay is under way.
    virtual int RunMode() const = 0;
    virtual bool RecordingOrReplaying() const = 0;
    // The session (its current line takes the surveyed flag) and the line
    // history the passes go to.
    virtual CSession& Session() = 0;
    virtual SessionHistory::CHistory& SessionHistory() = 0;
    // The steered node's latest position.
    virtual sSteeredPosition SteeredPosition() const = 0;
    virtual sQualityRecordingFiles RecordingFiles() const = 0;
    // A processing run's batch list and the entry being replayed (null
    // outside a batch list).
    virtual const CCtrlBatch* BatchList() const = 0;
    virtual const CBatchEntry* CurrentBatchEntry() const = 0;
    // The datum the geodesy sections describe (an sDatumTrafoDef; null: none).
    virtual const void* GeodeticParameters() const = 0;
    // The echosounders: the multibeam module variant (0 none), their
    // definitions and the selected velocity profile (null: none).
    virtual int MultibeamVariant() const = 0;
    virtual const CEsDtmDefList& EchosounderDefinitions() const = 0;
    virtual const Svp::CVelocityProfile* SelectedProfile() const = 0;
    // Puts a profile's position into the project's grid.
    virtual void ConvertProfilePosition(Svp::CVelocityProfile& profile) const = 0;
};

// Tells the operator that the session history file at the path could not be
// written (nothing for an empty path); shown without the document mutex held.
void TellSessionHistoryNotWritten(const std::string& path);

class CQualityReports
{
public:
    CQualityReports(IQualityReportsHost& host, CDocumentMutex& mutex, const sQualityReportLists& lists,
                    const sWorkerRequestData& requests, const sWorkerResults& results, const CStorageChecks& storage);
    ~CQualityReports();
    CQualityReports(const CQualityReports&) = delete;
    CQualityReports& operator=(const CQualityReports&) = delete;

    // Asks the program for the entry of a kind; the program writes it on the
    // user-interface thread with QualityReportEntryNow (any thread may ask).
    void WriteQualityReportEntry(int entry);
    // The entry of a kind (the line history, then the acquisition day files
    // or the per-DTM-file report by the project's report kind), under the
    // document mutex.
    void QualityReportEntryNow(int kind);
    // The line history's entry of a kind; the session history file that
    // could not be written, empty when it was or there was nothing to write.
    std::string WriteLineHistoryEntry(int kind);
    // Whether a pass was started and has not ended yet.
    bool PassOpen() const;
    // Writes the passes the session history file could not take before (at
    // the close); what still cannot be written is named in the log.
    void WriteWaitingPasses();
    // A new position was published: a replay pass whose start had none of
    // its own takes this one (under the document mutex).
    void CompleteReplayPassStart();
    void WriteAcquisitionReportEntry(int kind);
    void WriteCalibrationReportEntry(int kind);
    // The daily session log: the event now or at its own time.
    void LogDailyQualityEventNow(int kind);
    void LogDailyQualityEvent(int kind, const SYSTEMTIME& utc);
    // The events the daily log has not taken yet, oldest first.
    std::vector<int32_t> PendingDailyEvents() const;
    // Whether passes go to the session's line history (the frame's
    // post-processing flags may turn it off).
    void SetLineHistoryKept(bool kept) { m_lineHistoryOff = !kept; }
    // The records kept between entries (null before the first entry).
    const sQualityReportState* State() const { return m_state.get(); }

private:
    friend struct CControllerDocTestAccess;
    // The kept records, made on first use.
    sQualityReportState& State();
    // A profile's summary for the reports (the statistics of every column
    // when full, else of the sound velocity only).
    void FillProfileSummary(const Svp::CVelocityProfile& profile, VrxSvpSummary& summary, bool full) const;
    // The pass event's position, KP and offset on the line at the steered
    // node (KP and offset 0 without a position).
    void FillLineEvent(SessionHistory::CLineEvent& event, CSurveyLine& line) const;
    // Appends the waiting passes and the new one (null: none) to the
    // session history file in one write; those it cannot take wait for the
    // next. The file not written, or empty.
    std::string WriteHistoryPasses(const SessionHistory::CLine* line, const SessionHistory::CMetaData* record);
    // Header record 2, "Project Name"; empty without one.
    CString ProjectNameFromHeader() const;

    IQualityReportsHost& m_host;
    CDocumentMutex& m_mutex;
    sQualityReportLists m_lists;
    const sWorkerRequestData& m_requests;
    const sWorkerResults& m_results;
    const CStorageChecks& m_storage;
    std::unique_ptr<sQualityReportState> m_state;
    bool m_lineHistoryOff = false;
};
} // namespace Rux::App
