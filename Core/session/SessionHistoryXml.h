#pragma once
// CSessionHistoryXml: the session line history with its XML file in the
// project's export folder. The document appends each finished pass to the
// file at once (one LINE element per pass, merged by key when read) and saves
// the whole history after edits. Element and attribute names, nesting and
// number formats make up the file format.
//
// The file is the project's only account of the passes surveyed: one there
// that cannot be read (cut short by a power loss, damaged) is never written
// over; Save and AppendLineEntry refuse it and leave it as it is.
#include <memory>
#include <utility>
#include <vector>

#include "Core/session/History.h"
#include "libraries/util/QMarkup.h"

class CProjectSettings;

class CSessionHistoryXml : public SessionHistory::CHistory, public CQMarkup
{
public:
    // With no project settings given, the history keeps its own (with its
    // change watcher running), so that folder and number format follow the
    // current project.
    explicit CSessionHistoryXml(CProjectSettings* settings = nullptr);
    ~CSessionHistoryXml() override;
    CSessionHistoryXml(const CSessionHistoryXml&) = delete;
    // Copies the history part only; each object keeps its document and names.
    CSessionHistoryXml& operator=(const CSessionHistoryXml& other);
    CSessionHistoryXml& operator=(const SessionHistory::CHistory& other);

    bool Load(const CString& fileName = CString());
    // False, and the file kept, when the file there cannot be read
    // (IsUnreadable), or when it could not be written.
    bool Save(const CString& fileName = CString());
    bool AppendLineEntry(const CSurveyLine* line, const SessionHistory::CMetaData& record);
    // Several passes in one write (all or none of them reach the file).
    using sPass = std::pair<SessionHistory::CLine, SessionHistory::CMetaData>;
    bool AppendLineEntries(const std::vector<sPass>& passes);
    // Whether the history holds the pass: the same line, action, sequence,
    // start and end (times as the file keeps them, fixes) and storage.
    static bool HoldsPass(const SessionHistory::CHistory& history, const sPass& pass);
    // The same for a line known by its identity only (a pass kept from an
    // earlier run).
    bool AppendLineEntry(const SessionHistory::CLine& line, const SessionHistory::CMetaData& record);
    // Whether a file is at the path that holds bytes Load cannot read; a
    // missing or empty file is not.
    static bool IsUnreadable(const CString& path);
    bool Rebuild();
    CString GetDefaultFileName() const;

    CString VesselName;
    const CString& GetProjectName() const { return m_projectName; }

private:
    void Parse();
    void ReadSettings();
    void ReadLine(SessionHistory::CLineHistory& working);
    void ReadEvent(SessionHistory::CMetaData& record, const SessionHistory::CLineHistory& working);
    void ReadEventEnd(SessionHistory::CLineEvent& event);
    void ReadFiles(SessionHistory::CMetaData& record);
    void WriteHeader();
    void WriteSession();
    // Writes one LINE element with its passes at the current position.
    static void WriteLine(CQMarkup& markup, const SessionHistory::CLineHistory& history, const CString& projectFormat);
    CString ProjectNumberFormat() const;
    // Writes the document to the path unless the file there cannot be read.
    bool SaveUnlessUnreadable(const CString& path);

    std::unique_ptr<CProjectSettings> m_ownSettings;
    CProjectSettings* m_settings = nullptr;
    CString m_projectName;
    CString m_operatorName;
    CString m_releaseVersion;
};
