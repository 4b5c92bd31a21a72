/*
 * Keeps the line history in an XML project file, the object being both the markup document and the
 * history it describes. Load checks a file, takes over its text and lets Parse fill the history in
 * one recursive walk. Save goes the other way and rebuilds the whole document from the history,
 * while AppendLineEntries splices new passes into the existing text where it can. Both end in
 * SaveUnlessUnreadable, which refuses to replace a file that cannot be parsed. The element order
 * written here is the order Parse depends on.
 */
#include "Core/session/SessionHistoryXml.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <system_error>

#include "Core/session/ProjectSettings.h"
#include "libraries/core/QLog.h"
#include "libraries/core/VersionInfo.h"
#include "libraries/util/DateTimeText.h"

using namespace SessionHistory;

namespace
{
// Trailing separators go first, or the last component would come out empty: "/data/Area1/" gives
// "Area1". A path without separators is returned whole.
CString LastComponent(const CString& folder)
{
    std::string path = folder.str();
    while (!path.empty() && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    const size_t slash = path.find_last_of("/\\");
    return CString((slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
}

// A missing attribute and an empty one count alike as absent. The Read helpers below then leave
// their target untouched, so a default or an earlier value stays in force.
bool Present(const CMarkup& markup, const char* name, CString& value)
{
    value = markup.GetAttrib(name);
    return !value.IsEmpty();
}

// Text that is present but not a number is read by atoi as 0, and "12x" as 12; only an absent
// value keeps the target.
void ReadInt(const CMarkup& m, const char* name, int32_t& target)
{
    CString v;
    if (Present(m, name, v))
        target = std::atoi(v.GetString());
}

void ReadDouble(const CMarkup& m, const char* name, double& target)
{
    CString v;
    if (Present(m, name, v))
        target = std::atof(v.GetString());
}

void ReadText(const CMarkup& m, const char* name, CString& target)
{
    CString v;
    if (Present(m, name, v))
        target = v;
}

void ReadTime(const CMarkup& m, const char* name, SYSTEMTIME& target)
{
    CString v;
    SYSTEMTIME t{};
    if (!Present(m, name, v) || !ParseIso8601(v.str(), t, nullptr))
        return;
    // The text carries no day of the week; the record does, so that a pass
    // read from the file equals the one that was written. The all-zero time
    // (no time) stays all zero.
    if (t.wYear == 0 || t.wMonth < 1 || t.wMonth > 12 || t.wDay < 1)
    {
        target = t;
        return;
    }
    // tm counts years from 1900 and months from 0: 15 March 2024 becomes 124, 2, 15 and yields
    // weekday 5, a Friday. timegm and gmtime_r both work in UTC, so the machine's time zone cannot
    // shift the day.
    std::tm tm{};
    tm.tm_year = t.wYear - 1900;
    tm.tm_mon = t.wMonth - 1;
    tm.tm_mday = t.wDay;
    const time_t day = timegm(&tm);
    std::tm out{};
    if (day != static_cast<time_t>(-1) && gmtime_r(&day, &out))
        t.wDayOfWeek = static_cast<WORD>(out.tm_wday);
    target = t;
}

// The one text form of a time here: WriteEventElement stores it and HoldsPass compares by it.
CString TimeText(const SYSTEMTIME& t)
{
    return CString(FormatIso8601(t, 0, 0).c_str());
}

void WriteEventElement(CQMarkup& markup, const char* name, const CLineEvent& e, const CString& projectFormat)
{
    markup.AddElem(name);
    markup.SetAttrib("Time", TimeText(e.Time).GetString());
    markup.SetAttribInt("Fix", e.Fix);
    // Only a pair of zeros counts as no grid position; with Easting 0 and Northing 5 both are
    // written.
    if (e.Easting != 0.0 || e.Northing != 0.0)
    {
        markup.SetAttribDouble("Easting", e.Easting);
        markup.SetAttribDouble("Northing", e.Northing);
    }
    // The geographic position likewise, whenever either of its values is
    // set: a pass on the equator or the zero meridian, or one whose file gave
    // it without a grid position, would lose it on the next save.
    if (e.Latitude != 0.0 || e.Longitude != 0.0)
    {
        // Degrees need more decimals than a project format may give: with two decimals 51.123456
        // would shrink to 51.12. The project format is put back afterwards, or MP and Across would
        // also come out with nine decimals.
        markup.m_strNumberFormat = "%.9lf";
        markup.SetAttribDouble("Latitude", e.Latitude);
        markup.SetAttribDouble("Longitude", e.Longitude);
        markup.m_strNumberFormat = projectFormat;
    }
    // The line position of a pass is kept even where the grid position is not
    // known (the reader takes each attribute on its own): leaving it out would
    // lose it on the next save.
    if (e.Easting != 0.0 || e.Northing != 0.0 || e.MP != 0.0 || e.Across != 0.0)
    {
        markup.SetAttribDouble("MP", e.MP);
        markup.SetAttribDouble("Across", e.Across);
    }
}
} // namespace

// Settings passed in are not owned and must outlive this object, since the file name and number
// format are fetched from them later. Given null, it loads and owns a set itself; this must come
// first because the lines after it read m_settings.
CSessionHistoryXml::CSessionHistoryXml(CProjectSettings* settings) : m_settings(settings)
{
    if (!m_settings)
    {
        m_ownSettings = std::make_unique<CProjectSettings>(true);
        m_ownSettings->LoadProjectFile();
        m_settings = m_ownSettings.get();
    }
    m_projectName = LastComponent(m_settings->GetProjectFolder());
    m_operatorName = m_settings->GetUser();
    CFileVersion version;
    m_releaseVersion = version.GetProductVersion();
    InitDocument();
    m_strNumberFormat = ProjectNumberFormat();
}

CSessionHistoryXml::~CSessionHistoryXml()
{
    InitDocument();
    CHistory::Clear();
}

// Only the history is copied. The document text, file name and project details stay this object's
// own, so the text shows the former history until Rebuild runs.
CSessionHistoryXml& CSessionHistoryXml::operator=(const CSessionHistoryXml& other)
{
    CHistory::operator=(other);
    return *this;
}

CSessionHistoryXml& CSessionHistoryXml::operator=(const CHistory& other)
{
    CHistory::operator=(other);
    return *this;
}

CString CSessionHistoryXml::ProjectNumberFormat() const
{
    return m_settings->GetNumberFormat();
}

// For a project folder ending in Area1 the name is Session.History.Area1.xml, placed in the export
// folder.
CString CSessionHistoryXml::GetDefaultFileName() const
{
    CString name;
    name.Format("%s/Session.History.%s.xml", m_settings->GetFolder(kProjectFolderExportVrx, false).GetString(),
                m_projectName.GetString());
    return name;
}

bool CSessionHistoryXml::Load(const CString& fileName)
{
    const CString path = fileName.IsEmpty() ? GetDefaultFileName() : fileName;
    // The file is tried in a separate document first, so a missing or malformed one leaves the
    // present document, file name and history as they were.
    CQMarkup document;
    if (!document.LoadFile(path.GetString()) || !document.IsWellFormed())
        return false;
    SetDoc(document.GetDocText());
    m_strFileName = path;
    Parse();
    return true;
}

// Replaces the history with what the document holds. The flags record which elements have been
// met, not which are still open: leaving an element clears nothing, only the next SESSION, LINE or
// EVENT does.
void CSessionHistoryXml::Parse()
{
    CHistory::Clear();
    bool inSession = false, inSettings = false, linePending = false;
    bool event = false, start = false, end = false, files = false;
    CLineHistory working;
    CMetaData record;

    // Visits elements in document order: each one is handled before its children, then its next
    // sibling follows. The document position is shared by all levels, so every IntoElem needs its
    // OutOfElem.
    std::function<void()> walk = [&]() {
        while (FindElem())
        {
            const CString name = GetTagName();
            if (name == "SESSION")
            {
                inSession = true;
                inSettings = linePending = event = start = end = files = false;
            }
            else if (name == "LINE")
            {
                linePending = inSession;
                event = start = end = files = false;
            }
            else if (name == "EVENT")
            {
                event = inSession;
                start = end = files = false;
            }
            else if (name == "START")
                start = event;
            else if (name == "END")
                end = event;
            else if (name == "FILES")
                files = event;
            else if (name == "SETTINGS")
                inSettings = true;

            if (inSession)
            {
                bool read = true;
                // The latest part is tested first because earlier flags stay set: at END, start is
                // still true, and testing start first would read the end of the pass into
                // record.Start.
                if (files)
                    ReadFiles(record);
                else if (end)
                    ReadEventEnd(record.End);
                else if (start)
                    ReadEventEnd(record.Start);
                else if (event)
                    ReadEvent(record, working);
                else
                {
                    read = false;
                    if (linePending)
                        ReadLine(working);
                }
                // A pass is complete at FILES. For EVENT, START, END, FILES the first three only
                // fill the record, and the fourth adds it once. An EVENT in the older form has
                // neither START nor FILES, so it is not added again here.
                if (read && event && start && files)
                    AddLineEntry(working.GetLine(), record);
            }
            else if (inSettings)
                ReadSettings();

            IntoElem();
            walk();
            OutOfElem();
        }
    };
    ResetPos();
    // The first element is entered whatever its name, and its own attributes are not read.
    if (FindElem())
    {
        IntoElem();
        walk();
    }
    // ReadSettings raises StateChanged; a history just read from its document must not count as
    // changed.
    SetState(GetState() & ~StateChanged);
}

// Runs for SETTINGS and again for the STATS and COLORS elements inside it. Each call starts from
// the current values and changes only the attributes it finds, so the calls add up instead of
// resetting one another.
void CSessionHistoryXml::ReadSettings()
{
    CStats stats = GetStats();
    CString v;
    if (Present(*this, "SpeedMode", v))
    {
        const int mode = std::atoi(v.GetString());
        // Only modes 0 and 1 are accepted; a value such as 3 falls back to 0.
        stats.SpeedMode = (mode == 0 || mode == 1) ? mode : 0;
    }
    ReadDouble(*this, "Speed", stats.Values[CStats::SetSpeed]);
    SetStats(stats);
    CColors colors = GetColors();
    const char* names[] = {"Planned", "Surveyed", "Replayed", "Replanned"};
    for (int i = 0; i < 4; ++i)
        if (Present(*this, names[i], v))
            colors.Colors[i] = std::clamp(std::atoi(v.GetString()), -1, 23);
    SetColors(colors);
    SetState((GetState() | StateChanged) & ~StateStatsCurrent);
}

void CSessionHistoryXml::ReadLine(CLineHistory& working)
{
    working.Entries.clear();
    CLine line = working.GetLine();
    ReadText(*this, "Name", line.Name);
    ReadInt(*this, "Rec", line.Record);
    ReadText(*this, "File", line.File);
    ReadInt(*this, "Type", line.Type);
    ReadInt(*this, "Color", line.Colour);
    working.SetLine(line);
}

void CSessionHistoryXml::ReadEvent(CMetaData& record, const CLineHistory& working)
{
    // The same record serves every pass, so it is cleared here, or an attribute missing from this
    // EVENT would keep the previous pass's value.
    record.Clear();
    ReadInt(*this, "Action", record.Action);
    ReadInt(*this, "Sequence", record.Sequence);
    ReadText(*this, "User", record.User);
    ReadText(*this, "Comment", record.Comment);
    CString v;
    // StartTime marks the older form, and the pass is added at once because no FILES element will
    // complete it. WriteLine does not write this attribute, so newer passes wait for Parse.
    if (Present(*this, "StartTime", v))
    {
        // The older attribute form carries the whole pass on EVENT.
        ReadTime(*this, "StartTime", record.Start.Time);
        ReadTime(*this, "EndTime", record.End.Time);
        ReadInt(*this, "StartFix", record.Start.Fix);
        ReadInt(*this, "EndFix", record.End.Fix);
        ReadText(*this, "TemplateDb", record.TemplateDb);
        ReadText(*this, "StorageDb", record.StorageDb);
        ReadText(*this, "DtmFile", record.DtmFile);
        ReadText(*this, "SoundingGrid", record.SoundingGrid);
        AddLineEntry(working.GetLine(), record);
    }
}

void CSessionHistoryXml::ReadEventEnd(CLineEvent& e)
{
    ReadTime(*this, "Time", e.Time);
    ReadInt(*this, "Fix", e.Fix);
    ReadDouble(*this, "Easting", e.Easting);
    ReadDouble(*this, "Northing", e.Northing);
    ReadDouble(*this, "Latitude", e.Latitude);
    ReadDouble(*this, "Longitude", e.Longitude);
    ReadDouble(*this, "MP", e.MP);
    ReadDouble(*this, "Across", e.Across);
}

void CSessionHistoryXml::ReadFiles(CMetaData& record)
{
    ReadText(*this, "Template", record.TemplateDb);
    ReadText(*this, "Storage", record.StorageDb);
    ReadText(*this, "Dtm", record.DtmFile);
    ReadText(*this, "Grid", record.SoundingGrid);
    // WriteLine puts the comment on EVENT; one found here as well replaces it, unless it is empty.
    ReadText(*this, "Comment", record.Comment);
}

// Writes at the current position of whichever document is given, the full one or a scratch piece,
// and returns to the same level, so calls can follow one another.
void CSessionHistoryXml::WriteLine(CQMarkup& markup, const CLineHistory& history, const CString& projectFormat)
{
    const CLine line = history.GetLine();
    markup.AddElem("LINE");
    markup.SetAttrib("Name", line.Name.GetString());
    markup.SetAttribInt("Rec", line.Record);
    markup.SetAttrib("File", line.File.GetString());
    markup.SetAttribInt("Type", line.Type);
    markup.SetAttribInt("Color", line.Colour);
    markup.IntoElem();
    for (const CMetaData& e : history.Entries)
    {
        markup.AddElem("EVENT");
        markup.SetAttribInt("Action", e.Action);
        markup.SetAttribInt("Sequence", e.Sequence);
        // Derived from the two times for people reading the file; the reader ignores it.
        markup.SetAttrib("Duration", FormatTimeSpan(e.Start.Time, e.End.Time, 0).c_str());
        markup.SetAttrib("User", e.User.GetString());
        if (!e.Comment.IsEmpty())
            markup.SetAttrib("Comment", e.Comment.GetString());
        markup.IntoElem();
        WriteEventElement(markup, "START", e.Start, projectFormat);
        WriteEventElement(markup, "END", e.End, projectFormat);
        // FILES must come last: Parse adds the pass on meeting it, so an END written after it
        // would be read too late.
        markup.AddElem("FILES");
        markup.SetAttrib("Template", e.TemplateDb.GetString());
        markup.SetAttrib("Storage", e.StorageDb.GetString());
        markup.SetAttrib("Dtm", e.DtmFile.GetString());
        markup.SetAttrib("Grid", e.SoundingGrid.GetString());
        markup.OutOfElem();
    }
    markup.OutOfElem();
}

// Adds only the elements it does not find and leaves the position inside HISTORY, where
// WriteSession carries on.
void CSessionHistoryXml::WriteHeader()
{
    ResetPos();
    if (!FindElem("root"))
        AddElem("root");
    IntoElem();
    if (!FindElem("PROJECT"))
    {
        AddElem("PROJECT");
        SetAttrib("Name", m_projectName.GetString());
        SetAttrib("Vessel", VesselName.GetString());
        SetAttrib("Operator", m_operatorName.GetString());
        SetAttrib("DORVuVersion", m_releaseVersion.GetString());
    }
    if (!FindElem("SETTINGS"))
    {
        const CStats stats = GetStats();
        const CColors colors = GetColors();
        AddElem("SETTINGS");
        IntoElem();
        AddElem("STATS");
        SetAttribInt("SpeedMode", stats.SpeedMode);
        m_strNumberFormat = "%.6lf";
        SetAttribDouble("Speed", stats.Values[CStats::SetSpeed]);
        m_strNumberFormat = "%.2lf";
        AddElem("COLORS");
        // The index order must match the names array in ReadSettings, or colours would change
        // places on the next load.
        SetAttribInt("Planned", colors.Colors[0]);
        SetAttribInt("Surveyed", colors.Colors[1]);
        SetAttribInt("Replayed", colors.Colors[2]);
        SetAttribInt("Replanned", colors.Colors[3]);
        OutOfElem();
    }
    if (!FindElem("HISTORY"))
        AddElem("HISTORY");
    IntoElem();
}

void CSessionHistoryXml::WriteSession()
{
    if (!FindElem("SESSION"))
        AddElem("SESSION");
    IntoElem();
    const CString projectFormat = ProjectNumberFormat();
    for (const auto& [key, history] : GetEntries())
        WriteLine(*this, *history, projectFormat);
    OutOfElem();
}

bool CSessionHistoryXml::Rebuild()
{
    // Emptying the document first makes every FindElem in the two writers fail, so all elements
    // are written afresh from the history.
    InitDocument();
    WriteHeader();
    WriteSession();
    return true;
}

bool CSessionHistoryXml::IsUnreadable(const CString& path)
{
    std::error_code ec;
    const auto status = std::filesystem::status(path.GetString(), ec);
    // Only a file's contents can be unreadable: anything else in its place
    // (a folder) is told as a file that cannot be written.
    if (!std::filesystem::is_regular_file(status))
        return false;
    // An empty file has no contents to lose and may be overwritten. If the size cannot be told,
    // the probe below decides.
    if (std::filesystem::file_size(path.GetString(), ec) == 0 && !ec)
        return false;
    // A separate document is used, as loading into this one would destroy the text about to be
    // saved.
    CQMarkup probe;
    return !probe.LoadFile(path.GetString()) || !probe.IsWellFormed();
}

// A file that exists but cannot be parsed may still hold passes that could be recovered by hand,
// so it is left alone. A missing file passes the check and is created.
bool CSessionHistoryXml::SaveUnlessUnreadable(const CString& path)
{
    if (IsUnreadable(path))
    {
        QLog::LogEx(0, QLog::Error,
                    "The session history file %s cannot be read: it is kept as it is, and the history is not "
                    "written over it",
                    path.GetString());
        return false;
    }
    return SaveFile(path.GetString());
}

bool CSessionHistoryXml::Save(const CString& fileName)
{
    const CString path = fileName.IsEmpty() ? GetDefaultFileName() : fileName;
    // Rebuilding comes before the check, so the document in memory is up to date even when the
    // write is refused.
    Rebuild();
    return SaveUnlessUnreadable(path);
}

bool CSessionHistoryXml::AppendLineEntry(const CSurveyLine* line, const CMetaData& record)
{
    return AppendLineEntries({sPass(CLine(line), record)});
}

bool CSessionHistoryXml::AppendLineEntry(const CLine& line, const CMetaData& record)
{
    return AppendLineEntries({sPass(line, record)});
}

// Adds the passes to the history first, so they are held in memory even if the file cannot be
// written. An empty list adds nothing but still saves.
bool CSessionHistoryXml::AppendLineEntries(const std::vector<sPass>& passes)
{
    for (const sPass& pass : passes)
        AddLineEntry(pass.first, pass.second);
    const std::string closing = "</SESSION>";
    const std::string text = GetDocText();
    const size_t at = text.find(closing);
    // Without a closing tag to insert before, or a file name, the document is rebuilt from the
    // history, which already holds the new passes.
    if (at == std::string::npos || m_strFileName.IsEmpty())
        return Save(CString());

    const CString projectFormat = ProjectNumberFormat();
    std::string lineText;
    // Each pass gets a LINE element of its own, even if the document already has one for that
    // line. Parse hands every pass to AddLineEntry together with its line, as the loop above does.
    for (const sPass& pass : passes)
    {
        CLineHistory single;
        single.SetLine(pass.first);
        single.Entries.push_back(pass.second);
        single.UpdateFlags();
        CQMarkup piece;
        piece.InitDocument();
        piece.m_strNumberFormat = projectFormat;
        WriteLine(piece, single, projectFormat);
        // A fresh document starts with kHeader; cutting off that many characters leaves the bare
        // LINE element. Kept in, the header would land in the middle of the document and break it.
        lineText += piece.GetDocText().substr(std::string(kHeader).size());
    }
    const CString file = m_strFileName;
    // The new elements go just before the closing tag: "A</SESSION>B" becomes "A", the new lines,
    // then "</SESSION>B". The rest of the text stays as it was.
    SetDoc(text.substr(0, at) + lineText + text.substr(at));
    return SaveUnlessUnreadable(file);
}

// Finds the line by its key, then looks for an entry with the same action, sequence, fixes, times
// and storage database. User, comment and positions are not compared, so a pass whose comment was
// edited still counts as held.
bool CSessionHistoryXml::HoldsPass(const CHistory& history, const sPass& pass)
{
    CLineHistory held;
    if (!history.GetLineHistory(pass.first.GetKey(), held))
        return false;
    const CMetaData& p = pass.second;
    return std::any_of(held.Entries.begin(), held.Entries.end(), [&p](const CMetaData& e) {
        return e.Action == p.Action && e.Sequence == p.Sequence && e.Start.Fix == p.Start.Fix &&
               e.End.Fix == p.End.Fix && TimeText(e.Start.Time) == TimeText(p.Start.Time) &&
               TimeText(e.End.Time) == TimeText(p.End.Time) && e.StorageDb == p.StorageDb;
    });
}
