#pragma once
// The survey lines the program steers by: the operator's line commands
// (reverse, next, previous, nearest), the ten line records the worker hands
// to the modules (0 the current line, 1 to 9 the additional main lines), the
// steered object and node with the position and heading the worker last
// found for it, the search for the line database of the current line, the
// survey statistics over the selected lines and the line-offset search of a
// route.
//
// The lines themselves are the session's; this part keeps what the program
// derives from them and changes the session only under the document mutex
// or through the session's own operations. The worker learns of a change
// through the storage-names request.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Core/app/DocumentBoxes.h"
#include "Core/app/DocumentPort.h"
#include "Core/app/DocumentTools.h"
#include "Core/app/SessionRegistrySettings.h"
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/worker/DocumentMutex.h"
#include "Core/worker/LineRecords.h"
#include "Core/worker/WorkerDocument.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"

namespace Rux::App
{
struct sSessionSetupRun;

// What the line commands need of the rest of the document.
class ILineCommandsHost
{
public:
    virtual ~ILineCommandsHost() = default;
    // The document's run mode (RunModeOnline ...).
    virtual int RunMode() const = 0;
    // The program around the document (views, history, quality log, dialogs).
    virtual IDocumentTools& Tools() = 0;
    // An event of the recording's history file, when the session keeps one.
    virtual void WriteRecordingHistory(int code, const std::string& text) = 0;
    // A new main line starts the recordings' counter again and the file
    // names follow it.
    virtual void SetRecordingCounter(unsigned counter) = 0;
    virtual void SettleRecordingFileNames() = 0;
    // The open survey database; empty without one.
    virtual std::string DatabasePath() const = 0;
    // A batch run picks its lines itself.
    virtual bool IsBatchRun() const = 0;
};

class CLineCommands
{
public:
    CLineCommands(ILineCommandsHost& host, IDocumentPort& port, CSession& session, SessionHistory::CHistory& history,
                  CDocumentMutex& mutex, CDocumentBoxes& boxes, const CObjDefList& objects, const CNodeDefList& nodes);
    CLineCommands(const CLineCommands&) = delete;
    CLineCommands& operator=(const CLineCommands&) = delete;

    // The operator's line commands; each returns whether it was done.
    bool ReverseLineHeading(bool ask);
    // Why the current line cannot be reversed now, and why the next or
    // previous line cannot be selected (a session without lines names the
    // line databases that could not be read); null or empty when they can. With `ask` the
    // commands show the operator the reason; a remote command is refused
    // with it. The caller holds the document mutex where the worker runs.
    const char* ReverseRefusal();
    std::string AdjacentLineRefusal() const;
    bool SelectNextLine(bool ask);
    bool SelectPreviousLine(bool ask);
    bool SelectNearestLine(double easting, double northing);
    // The next or previous selected line becomes the main line (not in a
    // batch run, nor in automatic next-line mode).
    bool PrepareNextLine(bool next);
    // Makes the line (added to the session when it is not there yet) the
    // only selected one, so that it is the main line.
    void AddAndSelectMainLine(const CSurveyLine& line);
    // Online, a new main line is followed from now: it turns to the vessel's
    // way and the recording's names count from 1 again. Nothing offline.
    void FollowNewMainLine();

    // The line records (0 the current line, 1 to 9 the additional main
    // lines). Record 0 can first refresh the session's current-route texts.
    void UpdateLineRecord(int index, bool refreshRouteTexts = false);
    void UpdateLineRecords();
    const sSteeredLine& LineRecord(int index) const { return m_lineRecords[index]; }
    // A record made elsewhere (a point that became the main line).
    void SetLineRecord(int index, const sSteeredLine& record) { m_lineRecords[index] = record; }
    double RouteOffsetDistance() const;

    // Finds the line database of the current line (moved to the project's
    // line folder, or converted from an old project file) and reports once
    // when it is missing; always true.
    bool LocateLineDatabase();
    // After a batch run opened its next database: the current line's
    // database is looked for again and the last selected line (when its file
    // is still there) is selected from it.
    void FollowLinesIntoDatabase();
    // The line a recording is made on goes into its database's header (record
    // 176, the line's name and record number; none without a current line),
    // and a replay makes that line the session's current one when the
    // session has it. Both take the document mutex.
    void RecordSailedLine(CHdrList& header);
    // Takes the sailed line's record out again.
    void ForgetSailedLine(CHdrList& header);
    bool SelectSailedLine(const CHdrList& header);
    // What the view says in place of the current line's name while a replay
    // could not follow the line its database was recorded on (the database
    // names none, or one the session does not have) and the operator has
    // not chosen another; empty otherwise. The caller holds the document
    // mutex.
    std::string UnfollowedReplayLineNote() const;
    // A replay makes its database's line current by turning the session's
    // order round to it; the planned order comes back before the session is
    // kept, unless the order was changed since. Takes the document mutex.
    void RestorePlannedOrder();
    // Line databases changed on disk (online, unless the check is off).
    void CheckLineDatabaseFiles();
    void UpdateLineHistoryStatistics();

    // The line-offset search settings (kept in the registry by the main
    // frame) and the reset dialog's last choices, for the program's run.
    const sLineOffsetSettings& LineOffsetSettings() const { return m_lineOffset; }
    void SetLineOffsetSettings(const sLineOffsetSettings& settings) { m_lineOffset = settings; }
    // The session setup's planning page after OK: the line-offset search.
    void TakeSessionSetup(const sSessionSetupRun& run);
    void OnResetLineOffset();
    static const sLineOffsetResetChoice& LineOffsetChoice() { return s_lineOffsetChoice; }

    // The steered object is the first object of the priority order (object
    // number 0 upwards, the order in which the worker looks for the vessel's
    // position), or the main vessel when no object has a number; the steered
    // node is that object's reference node. Both 0 when the object has no
    // reference node in the node list. Run at open and after the computation
    // setup, under the document mutex where the worker runs.
    void UpdateSteeredNode();
    // Both references 0: nothing is steered (a closed template).
    void ForgetSteeredNode()
    {
        m_steeredObject = 0;
        m_steeredNode = 0;
    }
    // Both steered references are set.
    bool HasSteeredNode() const { return m_steeredObject != 0 && m_steeredNode != 0; }
    int SteeredObject() const { return m_steeredObject; }
    int SteeredNode() const { return m_steeredNode; }
    sSteeredPosition SteeredPosition() const { return m_steeredPosition; }
    // The grid position the worker found for the steered node; the
    // geographic one stays as it was.
    void SetSteeredPosition(double easting, double northing)
    {
        m_steeredPosition.easting = easting;
        m_steeredPosition.northing = northing;
    }
    // The steered node's heading; none (-999.9) until a source gives one.
    double VesselHeading() const { return m_vesselHeading; }

    // The session's additional main lines and current-route texts, as the
    // worker's result readers change them.
    void SetAdditionalMainLine(int index, const CSession::sAddMainLine& line)
    {
        m_session.SetAdditionalMainLine(index, line);
    }
    void UpdateCurrentRouteInfo() { m_session.UpdateCurrentRouteInfo(); }

private:
    friend struct CControllerDocTestAccess;
    bool SelectAdjacentLine(bool forward, bool ask);
    void RestoreOrder(const std::vector<CSession::PRIORITY>& order);

    ILineCommandsHost& m_host;
    IDocumentPort& m_port;
    CSession& m_session;
    SessionHistory::CHistory& m_sessionHistory;
    CDocumentMutex& m_docMutex;
    CDocumentBoxes& m_boxes;
    const CObjDefList& m_objects;
    const CNodeDefList& m_nodes;

    static sLineOffsetResetChoice s_lineOffsetChoice;
    sSteeredLine m_lineRecords[10] = {};
    double m_vesselHeading = -999.9;
    int m_steeredObject = 0;
    int m_steeredNode = 0;
    sSteeredPosition m_steeredPosition;
    bool m_routeOffsetOn = false;
    double m_routeOffsetDistance = 0.0;
    bool m_lineDatabaseMissing = false;
    // "DoNotAutoCheckSessionFileChange": line databases changed on disk are
    // not taken in by themselves.
    bool m_doNotAutoCheckSessionFileChange = false;
    // The line file of the last selected line and that line's record number
    // in it; a batch database's line is selected from it again.
    std::string m_lastLineFile;
    int m_lastLineRecord = 0;
    sLineOffsetSettings m_lineOffset;
    // The session's order before and after the replay made its line current.
    std::vector<CSession::PRIORITY> m_plannedOrder, m_replayOrder;
    // The line that was current when the replay could not follow its
    // database's line (file and record), and what the database named.
    std::string m_unfollowedFile;
    int32_t m_unfollowedRecord = 0;
    bool m_unfollowed = false;
    std::string m_recordedLineName;
};
} // namespace Rux::App
