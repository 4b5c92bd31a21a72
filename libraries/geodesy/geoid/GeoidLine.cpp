/*
 * Handles a corridor of up to three survey lines, two edges with a centre between them, and the
 * project that stores it. Create makes a working project in a temporary folder, while Read opens
 * an existing one, loads its lines and puts the centre in slot 1. WriteLines and WriteBoundary
 * turn line sections into segments and store them as sets; BuildSurface then links the points
 * layer, and GetHeight needs that link. The text record parsers work only on the caller's segment
 * and record info. Distances along a line (KP) are metres in the survey lines and kilometres in
 * segments and project records, so each crossing between them scales by 1000.
 */
#include "libraries/geodesy/geoid/GeoidLine.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidFieldPath.h"

namespace
{

constexpr const char* kLinesLayerName = "SURVEYLINES";
constexpr const char* kPointsLayerName = "GEOIDPOINTS";
constexpr const char* kCentreName = "Center Line ";
constexpr const char* kFirstEdgeName = "Left / Right";
constexpr const char* kSecondEdgeName = "Right / Left";
// GetHeight returns this when it has no height, and a raw surface value equal to it also counts as
// no height. It must therefore be compared before factor and offset are applied.
constexpr double kLineNoValue = -999.0;
// The record kind of SETs in the project's counts and selections.
constexpr int kSetRecords = 3;
// The numbers a record reader takes from one text line; further ones are ignored.
constexpr int kMaxRecordNumbers = 16;

// The flag silences only the message; callers still learn of the failure from the return value.
// Read uses this to try a file quietly.
void LineReport(bool report, const std::string& text)
{
    if (report)
        QLog::LogText(QLog::Error, text);
}

bool LineFileExists(const std::string& path)
{
    // With an error code the check does not throw, so an unreadable path simply counts as absent.
    // A folder is not a regular file and also gives false.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// Reads up to max numbers from text; stops at the first text that is not a
// number and fails on an infinite or not-a-number value. The count read.
int ReadNumbers(const char* text, double* out, int max, bool* bad)
{
    *bad = false;
    int n = 0;
    const char* p = text;
    while (n < max)
    {
        // strtod skips leading white space but no other separator. "12.5 7 abc" gives 2 numbers,
        // while "1.0,2.0,3.0" gives only 1 because the comma stops the reading.
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p)
            break;
        // strtod accepts the words "inf" and "nan", and a number too large for a double comes back
        // infinite. Numbers read before it stay in out and count in n, so callers must test bad as
        // well as the count.
        if (!std::isfinite(v))
        {
            *bad = true;
            break;
        }
        out[n++] = v;
        p = end;
    }
    return n;
}

// Moves the previous end to the start and clears the end: the next point of the cross line.
void ShiftSegment(sTMSegment& s)
{
    // The parsers call this only once a text line is accepted, so a rejected line leaves the
    // segment as it was. After the first record only the end is filled from the file; from the
    // second record on, start and end form a real piece of the line.
    s.startEasting = s.endEasting;
    s.startNorthing = s.endNorthing;
    s.startHeight = s.endHeight;
    s.startKP = s.endKP;
    s.attr1 = s.attr2;
    // A record may carry fewer numbers than there are fields. Without this clearing, a line with
    // just easting, northing and height would inherit the KP and attribute of the point before it.
    s.endEasting = s.endNorthing = s.endHeight = 0.0;
    s.endKP = 0.0;
    s.radius = 0.0;
    s.attr2 = 0.0;
    ++s.index;
}

bool IsBlank(const char* text)
{
    // The cast matters because isspace is undefined for negative values, which a plain char can
    // hold for bytes above 127. Empty text counts as blank.
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)))
            return false;
    return true;
}

void SetLine(CSurveyLine& line, const char* name, int colour)
{
    sLineInfo info;
    info.lineName = name;
    info.lineType = CSurveyLine::Route;
    // These lines are not taken from a project record. ReadProject passes the real record number
    // instead.
    info.recordNumber = -1;
    info.colour = colour;
    line.Init(info);
}

void CopyName(char (&field)[81], const std::string& text)
{
    // At most 80 bytes are copied, which leaves room for the closing zero; a longer name is cut
    // without notice.
    const std::size_t n = std::min(text.size(), sizeof(field) - 1);
    std::memcpy(field, text.data(), n);
    field[n] = 0;
}

} // namespace

CGeoidLine::CGeoidLine(const char* path) : CGeoidFile(path)
{
    // Only the format is settled here, from the file name. No project exists until Create or Read
    // is called.
    m_format = FormatFromExtension(m_path);
}

CGeoidLine::CGeoidLine(const char* path, const CGeoidLine& settings) : CGeoidFile(path, settings)
{
    m_format = FormatFromExtension(m_path);
    // The constructor cannot return a failure, so IsOpen is the way to find out whether the
    // working project was made. The new object gets as many lines as the other one has, but they
    // are empty: no sections are copied.
    CreateProject();
    InitLines(settings.m_lineCount);
}

CGeoidLine::~CGeoidLine()
{
    // Besides freeing memory, this deletes the temporary folder, which would otherwise stay on
    // disk.
    Close();
}

bool CGeoidLine::Create(GeoidFileError*, unsigned)
{
    // An open project is kept with its contents, so calling this again does not start afresh.
    if (IsOpen())
        return true;
    return CreateProject();
}

bool CGeoidLine::Read(GeoidFileError*, unsigned)
{
    if (!ReadProject(m_path, false))
        return false;
    // The result is not passed on: a project holding only the points layer reads successfully
    // without any line. HasLine tells whether there is a centre line to work with.
    FinishLines();
    return true;
}

void CGeoidLine::Close()
{
    FreeLines();
    // This also sets the format to none, and a Create after Close keeps that value.
    ReleaseProject();
    m_file.Close();
}

bool CGeoidLine::IsOpen() const
{
    // Layer numbers are -1 until a layer is found or created. A project read with only the lines
    // layer gives false here although m_project is set.
    return m_project && m_pointsLayer > 0;
}

// ---------------------------------------------------------------------------
// Project and lines

void CGeoidLine::RemoveWorkFolder()
{
    // The name is set only for a project made by CreateProject. For a project opened from the
    // user's own path it is empty, which keeps remove_all away from that folder.
    if (m_workFolder.empty())
        return;
    std::error_code ec;
    std::filesystem::remove_all(m_workFolder, ec);
    m_workFolder.clear();
}

bool CGeoidLine::CreateProject()
{
    // ReleaseProject resets the format, so the one found from the extension is carried across the
    // call.
    const int32_t format = m_format;
    ReleaseProject();
    m_format = format;
    // Every import gets a folder of its own: the working project is never
    // shared with another import or left in the working directory.
    std::string templ = (std::filesystem::temp_directory_path() / "rux-corridor-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, hence the writable buffer, and creates the
    // folder in the same step, so two imports cannot end up with the same name.
    if (!::mkdtemp(templ.data()))
        return false;
    // Recorded before the project is opened, so that ReleaseProject can remove the folder if
    // opening fails.
    m_workFolder = templ;
    const std::string path = m_workFolder + "/CONVERT.PRO";
    m_project = std::make_unique<CTMProjectFile>(path.c_str(), TRUE, FALSE, TRUE);
    if (m_project->m_nStatus != 0)
    {
        ReleaseProject();
        return false;
    }
    m_linesLayer = m_project->FindOrCreateLayer(kLinesLayerName);
    m_project->SetLayerProperties(m_linesLayer, 11, 3, TRUE, FALSE, FALSE, FALSE);
    m_pointsLayer = m_project->FindOrCreateLayer(kPointsLayerName);
    m_project->SetLayerProperties(m_pointsLayer, 9, 1, TRUE, FALSE, FALSE, FALSE);
    return true;
}

void CGeoidLine::ReleaseProject()
{
    // The project goes first because its file lies inside the folder that is removed next.
    m_project.reset();
    RemoveWorkFolder();
    m_surface = -1;
    m_linesLayer = -1;
    m_pointsLayer = -1;
    m_format = kLineFormatNone;
}

void CGeoidLine::FreeLines()
{
    m_lines.reset();
    m_lineCount = 0;
}

bool CGeoidLine::InitLines(int n)
{
    FreeLines();
    // Three lines are allocated whatever n is, so slots 1 and 2 exist even for a single line. Line
    // and SetCurrentSection index the array on that assumption.
    m_lines = std::make_unique<CSurveyLine[]>(3);
    // The count may be smaller than the array: n = 2 leaves slot 2 allocated but outside the
    // count, and FinishLines later takes it into use. With n = 0 the result is false although the
    // array exists.
    m_lineCount = std::min(n, 3);
    if (n == 1)
        SetLine(m_lines[0], kCentreName, ColourForKind(kCorridorCentre));
    else
    {
        SetLine(m_lines[0], kFirstEdgeName, ColourForKind(kCorridorFirstEdge));
        SetLine(m_lines[1], kCentreName, ColourForKind(kCorridorCentre));
        SetLine(m_lines[2], kSecondEdgeName, ColourForKind(kCorridorSecondEdge));
    }
    return m_lineCount > 0;
}

CSurveyLine* CGeoidLine::Line(int index)
{
    // The bound is the array size, not m_lineCount, so a slot that is not yet counted can be
    // reached too. Null means no lines or an index outside 0 to 2.
    return m_lines && index >= 0 && index < 3 ? &m_lines[index] : nullptr;
}

bool CGeoidLine::SwapLines(int a, int b)
{
    if (!m_lines || a < 0 || b < 0 || a >= m_lineCount || b >= m_lineCount)
        return false;
    // Whole line objects change places, so name, colour and sections move together.
    if (a != b)
        std::swap(m_lines[a], m_lines[b]);
    return true;
}

bool CGeoidLine::HasLine() const
{
    if (!m_lines)
        return false;
    if (m_lineCount == 1)
        return m_lines[0].GetSectionCount() > 0;
    // Two lines are edges without a centre, so they give false until FinishLines has raised the
    // count to three and built the middle one.
    if (m_lineCount == 3)
        return m_lines[1].GetSectionCount() > 0;
    return false;
}

int CGeoidLine::FindCentreLine() const
{
    if (m_lineCount == 1)
        return 0;
    if (m_lineCount != 3 || !m_lines)
        return -1;
    // The centre is the line whose first section has its midpoint nearest the mean of all three.
    // With midpoints at eastings 10, 0 and 20 on one northing the mean is 10, the squared
    // distances are 0, 100 and 100, and slot 0 is the centre. Later sections are not looked at,
    // and a line without a first midpoint makes the answer -1.
    double mid[3][3] = {};
    double mean[2] = {0.0, 0.0};
    for (int i = 0; i < 3; ++i)
    {
        if (!m_lines[i].GetSectionMidpoint(0, mid[i], nullptr, nullptr, nullptr))
            return -1;
        mean[0] += mid[i][0] / 3.0;
        mean[1] += mid[i][1] / 3.0;
    }
    int best = 0;
    double bestDistance = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double de = mid[i][0] - mean[0], dn = mid[i][1] - mean[1];
        const double d = de * de + dn * dn;
        // Squared distances are enough for comparing, and on a tie the lower slot wins.
        if (i == 0 || d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int CGeoidLine::SetCurrentSection(int index)
{
    if (!m_lines)
        return -1;
    // The index is limited to each line's own range: 7 on a line of 5 sections becomes 4. For an
    // empty line the upper limit is -1 and the outer max brings it back to 0.
    for (int i = 0; i < m_lineCount; ++i)
        m_lines[i].SetCurrentSectionIndex(std::max(0, std::min(index, m_lines[i].GetSectionCount() - 1)));
    return m_lines[1].GetCurrentSectionIndex();
}

bool CGeoidLine::FinishLines()
{
    switch (m_lineCount)
    {
    case 1: break;
    case 2:
        // The count must be raised first, because SwapLines and BuildCentreLine refuse slots
        // beyond it. The swap then moves the second edge to slot 2 and leaves the unused line in
        // slot 1 for the centre.
        m_lineCount = 3;
        SwapLines(1, 2);
        BuildCentreLine();
        break;
    case 3:
        if (m_lines[1].GetSectionCount() > 0)
        {
            // Lines from a project arrive in record order, so the centre may be in any slot. If it
            // cannot be determined, the order stays as it is.
            const int centre = FindCentreLine();
            if (centre >= 0)
                SwapLines(centre, 1);
        }
        else
            BuildCentreLine();
        break;
    default: return false;
    }
    return HasLine();
}

int CGeoidLine::BuildCentreLine()
{
    // A single line is its own centre; the 1 says that a centre exists and is not a section count.
    if (m_lineCount == 1)
        return 1;
    if (m_lineCount != 3 || !m_lines)
        return 0;
    CSurveyLine& centre = m_lines[1];
    SetLine(centre, kCentreName, ColourForKind(kCorridorCentre));
    CSurveyLine& a = m_lines[0];
    CSurveyLine& b = m_lines[2];
    if (a.GetSectionCount() != b.GetSectionCount())
    {
        CSurveyLine& longer = a.GetSectionCount() > b.GetSectionCount() ? a : b;
        const int shorter = std::min(a.GetSectionCount(), b.GetSectionCount());
        longer.RemoveSections(shorter, 1, false);
    }
    // The smaller count is taken again after the trimming, so index i is valid in both edges
    // throughout the loop.
    const int sections = std::min(a.GetSectionCount(), b.GetSectionCount());
    if (sections == 0)
        return 0;
    // Edge points are paired by section index alone, not by KP or distance, so both edges must run
    // the same way with matching sections. Eastings 100 and 110 give a centre at 105. One vertex
    // comes from the starts and then one from each end, so n sections need n + 1 vertices.
    const CSection& a0 = *a.GetSection(0);
    const CSection& b0 = *b.GetSection(0);
    centre.AppendVertex((a0.GetStartEasting() + b0.GetStartEasting()) / 2,
                        (a0.GetStartNorthing() + b0.GetStartNorthing()) / 2,
                        (a0.GetStartHeight() + b0.GetStartHeight()) / 2, (a0.GetStartKP() + b0.GetStartKP()) / 2,
                        (a0.GetValue1() + b0.GetValue1()) / 2, (a0.GetValue2() + b0.GetValue2()) / 2);
    for (int i = 0; i < sections; ++i)
    {
        const CSection& sa = *a.GetSection(i);
        const CSection& sb = *b.GetSection(i);
        centre.AppendVertex((sa.GetEndEasting() + sb.GetEndEasting()) / 2,
                            (sa.GetEndNorthing() + sb.GetEndNorthing()) / 2,
                            (sa.GetEndHeight() + sb.GetEndHeight()) / 2, (sa.GetEndKP() + sb.GetEndKP()) / 2,
                            (sa.GetValue1() + sb.GetValue1()) / 2, (sa.GetValue2() + sb.GetValue2()) / 2);
    }
    return centre.GetSectionCount();
}

// A value of 1 for which takes the segment's start, any other value its end. A KP of 1.25 is
// stored as 1250, and the one attribute fills both values of the vertex.
bool CGeoidLine::AddLinePoint(int line, const sTMSegment& s, int which)
{
    if (!m_lines || line < 0 || line >= m_lineCount)
        return false;
    // Corridor KPs are kilometres, survey-line sections keep metres.
    if (which == 1)
        m_lines[line].AppendVertex(s.startEasting, s.startNorthing, s.startHeight, s.startKP * 1000.0, s.attr1,
                                   s.attr1);
    else
        m_lines[line].AppendVertex(s.endEasting, s.endNorthing, s.endHeight, s.endKP * 1000.0, s.attr2, s.attr2);
    return true;
}

// ---------------------------------------------------------------------------
// Records in the project

bool CGeoidLine::NewCrossLine(sTMRecInfo& info, const sTMSegment& segment)
{
    if (!m_project)
        return false;
    info.type = 5;
    const int set = m_project->NewSetRecord(info, segment);
    if (set <= 0)
        return false;
    // AppendCrossLinePoint and CloseSet find the set through this number, so the caller must keep
    // using the same info.
    info.record = set;
    sTMPoint point{};
    // The two points are read back and rewritten to attach KP, set number and attribute. A point
    // that cannot be read is skipped and the set still counts as made.
    if (m_project->GetSetPoint(set, point, 1))
    {
        point.easting = segment.startEasting;
        point.northing = segment.startNorthing;
        point.height = segment.startHeight;
        point.attr = sTMPointAttr{segment.startKP, 0.0, 0.0, set, segment.attr1, segment.startKP};
        m_project->PutSetPoint(set, point, 1);
    }
    if (m_project->GetSetPoint(set, point, 2))
    {
        point.easting = segment.endEasting;
        point.northing = segment.endNorthing;
        point.height = segment.endHeight;
        point.attr = sTMPointAttr{segment.endKP, 0.0, 0.0, set, segment.attr2, segment.endKP};
        m_project->PutSetPoint(set, point, 2);
    }
    return true;
}

bool CGeoidLine::AppendCrossLinePoint(sTMRecInfo& info, sTMSegment& segment, int which)
{
    if (!m_project || info.record <= 0)
        return false;
    // The append gets a copy, so the caller's segment and its running index stay unchanged. The
    // number of the new point is then taken from that copy.
    sTMSegment placed = segment;
    if (m_project->AppendSetPoint(info.record, info, placed) <= 0)
        return false;
    sTMPoint point{};
    if (!m_project->GetSetPoint(info.record, point, placed.index))
        return false;
    const bool start = which == 1;
    point.easting = start ? segment.startEasting : segment.endEasting;
    point.northing = start ? segment.startNorthing : segment.endNorthing;
    point.height = start ? segment.startHeight : segment.endHeight;
    const double kp = start ? segment.startKP : segment.endKP;
    point.attr = sTMPointAttr{kp, 0.0, 0.0, info.record, start ? segment.attr1 : segment.attr2, kp};
    return m_project->PutSetPoint(info.record, point, placed.index) != FALSE;
}

bool CGeoidLine::CloseSet(const sTMRecInfo& info)
{
    return m_project && info.record > 0 && m_project->CloseSet(info.record);
}

int CGeoidLine::CountLayerSets(int layer)
{
    if (!m_project)
        return 0;
    int count = 0;
    for (const int l : {m_linesLayer, m_pointsLayer})
    {
        // A negative layer argument counts both layers, and a number that is neither of them gives
        // 0. Layers not present in the project are passed over.
        if (l < 0 || (layer >= 0 && layer != l))
            continue;
        const CString name = m_project->GetLayerName(l);
        count += m_project->CountRecords(name.GetString(), kSetRecords);
    }
    return count;
}

// Cross lines and the boundary share the points layer, the one BuildSurface links. The survey
// lines lie on the other layer and so stay out of the surface.
int CGeoidLine::LayerForKind(int kind) const
{
    switch (kind)
    {
    case kCorridorFirstEdge:
    case kCorridorCentre:
    case kCorridorSecondEdge: return m_linesLayer;
    case kCorridorCrossLine:
    case kCorridorBoundary: return m_pointsLayer;
    default: return -1;
    }
}

int CGeoidLine::ColourForKind(int kind)
{
    switch (kind)
    {
    case kCorridorFirstEdge:
    case kCorridorSecondEdge: return 10;
    case kCorridorCentre: return 11;
    case kCorridorCrossLine: return 9;
    case kCorridorBoundary: return 12;
    default: return 14;
    }
}

sTMSegment CGeoidLine::SectionSegment(const CSection& s)
{
    sTMSegment g{};
    g.startEasting = s.GetStartEasting();
    g.startNorthing = s.GetStartNorthing();
    g.startHeight = s.GetStartHeight();
    g.endEasting = s.GetEndEasting();
    g.endNorthing = s.GetEndNorthing();
    g.endHeight = s.GetEndHeight();
    // Metres become kilometres here, 1250 to 1.25; ReadProject does the reverse.
    g.startKP = s.GetStartKP() * 0.001;
    g.endKP = s.GetEndKP() * 0.001;
    g.radius = s.GetRadius();
    g.attr1 = s.GetValue1();
    g.attr2 = s.GetValue2();
    return g;
}

std::string CGeoidLine::FileTitle() const
{
    std::string name = m_path;
    // Both separators are accepted because a path may come from Windows: "C:\data\route.v2.txt"
    // gives "route.v2". A dot in first place is kept, so ".txt" stays whole.
    const std::size_t sep = name.find_last_of("\\/");
    if (sep != std::string::npos)
        name = name.substr(sep + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name = name.substr(0, dot);
    return name;
}

int CGeoidLine::WriteLines()
{
    if (!m_lines || m_lineCount < 1 || !m_project)
        return 0;
    int made = 0;
    for (int kind = 0; kind < m_lineCount; ++kind)
    {
        const CSurveyLine& line = m_lines[kind];
        sTMRecInfo info{};
        // The first section creates the set with two points and each later one adds just its end,
        // so n sections give n + 1 points. This relies on every section starting where the last
        // one ended. A line without sections makes no set and is not counted.
        for (int i = 0; i < line.GetSectionCount(); ++i)
        {
            sTMSegment s = SectionSegment(*line.GetSection(i));
            if (i == 0)
            {
                CopyName(info.name, FileTitle() + " - " + line.GetLineName());
                info.layer = LayerForKind(kind);
                info.colour = ColourForKind(kind);
                // Without a set there is nothing to append to, so the rest of this line is dropped
                // and the next line is tried.
                if (!NewCrossLine(info, s))
                    break;
                ++made;
            }
            else
                AppendCrossLinePoint(info, s, 2);
        }
    }
    return made;
}

int CGeoidLine::WriteBoundary(double width, double extension)
{
    if (!m_lines || m_lineCount <= 2 || !m_project)
        return 0;
    // The floor of 0.01 keeps the boundary off the edge lines even when zero or a negative
    // distance is asked for.
    const double w = std::max(width, 0.01);
    const double e = std::max(extension, 0.01);
    sTMRecInfo info{};
    CopyName(info.name, FileTitle() + " - GEOID POINTS");
    info.layer = LayerForKind(kCorridorBoundary);
    info.colour = ColourForKind(kCorridorBoundary);
    bool started = false;
    // One point as a segment end, for appending.
    auto append = [&](double x, double y, double z, double kp, double v) {
        sTMSegment s{};
        s.endEasting = x;
        s.endNorthing = y;
        s.endHeight = z;
        s.endKP = kp;
        s.attr2 = v;
        AppendCrossLinePoint(info, s, 2);
    };
    for (const int walked : {0, 2})
    {
        const int opposite = walked == 0 ? 2 : 0;
        const CSurveyLine& a = m_lines[walked];
        const CSurveyLine& b = m_lines[opposite];
        const int n = std::min(a.GetSectionCount(), b.GetSectionCount());
        if (n == 0)
            continue;
        double theta = 0.0;
        // The last walked point and its counterpart across.
        double lastX = 0, lastY = 0, lastZ = 0, lastKp = 0, lastV = 0;
        double acrossX = 0, acrossY = 0, acrossZ = 0, acrossKp = 0, acrossV = 0;
        for (int k = 0; k < n; ++k)
        {
            // Line 0 from its first section, line 2 from its last back.
            const int i = walked == 0 ? k : n - 1 - k;
            const CSection& s = *a.GetSection(i);
            const CSection& o = *b.GetSection(i);
            // On the way back each section's end is met first, so start and end positions are
            // exchanged. The opposite line is read in the same direction, which keeps p1 facing q1
            // and p2 facing q2.
            const bool forward = walked == 0;
            // Points of the walked section in walking order, with their counterparts.
            const double p1[5] = {forward ? s.GetStartEasting() : s.GetEndEasting(),
                                  forward ? s.GetStartNorthing() : s.GetEndNorthing(),
                                  forward ? s.GetStartHeight() : s.GetEndHeight(),
                                  (forward ? s.GetStartKP() : s.GetEndKP()) * 0.001, s.GetValue1()};
            const double p2[5] = {forward ? s.GetEndEasting() : s.GetStartEasting(),
                                  forward ? s.GetEndNorthing() : s.GetStartNorthing(),
                                  forward ? s.GetEndHeight() : s.GetStartHeight(),
                                  (forward ? s.GetEndKP() : s.GetStartKP()) * 0.001, s.GetValue2()};
            const double q1[5] = {forward ? o.GetStartEasting() : o.GetEndEasting(),
                                  forward ? o.GetStartNorthing() : o.GetEndNorthing(),
                                  forward ? o.GetStartHeight() : o.GetEndHeight(),
                                  (forward ? o.GetStartKP() : o.GetEndKP()) * 0.001, o.GetValue1()};
            const double q2[5] = {forward ? o.GetEndEasting() : o.GetStartEasting(),
                                  forward ? o.GetEndNorthing() : o.GetStartNorthing(),
                                  forward ? o.GetEndHeight() : o.GetStartHeight(),
                                  (forward ? o.GetEndKP() : o.GetStartKP()) * 0.001, o.GetValue2()};
            // The bearing from the walked point to the one across, clockwise from north because
            // easting is the first argument. Subtracting w along it moves away from the corridor.
            // With the point at (10, 0), the opposite one at (0, 0) and w = 2, the bearing is -90
            // degrees and the offset point is (12, 0).
            const double t1 = std::atan2(q1[0] - p1[0], q1[1] - p1[1]);
            const double t2 = std::atan2(q2[0] - p2[0], q2[1] - p2[1]);
            const double m1x = p1[0] - w * std::sin(t1), m1y = p1[1] - w * std::cos(t1);
            const double m2x = p2[0] - w * std::sin(t2), m2y = p2[1] - w * std::cos(t2);
            if (!started)
            {
                sTMSegment s0{};
                s0.startEasting = m1x;
                s0.startNorthing = m1y;
                s0.startHeight = p1[2];
                s0.startKP = p1[3];
                s0.attr1 = p1[4];
                s0.endEasting = m2x;
                s0.endNorthing = m2y;
                s0.endHeight = p2[2];
                s0.endKP = p2[3];
                s0.attr2 = p2[4];
                if (!NewCrossLine(info, s0))
                    return 0;
                started = true;
            }
            else
            {
                // A section begins where the previous one ended, so only the first section of the
                // second pass has to add its starting point. In the first pass NewCrossLine has
                // already stored both points.
                if (k == 0)
                    append(m1x, m1y, p1[2], p1[3], p1[4]);
                append(m2x, m2y, p2[2], p2[3], p2[4]);
            }
            theta = t2;
            lastX = p2[0], lastY = p2[1], lastZ = p2[2], lastKp = p2[3], lastV = p2[4];
            acrossX = q2[0], acrossY = q2[1], acrossZ = q2[2], acrossKp = q2[3], acrossV = q2[4];
        }
        // The turn at the end of the walked line, a little beyond both ends.
        const double cx = acrossX + w * std::sin(theta), cy = acrossY + w * std::cos(theta);
        // A quarter turn clockwise from the bearing across. Walking north at easting 10 with the
        // other line at 0, theta is -90 degrees and phi is 0, so e moves both corners north, past
        // the end.
        const double phi = theta + M_PI / 2.0;
        const double mx = lastX - w * std::sin(theta), my = lastY - w * std::cos(theta);
        append(mx + e * std::sin(phi), my + e * std::cos(phi), lastZ, lastKp, lastV);
        append(cx + e * std::sin(phi), cy + e * std::cos(phi), acrossZ, acrossKp, acrossV);
        if (walked != 2)
            append(cx, cy, acrossZ, acrossKp, acrossV);
    }
    if (!started)
        return 0;
    CloseSet(info);
    // The surface is linked afresh with the boundary.
    m_surface = -1;
    return 1;
}

bool CGeoidLine::BuildSurface(int linked, int angle, int distance, bool force)
{
    if (!m_project || m_pointsLayer <= 0)
        return false;
    // An existing surface is reused while the project still reports it valid. WriteBoundary resets
    // m_surface, so a new boundary leads to a fresh link without force.
    if (!force && m_surface >= 0 && m_project->IsDtmValid(m_pointsLayer))
        return m_surface >= 0;
    // The angle is given in degrees and handed on in radians: 90 becomes about 1.571.
    m_project->SetLinkSettings(angle * M_PI / 180.0, distance, TRUE);
    m_project->SetLayerLinked(m_pointsLayer, linked != 0);
    int handle = -1;
    // A failed link leaves -1 and not an old handle, so GetHeight answers with no value
    // afterwards.
    m_surface = m_project->LinkDtm(m_pointsLayer, &handle) ? handle : -1;
    return m_surface >= 0;
}

// ---------------------------------------------------------------------------
// Files

int CGeoidLine::FormatFromExtension(const std::string& path)
{
    // Only the name decides; the file need not exist and its content is not looked at.
    const std::string ext = LowerExtension(path);
    if (ext == "txt" || ext == "dat")
        return kLineFormatText;
    if (ext == "pro")
        return kLineFormatPro;
    if (ext == "rux")
        return kLineFormatRux;
    if (ext == "geoid")
        return kLineFormatGeoid;
    if (ext == "sz")
        return kLineFormatSz;
    if (ext == "csv")
        return kLineFormatCsv;
    return kLineFormatNone;
}

bool CGeoidLine::ReadProject(const std::string& path, bool report)
{
    FreeLines();
    ReleaseProject();
    if (path.empty())
        return false;
    // The resolved path is used for opening, while messages show the path as the caller gave it.
    const std::string resolved = ResolveFieldPath(path);
    if (!LineFileExists(resolved))
    {
        LineReport(report, "Could not find or open project file " + path + "\n");
        return false;
    }
    m_project = std::make_unique<CTMProjectFile>(resolved.c_str(), TRUE, FALSE, TRUE);
    if (m_project->m_nStatus != 0)
    {
        LineReport(report, "Could not open project file " + path +
                               "\n\nLock Status: " + TMLockStatusText(m_project->m_nLockStatus).str() +
                               "\n\n(Check also maximum objects setting, if status (" +
                               std::to_string(m_project->m_nStatus) + ") is not zero)");
        return false;
    }
    const int layers = m_project->GetNumLayers();
    // The search starts at 1, so a layer that was found always has a positive number. The tests
    // for greater than 0 below depend on this.
    for (int l = 1; l < layers; ++l)
    {
        const CString name = m_project->GetLayerName(l);
        if (name.CompareNoCase(kLinesLayerName) == 0)
            m_linesLayer = l;
        if (name.CompareNoCase(kPointsLayerName) == 0)
            m_pointsLayer = l;
    }
    if (m_linesLayer < 0 && m_pointsLayer < 0)
    {
        LineReport(report, std::string("Could not find layer ") + kPointsLayerName +
                               "\nPlease check or select another project file");
        return false;
    }
    const int linesObjects =
        m_linesLayer > 0 ? m_project->CountRecords(m_project->GetLayerName(m_linesLayer).GetString(), -1) : 0;
    const int pointsObjects =
        m_pointsLayer > 0 ? m_project->CountRecords(m_project->GetLayerName(m_pointsLayer).GetString(), -1) : 0;
    if (linesObjects <= 0 && pointsObjects <= 0)
    {
        LineReport(report, std::string("Could not find (enough) objects on layer ") + kPointsLayerName +
                               "\nPlease check or select another project file");
        return false;
    }
    bool taken = false;
    if (m_linesLayer > 0)
    {
        // This allocates the three slots; the count then goes back to 0 and serves as the next
        // free slot while records are read.
        InitLines(3);
        m_lineCount = 0;
        int32_t* records = nullptr;
        const int n =
            m_project->SelectRecords(m_project->GetLayerName(m_linesLayer).GetString(), kSetRecords, &records);
        // The project hands over a plain array. Owning it at once frees it on every way out, and
        // the segments below are treated likewise.
        std::unique_ptr<int32_t[]> owned(records);
        for (int r = 0; r < n && m_lineCount < 3; ++r)
        {
            sTMLineInfo lineInfo{};
            // A skipped record does not advance m_lineCount, so the accepted lines fill the slots
            // without gaps. Once three are accepted, further records are ignored.
            if (!m_project->GetLineInfo(records[r], lineInfo) || (lineInfo.lineType != 1 && lineInfo.lineType != 2))
                continue;
            sTMSegment* segments = nullptr;
            const int count = m_project->GetRecordPoints(records[r], &segments);
            std::unique_ptr<sTMSegment[]> ownedSegments(segments);
            if (count <= 0 || !segments)
                continue;
            sLineInfo info;
            info.fileName = lineInfo.fileName;
            info.lineName = lineInfo.lineName;
            info.lineType = lineInfo.lineType;
            info.recordNumber = lineInfo.record;
            info.colour = lineInfo.colour;
            CSurveyLine& line = m_lines[m_lineCount];
            line.Init(info);
            std::vector<sSectionRecord> sections;
            for (int i = 0; i < count; ++i)
            {
                const sTMSegment& g = segments[i];
                sections.push_back({g.startEasting, g.startNorthing, g.startHeight, g.endEasting, g.endNorthing,
                                    g.endHeight, g.radius, g.startKP * 1000.0, g.endKP * 1000.0, 0.0, 0.0});
            }
            line.SetSections(&sections);
            ++m_lineCount;
            taken = true;
        }
    }
    m_format = kLineFormatPro;
    // A points layer alone is enough for success, in which case no lines are loaded.
    return taken || m_pointsLayer > 0;
}

bool CGeoidLine::SaveProject(const std::string& path, bool report)
{
    if (path.empty())
        return false;
    // A project without objects is not written, so an existing file at the path is left alone.
    if (m_project && m_project->GetObjectCount() > 0)
    {
        std::string target = path;
        // On Linux a backslash is an ordinary character, so a Windows-style path would otherwise
        // name one odd file instead of a file in a folder.
        std::replace(target.begin(), target.end(), '\\', '/');
        return m_project->SaveProject(target.c_str(), 0, report ? TRUE : FALSE) != FALSE;
    }
    LineReport(report, "Unable to write to file: " + path);
    return false;
}

bool CGeoidLine::CheckFile(const std::string& path, bool report)
{
    // Loaded lines and the open project are dropped before anything is checked, even when the path
    // is empty.
    Close();
    if (path.empty())
        return false;
    if (!LineFileExists(ResolveFieldPath(path)))
        LineReport(report, "Could not read file " + path);
    return false;
}

bool CGeoidLine::DeleteFile(const std::string& path, bool report)
{
    std::error_code ec;
    // A file that is already absent is no error. The error-code form of remove reports a failure
    // through its result instead of throwing.
    if (LineFileExists(path) && !std::filesystem::remove(path, ec))
    {
        LineReport(report, "Could not write file " + path);
        return false;
    }
    return m_lineCount > 0;
}

// ---------------------------------------------------------------------------
// Text record readers

bool CGeoidLine::ParseLineRecord(const char* text, sTMSegment& segment)
{
    if (!text || IsBlank(text))
        return false;
    double v[kMaxRecordNumbers];
    bool bad = false;
    // "500 600 -45.2 12.5" gives n = 4: position, height and KP 12.5, with the attribute left at
    // the 0 set by ShiftSegment.
    const int n = ReadNumbers(text, v, kMaxRecordNumbers, &bad);
    // Easting, northing and height at least; a shorter line is not a record.
    if (bad || n < 3)
        return false;
    ShiftSegment(segment);
    segment.endEasting = v[0];
    segment.endNorthing = v[1];
    segment.endHeight = v[2];
    if (n > 3)
        segment.endKP = v[3];
    if (n > 4)
        segment.attr2 = v[4];
    return true;
}

bool CGeoidLine::ParseGeoidRecord(const char* text, sTMSegment& segment, int* lineNumber)
{
    if (!text || IsBlank(text))
        return false;
    double v[kMaxRecordNumbers];
    bool bad = false;
    const int n = ReadNumbers(text, v, kMaxRecordNumbers, &bad);
    // Nine numbers are required because the position comes last, in the seventh to ninth. Columns
    // that are not used must still be numeric, since reading stops at the first that is not.
    if (bad || n < 9)
        return false;
    ShiftSegment(segment);
    segment.endKP = v[2];
    segment.attr2 = v[3];
    segment.endEasting = v[6];
    segment.endNorthing = v[7];
    segment.endHeight = v[8];
    if (lineNumber)
        *lineNumber = std::abs(v[0]) < 1e9 ? static_cast<int>(v[0]) : -1;
    return true;
}

bool CGeoidLine::ParseSzRecord(const char* text, sTMSegment& segment, sTMRecInfo& info)
{
    // The length test must come before the six-character code is copied below. For the other
    // codes, false means only that no segment is finished yet: their values are kept in segment
    // and info, and SZ2070 completes the segment.
    if (!text || std::strncmp(text, "SZ", 2) != 0 || std::strlen(text) < 6)
        return false;
    const std::string code(text, 6);
    // Numbers start at the eighth character, after the code and one separator. A shorter line
    // gives empty text, from which no number is read.
    const char* numbers = std::strlen(text) > 7 ? text + 7 : "";
    auto appendComment = [&](const std::string& add) {
        const std::size_t used = std::strlen(info.comment);
        // One byte is kept for the closing zero and longer text is cut. The existing comment must
        // be zero-terminated, or the length taken above would be meaningless.
        const std::size_t room = sizeof(info.comment) - 1 - used;
        const std::size_t n = std::min(add.size(), room);
        std::memcpy(info.comment + used, add.data(), n);
        info.comment[used + n] = 0;
    };
    double v[kMaxRecordNumbers];
    bool bad = false;
    if (code == "SZ0000")
        return false;
    if (code == "SZ0001")
    {
        // SZ0001 starts the comment afresh and SZ0100 lines are added to it, so text from an
        // earlier header does not carry over.
        info.comment[0] = 0;
        appendComment(text);
        return false;
    }
    if (code == "SZ0100")
    {
        appendComment(std::string("  ") + text);
        return false;
    }
    if (code == "SZ0003")
    {
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it, so an old error would reject a good
        // number. The range test is needed as well because long has 64 bits on 64-bit Linux.
        errno = 0;
        const long value = std::strtol(numbers, &end, 10);
        if (end != numbers && errno == 0 && value >= INT32_MIN && value <= INT32_MAX)
            info.value7 = static_cast<int32_t>(value);
        return false;
    }
    if (code == "SZ2051")
    {
        if (ReadNumbers(numbers, v, 1, &bad) == 1 && !bad)
            segment.startKP = segment.endKP = v[0] * 0.00001;
        return false;
    }
    if (code == "SZ2060")
    {
        // All four coordinates are taken or none, so a damaged record cannot mix new and old
        // positions. They are scaled by 0.01: 50000012 becomes 500000.12.
        if (ReadNumbers(numbers, v, 4, &bad) == 4 && !bad)
        {
            segment.startEasting = v[0] * 0.01;
            segment.startNorthing = v[1] * 0.01;
            segment.endEasting = v[2] * 0.01;
            segment.endNorthing = v[3] * 0.01;
            segment.attr1 = 2;
            segment.attr2 = 4;
        }
        return false;
    }
    if (code == "SZ2070")
    {
        if (ReadNumbers(numbers, v, 2, &bad) < 2 || bad)
            return false;
        // The second number is the height, 4520 giving 45.2 for both ends; the first must be
        // present but is not used. Position and KP are whatever the earlier records left in the
        // segment, so those must come first.
        segment.startHeight = segment.endHeight = v[1] * 0.01;
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Look-ups

double CGeoidLine::GetHeight(double easting, double northing, double subtrahend)
{
    // BuildSurface must have succeeded beforehand; WriteBoundary, Close and a new Read each
    // discard the surface.
    if (!m_project || m_surface < 0)
        return kLineNoValue;
    double v = 0.0;
    if (!m_project->GetDtmElevation(m_surface, easting, northing, &v) || v == kLineNoValue)
        return kLineNoValue;
    // A factor of 0 counts as not set and leaves the height unscaled, since multiplying would wipe
    // it out. The subtrahend is not scaled: v = 40, factor 0, offset 0.5 and subtrahend 10 give
    // 30.5.
    return m_offset + (m_factor == 0.0 ? v : v * m_factor) - subtrahend;
}
