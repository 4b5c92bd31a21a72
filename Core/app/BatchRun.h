#pragma once
// The batch list of a processing or batch run as the session commands play
// it: the application hands its list over after opening the first database,
// the replay definition of the session takes the list's fix range and time
// span, and each Play of a batch run opens the run's next database.
#include <string>

class CCtrlBatch;
class CSession;

namespace Rux::App
{
class CSessionRecording;
class CSessionCommands;
class CStorageChecks;

// What the batch run needs of the document to move on to a database.
class IBatchRunHost
{
public:
    virtual ~IBatchRunHost() = default;
    // Opens the database into the document with the application's template
    // run mode; true when it is now the document's.
    virtual bool OpenDatabase(const std::string& path) = 0;
    // The survey lines follow into the database just opened, which is then
    // replayed on the line it was recorded on.
    virtual void FollowLinesIntoDatabase() = 0;
    virtual void UpdateAllViews(int hint) = 0;
};

class CBatchRun
{
public:
    CBatchRun(IBatchRunHost& host, CSessionCommands& sessions, CSession& session, CStorageChecks& storage,
              CSessionRecording& recording)
        : m_host(host), m_sessions(sessions), m_session(session), m_storage(storage), m_recording(recording)
    {}
    CBatchRun(const CBatchRun&) = delete;
    CBatchRun& operator=(const CBatchRun&) = delete;

    // A batch run: the application starts it after opening its first
    // database (the session commands run and stop it).
    void Begin(CCtrlBatch* batch);
    // The application's batch list of a process or batch run (it stays the
    // application's): in a batch run its databases, in its order, become the
    // run's databases; the replay definition takes its fix range and time
    // span. Null clears the pointer only.
    void SetList(CCtrlBatch* batch);
    CCtrlBatch* List() const;
    // Moves the batch run on to its next database (the first play of the run
    // names the outputs of all first); false, with nothing opened, when the
    // names cannot be settled, no entry is left or the open fails. For the
    // first two `failure` (when given) says so; an open that fails leaves it
    // empty (the open told why).
    bool OpenNextDatabase(std::string* failure = nullptr);

private:
    IBatchRunHost& m_host;
    CSessionCommands& m_sessions;
    CSession& m_session;
    CStorageChecks& m_storage;
    CSessionRecording& m_recording;
};
} // namespace Rux::App
