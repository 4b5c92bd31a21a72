// Main lines of the session (the current line and up to nine further lines,
// optionally shifted sideways as wing lines) and the waypoint file that a
// waypoint output driver reads.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/win32/AtomicFile.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/TMSurveyLines.h"
#include "Core/session/Session.h"
#include "libraries/core/Numeric.h"
#include "libraries/util/PlaneGeometry.h"

namespace
{
// The parallel of a line at a signed offset (positive to the right of the
// running direction), made by the line-database engine in a scratch project:
// lines offset with bisector joins, arcs about their own centres. The line
// keeps its identity; only its sections move.
bool MakeParallel(const CSurveyLine& line, double offset, CSurveyLine& parallel)
{
    // The scratch project exists only for this call; the unique_ptr releases it on every return
    // path.
    const std::unique_ptr<CTMProjectFile> project = CTMProjectFile::NewInMemory(TRUE);
    if (!project || project->m_nStatus != 0 || !project->m_bAttribDefs)
        return false;
    // Set numbers are positive, so zero or less means that the record was not written.
    const int set = WriteSurveyLineRecord(line, *project);
    if (set <= 0)
        return false;
    const int copy = project->OffsetSet(set, offset, "", -1, -1);
    CSurveyLine shifted;
    if (copy <= 0 || !ReadSurveyLineRecord(*project, copy, shifted))
        return false;
    std::vector<sSectionRecord> records;
    for (const CSection& s : shifted.GetSections())
    {
        sSectionRecord r;
        s.GetRecord(r);
        // One coordinate that isn't finite rejects the whole parallel. The output is assigned only
        // after this loop, so until then the caller's object is unchanged.
        if (!std::isfinite(r.startEasting) || !std::isfinite(r.endEasting) || !std::isfinite(r.startNorthing) ||
            !std::isfinite(r.endNorthing))
            return false;
        records.push_back(r);
    }
    // Copying the line first brings over its identity; then just the sections are replaced by the
    // shifted ones.
    parallel = line;
    parallel.SetSections(&records);
    return parallel.GetSectionCount() > 0;
}

// Builds a string of any length in two passes: the first measures, the second writes. The
// attribute lets the compiler check the arguments against the format.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and leaves args for the
    // writing pass.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    // The size passed includes the terminating null, which falls on the string's own terminator:
    // "PRO=a\n" measures 6 and is written with a limit of 7. A formatting error gives an empty
    // string.
    if (n > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    va_end(args);
    return text;
}
} // namespace

// An index out of range yields the last entry rather than an error, whereas SetAdditionalMainLine
// ignores such an index.
CSession::sAddMainLine CSession::GetAdditionalMainLine(int index) const
{
    if (index < 0 || index >= kMainLines)
        index = kMainLines - 1;
    return MainLines[static_cast<size_t>(index)];
}

// Stores the record only. Its type and geometry follow at the next UpdateCurrentRouteInfo, which
// also rebuilds entry 0 from the current line and so overwrites anything set there.
void CSession::SetAdditionalMainLine(int index, const sAddMainLine& record)
{
    if (index >= 0 && index < kMainLines)
        MainLines[static_cast<size_t>(index)] = record;
}

// Null for an index out of range and for an entry without sections, such as one whose line was not
// found at the last update.
const CSurveyLine* CSession::GetMainLineGeometry(int index) const
{
    if (index < 0 || index >= kMainLines)
        return nullptr;
    const CSurveyLine& line = MainLineGeometry[static_cast<size_t>(index)];
    return line.GetSectionCount() > 0 ? &line : nullptr;
}

// Entry 0 is the current line and isn't counted, nor is an entry whose line has left the session.
int CSession::CountAdditionalMainLines() const
{
    int count = 0;
    for (int i = 1; i < kMainLines; ++i)
    {
        const sAddMainLine& r = MainLines[static_cast<size_t>(i)];
        if (r.Record != 0 && FindLine(CString(GetName(r.File).c_str()), r.Record))
            ++count;
    }
    return count;
}

// Brings the main lines into step with the session: entry 0 is rebuilt from the current line, and
// the others are looked up again by file and record, with their geometry derived anew. Run it
// after changes to lines or entries, or MainLineGeometry keeps the earlier shape.
void CSession::UpdateCurrentRouteInfo()
{
    sAddMainLine current{};
    if (const CSurveyLine* line = GetCurrentLine())
    {
        current.Type = line->GetLineType();
        current.Record = line->GetRecordNumber();
        SetName(current.File, line->GetFileName());
    }
    const char* label = current.Type == 0 ? "Current Point" : current.Type == 1 ? "Current Line" : "Current Route";
    // The record was zeroed above and the copy stops one byte short, so the label stays
    // terminated.
    std::strncpy(current.Label, label, sizeof current.Label - 1);
    MainLines[0] = current;

    // Cleared first, then set again by any entry below that calls for it.
    OptionFlags &= ~OptionObservationOffset;
    for (int i = 1; i < kMainLines; ++i)
    {
        sAddMainLine& entry = MainLines[static_cast<size_t>(i)];
        const CSurveyLine* line = FindLine(CString(GetName(entry.File).c_str()), entry.Record);
        if (line)
            entry.Type = line->GetLineType();
        else
        {
            // With the reference cleared, the entry no longer names a line and isn't counted by
            // CountAdditionalMainLines.
            entry.Record = 0;
            std::memset(entry.File, 0, sizeof entry.File);
        }
        CSurveyLine& geometry = MainLineGeometry[static_cast<size_t>(i)];
        // Emptied first so that an entry without a line keeps no sections from its former one.
        geometry = CSurveyLine();
        if (line)
            geometry = *line;
        // Points and entries without an offset source are taken unshifted.
        const double offset = (entry.Type != 0 && entry.OffsetSource != 0) ? entry.Offset : 0.0;
        // An offset beyond the limit is ignored, not cut back: with a limit of 100, -80 gives a
        // parallel 80 to the left, but -150 leaves the line where it is. The unshifted line also
        // stands when MakeParallel fails.
        if (line && offset != 0.0 && std::fabs(offset) <= MaxWingLineOffset)
        {
            CSurveyLine parallel;
            if (MakeParallel(*line, offset, parallel))
                geometry = parallel;
        }
        // Only a source above zero raises the option; a negative one still shifts the line.
        if (entry.Type != 0 && entry.OffsetSource > 0)
            OptionFlags |= OptionObservationOffset;
    }
}

// Prefers the first additional main line with its offset applied, and falls back to the current
// line if that one is empty or a point. Returns null when there is neither. The pointer refers to
// the session's own data, not a copy.
CSurveyLine* CSession::MarkFirstMainLineForSearch()
{
    CSurveyLine* line = &MainLineGeometry[1];
    if (line->GetSectionCount() == 0 || line->GetLineType() == CSurveyLine::Point)
        line = GetCurrentLine();
    if (line)
        line->SetFlag(CSurveyLine::FlagSearchAll, true);
    return line;
}

// Checks that the selected single lines run alternately to and fro. The result is an id for
// GetOrderWarningText, or 0 when there is nothing to report.
int CSession::CheckSelectedLineOrder() const
{
    if (Selections.empty())
        return 0;
    bool others = false;
    bool inconsistent = false;
    int singles = 0;
    double own = 0.0, opposite = 0.0;
    for (const PRIORITY& entry : Selections)
    {
        const CSurveyLine* line = GetLine(entry.Index);
        if (!line)
            continue;
        // Points, routes and empty lines are left out of the alternation, so a point between two
        // single lines doesn't upset the count.
        if (line->GetLineType() != CSurveyLine::SingleLine || line->GetSectionCount() == 0)
        {
            others = true;
            continue;
        }
        const CSection* s = line->GetSection(0);
        const double bearing = GetArcBearing(s->GetStartEasting(), s->GetStartNorthing(), s->GetEndEasting(),
                                             s->GetEndNorthing(), 0.0, true);
        ++singles;
        if (singles == 1)
        {
            // The first single line sets both references; later lines are held against these, not
            // against their predecessor. Bearings of 90, 271.5 and 93 are therefore inconsistent,
            // as the third is 3 degrees off the first.
            own = bearing;
            opposite = GetArcBearing(s->GetEndEasting(), s->GetEndNorthing(), s->GetStartEasting(),
                                     s->GetStartNorthing(), 0.0, true);
            continue;
        }
        // The count starts at 1, so even lines should run opposite to the first. After 90, 271 and
        // 89, a fourth line at 90 is compared with 270 and differs by 180.
        const double reference = singles % 2 == 0 ? opposite : own;
        const double d = NormalizeAngle360(bearing - reference);
        // The difference lies around a full circle, so one degree less appears as 359 and passes.
        // In this negated form, a d that is not a number counts as inconsistent.
        if (!(d <= 2.0 || d >= 358.0))
            inconsistent = true;
    }
    if (inconsistent && !others)
        return kOrderWarningSinglesOnly;
    if (inconsistent)
        return kOrderWarningWithOthers;
    if (others)
        return kOrderNoticeOthers;
    return 0;
}

CString CSession::GetOrderWarningText(int id)
{
    switch (id)
    {
    case kOrderWarningSinglesOnly:
        return "Inconsistency in the order of the line bearings\n(Each next line should have opposite direction to "
               "the previous one)\n\nDo you want to continue sending the selected list? ";
    case kOrderWarningWithOthers:
        return "Inconsistency in the order of the line bearings\n(Each next line should have opposite direction to "
               "the previous one)\n\nFurther notice that coordinates from selected points or routes will not be "
               "send. Only single lines are supported\n\nDo you want to continue sending the selected list?\n";
    case kOrderNoticeOthers:
        return "Notice that coordinates from selected points or routes will not be send. Only single lines are "
               "supported\n\nDo you want to continue sending the selected list?\n";
    // Also the text for 0, when CheckSelectedLineOrder found nothing to report.
    default: return "Select OK to send coordinates of all single lines to your waypoint output driver";
    }
}

// Needs both a selection and a current line, whose file name opens the list. Returns false without
// writing if either is absent.
bool CSession::ExportSelectedLines(const CString& path) const
{
    const CSurveyLine* current = GetCurrentLine();
    if (Selections.empty() || !current)
        return false;
    std::string text = Format("Version=%d\n\n", Version);
    text += "; Column1:\tLineType ('P'=Point, 'L'=Single Line, 'R'=Route)\n";
    text += "; Column2:\tRecord Number (zero for route sections)\n";
    text += "; Column3..6:\tStart/End Coordinate (E1, N1, E2, N2) (n/a for points)\n";
    text += "; Column7..8:\tStart/End MP for Lines, Start/End KP for Routes, (n/a for points)\n";
    text += "; Column9:\tLinename (n/a for route sections)\n";
    text += "; Column10:\t'r'=Reversed\n";
    text += "; Records are preceeded with their linedatabase filename\n\n";
    std::string running = current->GetFileName();
    text += Format("PRO=%s\n", running.c_str());
    for (const PRIORITY& entry : Selections)
    {
        const CSurveyLine* line = GetLine(entry.Index);
        if (!line)
            continue;
        // A new PRO line is written only when the file changes from one entry to the next. Entries
        // from files a, b, b, a, with the current line in a, give PRO lines for a, b and a.
        if (CString(line->GetFileName().c_str()).CompareNoCase(running.c_str()) != 0)
        {
            running = line->GetFileName();
            text += Format("\nPRO=%s\n", running.c_str());
        }
        const char* reversed = line->HasFlag(CSurveyLine::FlagReversed) ? "r" : "";
        const auto& sections = line->GetSections();
        switch (line->GetLineType())
        {
        case CSurveyLine::Point:
            if (!sections.empty())
                text +=
                    Format("P, %3d, %.2lf, %.2lf, , , , , , %s\n", line->GetRecordNumber(),
                           sections[0].GetStartEasting(), sections[0].GetStartNorthing(), line->GetLineName().c_str());
            break;
        case CSurveyLine::SingleLine:
            // A line without sections has no coordinates to give and is left out.
            if (!sections.empty())
            {
                const CSection& s = sections[0];
                text += Format("L, %3d, %.2lf, %.2lf, %.2lf, %.2lf, %.2lf, %.2lf, %s, %s\n", line->GetRecordNumber(),
                               s.GetStartEasting(), s.GetStartNorthing(), s.GetEndEasting(), s.GetEndNorthing(),
                               s.GetStartKP(), s.GetEndKP(), line->GetLineName().c_str(), reversed);
            }
            break;
        case CSurveyLine::Route:
            for (size_t i = 0; i < sections.size(); ++i)
            {
                const CSection& s = sections[i];
                // The first section alone carries the record number and name, so a route with
                // record 7 and three sections gets 7, 0, 0. KPs are divided by 1000 here, unlike
                // for single lines: 12345.6 is written as 12.346.
                text += Format("R, %3d, %.2lf, %.2lf, %.2lf, %.2lf, %.3lf, %.3lf, %s, %s\n",
                               i == 0 ? line->GetRecordNumber() : 0, s.GetStartEasting(), s.GetStartNorthing(),
                               s.GetEndEasting(), s.GetEndNorthing(), s.GetStartKP() / 1000.0, s.GetEndKP() / 1000.0,
                               i == 0 ? line->GetLineName().c_str() : "", reversed);
            }
            break;
        default: break;
        }
    }
    text += "EOF\n";
    // The text is complete before the file is touched, and the result of the write is passed on to
    // the caller.
    return Rux::WriteFileAtomically(std::string(path.GetString()), text);
}
