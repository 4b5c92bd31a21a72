#pragma once
// The batch list of a processing or batch run as the session commands play
// it: the application hands its list over after opening the first database,
// and the replay definition of the session takes the list's fix range and
// time span.
class CCtrlBatch;
class CSession;

namespace Rux::App
{
class CSessionCommands;

class CBatchRun
{
public:
    CBatchRun(CSessionCommands& sessions, CSession& session) : m_sessions(sessions), m_session(session) {}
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

private:
    CSessionCommands& m_sessions;
    CSession& m_session;
};
} // namespace Rux::App
