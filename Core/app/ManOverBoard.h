#pragma once
// Man over board: one key freezes the time (the latest pulse-per-second) and
// the steered node's position, notes it in the daily log and offers the
// operator the four actions: stop recording, print a one-page report, append
// the position to "MOB.txt" in the log-file folder and make it the main line
// (a point of the line-planning geometry file), so that the vessel can steer
// back to it. The frozen time and position stay for the report.
#include <cstdint>
#include <memory>
#include <string>

#include "Core/worker/DocumentMutex.h"
#include "libraries/core/ProjectFolders.h"
#include "libraries/core/RUXTime.h"
#include "libraries/ipc/ModuleResultRecords.h"

class CAutoSurvey;
class CSurveyLine;

namespace Rux::App
{
class IDocumentTools;
struct sSteeredLine;

// What man over board needs of the rest of the program.
class IManOverBoardHost
{
public:
    virtual ~IManOverBoardHost() = default;
    // The steered node's latest position record, copied under the document
    // mutex the worker writes it under and completed in both coordinate kinds;
    // false (the position untouched) when the mutex was refused.
    virtual bool TakeSteeredPosition(Results::sPositionResult& position) = 0;
    // The dialog, the daily log and the views.
    virtual IDocumentTools& Tools() = 0;
    virtual bool IsRecording() const = 0;
    virtual void StopRecording() = 0;
    // The session's automatic survey settings and their save; the worker is
    // asked for the session settings when they or the main line changed.
    virtual CAutoSurvey& AutoSurvey() = 0;
    virtual void SaveAutoSurvey() = 0;
    virtual void RequestSessionSettings() = 0;
    // The one-page report on the program's print view; false without one.
    virtual bool PrintReport() = 0;
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
    virtual CSurveyLine* CurrentLine() = 0;
    // The current line's record the worker hands to the modules (written
    // under the document mutex), and the point line made the main line: it
    // joins the session selected and, online, is followed from now.
    virtual void SetMainLineRecord(const sSteeredLine& record) = 0;
    virtual void SelectMainLine(const CSurveyLine& line) = 0;
    // The session history, written while the session keeps one.
    virtual bool IsHistoryActive() const = 0;
    virtual void WriteHistoryEvent(int code, const std::string& text) = 0;
};

class CManOverBoard
{
public:
    CManOverBoard(IManOverBoardHost& host, CDocumentMutex& mutex) : m_host(host), m_docMutex(mutex) {}
    CManOverBoard(const CManOverBoard&) = delete;
    CManOverBoard& operator=(const CManOverBoard&) = delete;

    // Freezes the time and position, logs the event and runs the dialog's
    // actions on OK. True for OK.
    // `sent`: the time a remote command asked for it (UTC); null marks now.
    bool Run(bool ask, const SYSTEMTIME* sent = nullptr);
    // Appends the frozen position to "MOB.txt" in the log-file folder. A
    // report that cannot be written (the name is not a regular file, the disk
    // is full) is told as not written and kept: it goes in ahead of the next
    // report that can be written.
    bool WriteText();
    // The reports kept because they could not be written, oldest first.
    const std::string& UnwrittenReports() const { return m_unwritten; }
    // Stores the frozen position as a point of the line-planning geometry
    // file and makes it the main line.
    bool SaveToYLM();
    const CRUXTime& Time() const { return m_time; }
    const Results::sPositionResult& Position() const { return m_position; }

private:
    IManOverBoardHost& m_host;
    CDocumentMutex& m_docMutex;
    CRUXTime m_time;
    Results::sPositionResult m_position = Results::sPositionResult::Default();
    std::string m_unwritten;
};
} // namespace Rux::App
