// The corridor kinds of the active model (30 line, 31 pro): provider files of
// cross-section and corridor data imported into a corridor evaluator, the
// prepared model written as a line-database project, and that project opened
// for look-ups along the route.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>

#include "libraries/cad/Profil2000.h"
#include "libraries/core/Progress.h"
#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidFieldPath.h"
#include "libraries/geodesy/geoid/GeoidLine.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/FileStream.h"

namespace
{

// The cast is unchecked, so m_line may hold nothing but a CGeoidLine, which is what ImportLines
// and OpenLines put there. A null pointer comes back as null, so callers test m_line before they
// dereference the result.
CGeoidLine* Corridor(const std::unique_ptr<CGeoidFile>& evaluator)
{
    return static_cast<CGeoidLine*>(evaluator.get());
}

// Rounds to three decimals, so 12.3456 becomes "KP 12.346". The 80 character cut only bites on
// extreme values.
std::string KpName(double kp)
{
    char name[96];
    std::snprintf(name, sizeof(name), "KP %.3lf", kp);
    return std::string(name).substr(0, 80);
}

// string::copy writes no terminator, so one byte of the field is kept back for the zero; a longer
// name is cut, not overrun.
void SetRecordName(sTMRecInfo& info, const std::string& name)
{
    const std::size_t n = std::min(name.size(), sizeof(info.name) - 1);
    name.copy(info.name, n);
    info.name[n] = 0;
}

} // namespace

// Opens or reuses the evaluator in m_line, picks a reader by format and fills the evaluator's
// project. The result stays in m_line, where SaveLines picks it up. False comes back when nothing
// was counted, when reading stopped, or when the user cancels the summary.
bool CGeoidModel::ImportLines(Rux::IProgress* progress)
{
    if (m_fileName.empty())
        return false;
    if (m_line && m_line->m_path != m_fileName)
        m_line.reset();
    if (!m_line)
    {
        const std::string resolved = ResolveFieldPath(m_fileName);
        auto line = std::make_unique<CGeoidLine>(resolved.c_str());
        if (!line->Open(nullptr, m_definition.DataType))
        {
            Report("Unable to open file: " + ShortenPath(m_fileName));
            return false;
        }
        // The unresolved name is stored because the reuse test above compares against m_fileName;
        // with the resolved path kept here, a differing spelling would force a reopen on the next
        // call.
        line->m_path = m_fileName;
        m_line = std::move(line);
    }
    CGeoidLine& g = *Corridor(m_line);
    // A factor of zero means "not set" and leaves the evaluator's own factor, while the offset is
    // copied even when it is zero.
    if (m_factor != 0.0)
        g.m_factor = m_factor;
    g.m_offset = m_offset;
    int option = m_definition.DataOption;
    // The general text format is only a starting point: the file extension decides which reader
    // really runs. A negative option leaves g.m_format alone and matches no reader below.
    if (option == kLineFormatText)
        option = CGeoidLine::FormatFromExtension(m_fileName);
    if (option >= 0)
        g.m_format = option;

    const std::string dataPath = g.m_file.Path();
    const uint64_t size = g.m_file.Size();
    // Progress runs in bytes for files over 100 bytes and in lines for smaller ones. In a 5000
    // byte file a line of 40 characters advances it by 41, the newline included; in a 60 byte file
    // each line advances it by 1 of 100. The cap keeps the size within int.
    const int total = size > 100 ? static_cast<int>(std::min<uint64_t>(size, INT32_MAX)) : 100;
    UpdateProgress(progress, 0, total, 0);
    const std::size_t bufferLength = static_cast<std::size_t>(std::max(m_lineBufferLength, 80));

    int c = 0, s = 0;
    int64_t position = 0;
    Rux::InFile in;
    int lineNumber = 0;
    std::string text;
    // The next text line, cut to the line buffer; false at the end of the file.
    auto next = [&]() {
        if (!std::getline(in, text))
            return false;
        ++lineNumber;
        // Counted before the carriage return is dropped and the line is cut, so the position
        // follows the bytes really read.
        position += total > 100 ? static_cast<int64_t>(text.size()) + 1 : 1;
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        if (text.size() >= bufferLength)
            text.resize(bufferLength - 1);
        UpdateProgress(progress, static_cast<int>(std::min<int64_t>(position, total)), -1, -1);
        return true;
    };
    // After the reset, g and everything reached through it are gone, so a caller must return at
    // once. The return value is constantly false to allow "return fail(...)".
    auto fail = [&](const std::string& why) {
        g.Abort();
        Report("Unable to read from file: " + ShortenPath(m_fileName) + why);
        m_line.reset();
        return false;
    };
    bool malformed = false;
    if (option == kLineFormatText || option == kLineFormatGeoid || option == kLineFormatSz)
    {
        if (!g.CreateProject() || !g.InitLines(option == kLineFormatText ? 1 : 3))
            return fail("");
        in.open(dataPath, std::ios::binary);
        sTMSegment seg{};
        sTMRecInfo set{};
        int setLine = -1;
        while (next())
        {
            if (option == kLineFormatSz)
            {
                // Only blank lines may stand between SZ records; other text ends the import. An SZ
                // line that the parser declines is passed over without stopping.
                if (text.rfind("SZ", 0) != 0)
                {
                    malformed = text.find_first_not_of(" \t") != std::string::npos;
                    if (malformed)
                        break;
                    continue;
                }
                if (!CGeoidLine::ParseSzRecord(text.c_str(), seg, set))
                    continue;
                c += 2;
                ++s;
                // The name, layer and colour are set on a copy, because set lives on from record
                // to record. Its comment is cleared once used, so that it does not turn up on the
                // next cross line.
                sTMRecInfo cross = set;
                SetRecordName(cross, KpName(seg.startKP));
                cross.layer = g.LayerForKind(kCorridorCrossLine);
                cross.colour = CGeoidLine::ColourForKind(kCorridorCrossLine);
                g.NewCrossLine(cross, seg);
                g.AddLinePoint(0, seg, 1);
                g.AddLinePoint(2, seg, 2);
                set.comment[0] = 0;
                continue;
            }
            int n = -1;
            const bool ok = option == kLineFormatText ? CGeoidLine::ParseLineRecord(text.c_str(), seg)
                                                      : CGeoidLine::ParseGeoidRecord(text.c_str(), seg, &n);
            if (!ok)
            {
                // Blank lines are passed over; anything else that is not a
                // record stops the import rather than put a false point in the model.
                malformed = text.find_first_not_of(" \t") != std::string::npos;
                if (malformed)
                    break;
                continue;
            }
            ++c;
            if (option == kLineFormatGeoid)
            {
                // The line number that opened the current cross line marks the start of the next
                // one when it recurs. With numbers 2, 3, 4, 2, 3, 4 the second 2 puts the index
                // back to 1, so no segment joins the old cross line to the new.
                if (n == setLine)
                    seg.index = 1;
                if (seg.index == 1)
                    setLine = n;
            }
            // A cross line is created with its second point, since a segment needs two ends; later
            // points are appended to the same set. A lone point makes no cross line but still
            // reaches its survey line below.
            if (seg.index == 2)
            {
                ++s;
                set = sTMRecInfo{};
                SetRecordName(set, KpName(seg.startKP));
                set.layer = g.LayerForKind(kCorridorCrossLine);
                set.colour = CGeoidLine::ColourForKind(kCorridorCrossLine);
                g.NewCrossLine(set, seg);
            }
            else if (seg.index > 2)
                g.AppendCrossLinePoint(set, seg, 2);
            // Line numbers 2, 3 and 4 map to indexes 0, 1 and 2, the three lines prepared above;
            // the text format has a single line, index 0.
            g.AddLinePoint(option == kLineFormatText ? 0 : n - 2, seg, 2);
        }
    }
    else if (option == kLineFormatPro)
    {
        if (g.ReadProject(m_fileName, m_report != 0))
            g.BuildSurface(m_lineParameters[0], std::max(m_lineParameters[1], 100), std::max(m_lineParameters[2], 100),
                           false);
    }
    else if (option == kLineFormatRux)
    {
        g.CheckFile(m_fileName, m_report != 0);
    }
    else if (option == kLineFormatCsv)
    {
        if (!g.CreateProject() || !g.InitLines(3))
            return fail("");
        in.open(dataPath, std::ios::binary);
        try
        {
            // The importer works on a borrowed pointer: the project stays owned by g and must
            // outlive the importer. An invalid_argument thrown while parsing ends the import, with
            // its text shown to the user.
            CProfil2000 importer(g.m_project.get(), true);
            importer.m_strSourceFile = m_fileName.c_str();
            while (next())
                importer.ParseLine(CString(text.c_str()));
            c = importer.m_nGeoidSections;
        }
        catch (const std::invalid_argument& e)
        {
            return fail(std::string("\n") + e.what());
        }
    }
    // The counter is raised as each line is read, blank ones included, so it still names the line
    // that broke the loop.
    if (malformed)
        return fail("\nline " + std::to_string(lineNumber) + " is not a record");
    UpdateProgress(progress, total, -1, -1);
    if (option != kLineFormatCsv)
        g.FinishLines();
    bool result = c > 0;

    if (m_report != 0)
    {
        char summary[256];
        if (option >= 30 && option <= 34)
            std::snprintf(summary, sizeof(summary),
                          "Number of points : %6d \n\nNumber of sets   : %6d \nNumber of lines  : %6d \n\n", c, s,
                          g.m_lines ? g.m_lineCount : 0);
        else if (option == kLineFormatCsv)
            std::snprintf(summary, sizeof(summary), "Number of cross lines decode: %d \n", c);
        else
            std::snprintf(summary, sizeof(summary), "Number of values : %6d \n", c);
        QLog::LogText(QLog::Info, summary);
        // The box appears only when message boxes are enabled. Cancel turns a successful import
        // into false, but m_line keeps the imported data.
        if (QLog::MessageBoxesEnabled() && AfxMessageBox(summary, MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            result = false;
    }
    return result;
}

// Returns the size in bytes of the saved project, or 0 on failure. Once past the first check the
// evaluator is used up: m_line is reset whether or not the save works, so another save needs a new
// import.
int64_t CGeoidModel::SaveLines(const double*, int, Rux::IProgress* progress)
{
    if (m_fileName.empty() || !m_line)
        return 0;
    CGeoidLine& g = *Corridor(m_line);
    if (!g.Create(nullptr, kGeoidTypeBinary))
    {
        Report("Unable to open file: " + ShortenPath(m_fileName));
        m_line.reset();
        return 0;
    }
    const std::string target = ResolveFieldPath(m_fileName);
    // The sets are named after the model file.
    g.m_path = target;
    bool written = false;
    // A CSV import has already filled the project, so it is saved as it stands. The other formats
    // still need their survey lines and boundary written, and both must be in place before the
    // surface is linked from them.
    if (g.m_format == kLineFormatCsv)
        written = g.SaveProject(target, m_report != 0);
    else
    {
        UpdateProgress(progress, 0, 4, 0);
        g.WriteLines();
        UpdateProgress(progress, 1, -1, -1);
        g.WriteBoundary(std::max(m_lineParameters[3], 0), std::max(m_lineParameters[4], 0));
        UpdateProgress(progress, 2, -1, -1);
        g.BuildSurface(m_lineParameters[0], std::max(m_lineParameters[1], 100), std::max(m_lineParameters[2], 100),
                       false);
        UpdateProgress(progress, 3, -1, -1);
        written = g.SaveProject(target, m_report != 0);
        UpdateProgress(progress, 4, -1, -1);
    }
    // The outcome is held in written so that the project is closed and dropped on both paths
    // before the file is measured.
    g.Close();
    m_line.reset();
    if (!written)
    {
        Report("Unable to write to file: " + ShortenPath(m_fileName));
        return 0;
    }
    std::error_code ec;
    std::string saved = target;
    // The size is looked up under the project extension: "route.txt" is measured as
    // "route.txt.pro", while "route.PRO" keeps its name. The error code overload turns a missing
    // file into 0 instead of an exception.
    if (LowerExtension(saved) != "pro" && LowerExtension(saved) != "~pr")
        saved += ".pro";
    const auto size = std::filesystem::file_size(saved, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

bool CGeoidModel::OpenLines(int fileFormat)
{
    if (m_fileName.empty())
        return false;
    if (m_line && m_line->m_path != m_fileName)
        m_line.reset();
    if (!m_line)
    {
        auto line = std::make_unique<CGeoidLine>(m_fileName.c_str());
        // The evaluator is held locally until Read succeeds, so a failed open leaves m_line empty.
        if (!line->Read(nullptr, kGeoidTypeBinary))
        {
            Report("Unable to open file: " + ShortenPath(m_fileName));
            return false;
        }
        m_line = std::move(line);
    }
    CGeoidLine& g = *Corridor(m_line);
    if (m_factor != 0.0)
        g.m_factor = m_factor;
    g.m_offset = m_offset;
    // A fileFormat of -1 asks for the definition's own option; if that is negative too, the
    // evaluator's format is kept.
    const int format = fileFormat == -1 ? m_definition.FileOption : fileFormat;
    if (format >= 0)
        g.m_format = format;
    g.BuildSurface(m_lineParameters[0], std::max(m_lineParameters[1], 100), std::max(m_lineParameters[2], 100), false);
    return true;
}

// The evaluator object itself stays in m_line; GetLineHeight then finds it closed and answers
// -999.
void CGeoidModel::CloseLines()
{
    if (m_line && m_line->IsOpen())
        m_line->Close();
}

// z is subtracted from the model value: with offset 0, factor 1, a surface elevation of 45.2 and z
// 40, the answer is 5.2. Callers must test for -999 before using the result.
double CGeoidModel::GetLineHeight(double x, double y, double z)
{
    if (!m_line || !m_line->IsOpen())
    {
        Report("Unable to interpolate geoid height");
        return -999.0;
    }
    return Corridor(m_line)->GetHeight(x, y, z);
}
