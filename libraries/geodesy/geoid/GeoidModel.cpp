/*
 * Answers height queries by passing them to the evaluator that fits the model's kind, and keeps
 * the settings those evaluators work with. Init clears the object, resolves the id to a definition
 * and can go straight on to Open. Import and Open pick a file name, hand over to the method of the
 * requested kind and adopt that id and kind once it succeeds. Look-ups enter through GetHeight,
 * which needs a non-negative id and kind and gives -999 on failure. They also write m_lastHeight,
 * so even look-ups on one object must not run in parallel.
 */
#include "libraries/geodesy/geoid/GeoidModel.h"

#include <algorithm>
#include <cstdio>

#include "libraries/core/Progress.h"
#include "libraries/core/QLog.h"
#include "libraries/database/HeightModel.h"

namespace
{

// The TIN look-up and the TIN evaluator use the same number, and results are compared with it
// exactly, so all of them have to stay equal.
constexpr double kModelNoValue = -999.0;

// The user library's limits function: six pointers to the extents.
using ModelLimitsFunction = void (*)(double*, double*, double*, double*, double*, double*);

std::string Printf(const char* format, double a, double b = 0.0, double c = 0.0)
{
    // snprintf cuts the text at 159 characters plus the terminator, so a huge coordinate printed
    // with %lf cannot overrun the buffer. Arguments the format does not use are ignored.
    char text[160];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, format, a, b, c);
#pragma GCC diagnostic pop
    return text;
}

} // namespace

CGeoidModel::CGeoidModel()
{
    Reset();
}

CGeoidModel::CGeoidModel(int id, int modelClass, int kind, const char* fileName, double factor, double offset,
                         bool open)
{
    Reset();
    // Virtual calls made during construction stay in this class, so an override of Open or
    // OpenGrid in a derived class does not run from here.
    Init(id, modelClass, kind, fileName, factor, offset, open);
}

CGeoidModel::~CGeoidModel()
{
    ReleaseEvaluators();
}

// Nothing is logged until m_report is set. It starts at 0, and every Reset puts it back to 0.
void CGeoidModel::Report(const std::string& text) const
{
    if (m_report != 0)
        QLog::LogText(QLog::Error, text);
}

// The line parameters, the line buffer length and the progress range survive a reset; SetDefaults
// restores the first two itself.
void CGeoidModel::Reset()
{
    m_report = 0;
    // Callers release the evaluators first; any left (SetDefaults) are freed, not leaked.
    m_dll.reset();
    m_grid.reset();
    m_coef.reset();
    m_line.reset();
    m_tin.reset();
    m_class = m_id = m_kind = -1;
    m_fileName.clear();
    m_factor = 1.0;
    m_offset = 0.0;
    m_lastHeight = 0.0;
    m_definition = CGeoidInfo();
}

void CGeoidModel::ReleaseEvaluators()
{
    // The lambda is generic because the pointers have different evaluator types. Each evaluator is
    // closed while it is still owned, then freed; null ones pass through.
    auto release = [](auto& evaluator) {
        if (evaluator && evaluator->IsOpen())
            evaluator->Close();
        evaluator.reset();
    };
    release(m_dll);
    release(m_grid);
    release(m_coef);
    release(m_line);
    release(m_tin);
}

void CGeoidModel::Clear()
{
    ReleaseEvaluators();
    Reset();
}

void CGeoidModel::SetDefaults()
{
    m_lineBufferLength = 1024;
    const int defaults[5] = {1, 160, 1010, 10, 1};
    std::copy(defaults, defaults + 5, m_lineParameters);
    Reset();
}

// With open false the result can be true for kind 0 alone, because the evaluators have just been
// released and the other valid kinds need one. Reset has also cleared the report flag, so Report
// stays silent during the opening below.
bool CGeoidModel::Init(int id, int modelClass, int kind, const char* fileName, double factor, double offset, bool open)
{
    ReleaseEvaluators();
    Reset();
    if (id < 0)
        return IsValid();
    // For ids up to 1998 the range decides the class, whatever the caller passed: id 1200 with
    // class 0 becomes class 1 and stays 1200. Only larger, packed ids need the caller's class to
    // choose which part is extracted.
    if (id <= 998)
        modelClass = 0;
    else if (id <= 1998)
        modelClass = 1;
    else if (modelClass == 0)
        id = GetGeoidModelId(id);
    else if (modelClass == 1)
        id = GetLevelModelId(id);
    if (id == -1 || modelClass == -1)
        return IsValid();
    m_id = id;
    m_class = modelClass;
    m_definition = CGeoidInfo(id);
    m_kind = kind != -1 ? kind : m_definition.CalcOption;
    SetFileName(0, fileName);
    // A given offset counts only together with a given factor.
    m_factor = factor != 0.0 ? factor : m_definition.Factor;
    m_offset = factor != 0.0 ? offset : m_definition.Offset;
    // Here -1, null and 0.0 mean "keep", so Open works with the id, kind, factor and offset stored
    // just above.
    if (open)
        Open(-1, -1, nullptr, 0.0, 0.0, -1);
    return IsValid();
}

// Tests that the evaluator of the current kind exists, not that it is open. Kind 0 needs none, and
// kinds 12 and 13 fall to the default, so they are never valid.
bool CGeoidModel::IsValid() const
{
    if (m_id < 0 || m_kind < 0)
        return false;
    switch (m_kind)
    {
    case 0: return true;
    case 1: return m_dll != nullptr;
    case 10:
    case 11: return m_grid != nullptr;
    case 30:
    case 31: return m_line != nullptr;
    case 32: return m_tin != nullptr;
    default: return false;
    }
}

// Stricter than IsValid, but not a test of whether a height can be had: a grid that is not open
// still answers when it holds its values in memory.
bool CGeoidModel::IsOpen() const
{
    if (m_id < 0 || m_kind < 0)
        return false;
    switch (m_kind)
    {
    case 0: return true;
    case 1: return m_dll && m_dll->IsOpen();
    case 10:
    case 11: return m_grid && m_grid->IsOpen();
    case 30:
    case 31: return m_line && m_line->IsOpen();
    case 32: return m_tin && m_tin->IsOpen();
    default: return false;
    }
}

// Decided by the definition's file option and not by m_kind, so a kind chosen by the caller does
// not change the answer.
bool CGeoidModel::IsGridCoordinateModel() const
{
    const int o = m_definition.FileOption;
    return IsGridCoordinateSource(o) || IsLineSource(o) || IsTinSource(o);
}

bool CGeoidModel::IsWgs84FileDatum() const
{
    return m_id >= 0 && IsWgs84Datum(m_definition.FileDatum, false);
}

bool CGeoidModel::IsGrs80FileDatum() const
{
    return m_id >= 0 && IsGrs80Datum(m_definition.FileDatum, true);
}

bool CGeoidModel::SetFileName(int whichDefault, const char* name)
{
    const bool given = name && *name;
    // Kinds 31 and 32 get no default from the definition. Without a given name, whichDefault 0
    // erases the held one and the result is false; other values keep it.
    if (m_kind == 31 || m_kind == 32)
    {
        if (given)
            m_fileName = name;
        else if (whichDefault == 0)
            m_fileName.clear();
        return !m_fileName.empty();
    }
    if (given && whichDefault != 0)
        m_fileName = name;
    // The definition supplies a name only when none is held yet.
    if (m_fileName.empty())
        m_fileName = whichDefault == 2 ? m_definition.GeoidData : m_definition.GeoidFile;
    return !m_fileName.empty();
}

void CGeoidModel::GetLineParameters(int out[5]) const
{
    out[0] = m_lineParameters[0];
    // Clamped again on reading because m_lineParameters is public and can be written without the
    // setter: a stored 50 comes out here as 100. The first value passes unchanged.
    out[1] = std::max(m_lineParameters[1], 100);
    out[2] = std::max(m_lineParameters[2], 100);
    out[3] = std::max(m_lineParameters[3], 0);
    out[4] = std::max(m_lineParameters[4], 0);
}

void CGeoidModel::SetLineParameters(const int in[5])
{
    m_lineParameters[0] = in[0];
    m_lineParameters[1] = std::max(in[1], 100);
    m_lineParameters[2] = std::max(in[2], 100);
    m_lineParameters[3] = std::max(in[3], 0);
    m_lineParameters[4] = std::max(in[4], 0);
}

std::string CGeoidModel::GetFileTitle() const
{
    const CGeoidData* evaluator = nullptr;
    // Kinds 12 and 13 are served here although IsValid rejects them. When the kind has no
    // evaluator, the stored file name is returned as it stands.
    switch (m_kind)
    {
    case 1: evaluator = m_dll.get(); break;
    case 10:
    case 11: evaluator = m_grid.get(); break;
    case 12:
    case 13: evaluator = m_coef.get(); break;
    case 30:
    case 31: evaluator = m_line.get(); break;
    case 32: evaluator = m_tin.get(); break;
    }
    return evaluator ? ExtractFileName(evaluator->m_path, false) : m_fileName;
}

std::string CGeoidModel::ShortenPath(const std::string& path)
{
    const std::size_t first = path.find('\\'), last = path.rfind('\\');
    if (first == std::string::npos)
        return path;
    // A single backslash leaves no middle part to replace, so the leading part goes instead:
    // geoid\model.bin gives model.bin. Forward slashes are not looked for, so a path with no
    // backslash comes back whole.
    if (first == last)
        return path.substr(first + 1);
    return path.substr(0, first + 1) + "..." + path.substr(last);
}

void CGeoidModel::UpdateProgress(Rux::IProgress* progress, int position, int upper, int lower)
{
    // Returning here also skips storing the range, so the range reflects only calls that had a
    // receiver.
    if (!progress)
        return;
    if (upper >= 0)
    {
        m_progressLower = lower;
        m_progressUpper = std::max(upper, 1);
    }
    if (position >= 0)
    {
        // With a range of 20 to 120, position 70 reports 0.5. Positions beyond the range are
        // clamped, and an empty or reversed range reports 0 instead of dividing by zero.
        const double span = m_progressUpper - m_progressLower;
        Rux::ProgressInfo info;
        info.fraction = span > 0.0 ? std::clamp((position - m_progressLower) / span, 0.0, 1.0) : 0.0;
        progress->OnProgress(info);
    }
}

// ---------------------------------------------------------------------------
// Height look-ups

bool CGeoidModel::ClampToLimits(double& c, double min, double max, double step) const
{
    // Kept for the messages, since c may already have been moved to the minimum when the maximum
    // is tested.
    const double moved = c;
    // The margin is 0.01 step inside a limit and 0.1 step outside it. With limits 50 to 60 and
    // step 0.5, 50.004 and 49.96 both become 50, while 49.9 is rejected. GetHeightInline uses the
    // same 0.01 share to decide that a point needs no clamping, so the two must change together.
    if (c > min && c - min < 0.01 * step)
        c = min;
    else if (c < min && min - c < 0.1 * step)
        c = min;
    else if (c < min)
    {
        Report(Printf("Coordinate %lf out of limits [%lf, %lf]", moved, min, max));
        return false;
    }
    if (c < max && max - c < 0.01 * step)
        c = max;
    else if (c > max && c - max < 0.1 * step)
        c = max;
    else if (c > max)
    {
        Report(Printf("Coordinate %lf out of limits [%lf, %lf]", moved, min, max));
        return false;
    }
    return true;
}

double CGeoidModel::GetHeight(double x, double y, double z)
{
    if (m_id < 0 || m_kind < 0)
        return kModelNoValue;
    // m_lastHeight takes whatever the evaluation returns, -999 included. The early return above
    // and the default leave it untouched.
    switch (m_kind)
    {
    case 0: return m_lastHeight = GetFixedHeight(x, y, z);
    case 1: return m_lastHeight = GetDllHeight(x, y, z);
    case 10:
    case 11: return m_lastHeight = GetGridHeight(x, y, z);
    case 30:
    case 31: return m_lastHeight = GetLineHeight(x, y, z);
    case 32: return m_lastHeight = GetTinHeight(x, y, z);
    default:
        // Kinds 12 and 13 have no evaluation: no value, never the previous call's height.
        return kModelNoValue;
    }
}

double CGeoidModel::GetHeightAt(const double* p, int count)
{
    // Coordinates beyond count are taken as 0.0 and not read, so p may be null when count is 0.
    return GetHeight(count >= 1 ? p[0] : 0.0, count >= 2 ? p[1] : 0.0, count >= 3 ? p[2] : 0.0);
}

double CGeoidModel::GetFixedHeight(double, double, double z)
{
    // The offset is the whole correction, and the factor plays no part: offset 2.5 with z 1.0
    // gives 1.5.
    return m_offset - z;
}

double CGeoidModel::GetDllHeight(double x, double y, double z)
{
    if (!m_dll || !m_dll->IsOpen())
    {
        Report("Unable to calculate geoid height (DLL)");
        return kModelNoValue;
    }
    const CGeoidInfo& d = m_definition;
    // The limits are the definition's. x and y are local copies, so snapping one to a limit
    // changes only what Evaluate receives.
    if (!ClampToLimits(x, d.FirstMin, d.FirstMax, d.FirstStep) ||
        !ClampToLimits(y, d.SecondMin, d.SecondMax, d.SecondStep))
        return kModelNoValue;
    return m_dll->Evaluate(x, y, z);
}

double CGeoidModel::GetGridHeight(double x, double y, double z)
{
    // A grid read in place needs its file; an imported or given grid answers from memory.
    if (!m_grid || (!m_grid->IsOpen() && !m_grid->HasValues()))
    {
        Report("Unable to interpolate geoid height");
        return kModelNoValue;
    }
    // Minimum, maximum and step of the first coordinate come first, then the same three for the
    // second.
    const double* e = m_grid->m_extents;
    if (!ClampToLimits(x, e[0], e[1], e[2]))
        return kModelNoValue;
    // The longitude is normalised before its limits are tested; the other way round, a position
    // written in another turn of the circle could be refused although the grid covers it.
    y = m_grid->NormaliseLongitude(y, e);
    if (!ClampToLimits(y, e[3], e[4], e[5]))
        return kModelNoValue;
    return m_kind == 11 ? m_grid->InterpolateSpline(4, x, y, z) : m_grid->InterpolateBilinear(x, y, z);
}

// GetHeight does not call this; it answers kinds 12 and 13 itself with the same value.
double CGeoidModel::GetCoefHeight(double, double, double)
{
    return kModelNoValue;
}

// ---------------------------------------------------------------------------
// Import, save, open and close

bool CGeoidModel::ChooseFileName(int previousKind, const char* name, bool dataFile)
{
    // The name passed in wins, then the name already held, then the definition's file. Kinds 31
    // and 32 stop after the second, so they fail when neither exists.
    const bool given = name && *name;
    if (previousKind == 31 || previousKind == 32)
    {
        if (given)
            m_fileName = name;
    }
    else
    {
        if (given)
            m_fileName = name;
        if (m_fileName.empty())
            m_fileName = dataFile ? m_definition.GeoidData : m_definition.GeoidFile;
    }
    return !m_fileName.empty();
}

bool CGeoidModel::Import(int id, int kind, const char* dataFile, double factor, double offset, Rux::IProgress* progress)
{
    const int previousKind = m_kind;
    id = id == -1 ? m_id : id;
    kind = kind == -1 ? m_kind : kind;
    // Zero means "keep the current value", so this call cannot set a factor or an offset to zero.
    factor = factor == 0.0 ? m_factor : factor;
    offset = offset == 0.0 ? m_offset : offset;
    // Must precede ChooseFileName, which takes its default file from the definition of the new id.
    m_definition = CGeoidInfo(id);
    if (!ChooseFileName(previousKind, dataFile, true))
        return false;
    m_factor = factor;
    m_offset = offset;
    bool ok;
    switch (kind)
    {
    case 0: ok = true; break;
    case 1: ok = ImportDll(progress); break;
    case 10:
    case 11: ok = ImportGrid(progress); break;
    case 30:
    case 31: ok = ImportLines(progress); break;
    case 32: ok = ImportTin(progress); break;
    default: return false;
    }
    // The id and kind change only on success, whereas the definition, file name, factor and offset
    // have been set by now whatever the outcome.
    if (ok)
    {
        m_id = id;
        m_kind = kind;
    }
    return ok;
}

// Follows the same steps and "keep" values as Import, but falls back to the prepared model file
// where Import falls back to the data file.
bool CGeoidModel::Open(int id, int kind, const char* fileName, double factor, double offset, int fileFormat)
{
    const int previousKind = m_kind;
    id = id == -1 ? m_id : id;
    kind = kind == -1 ? m_kind : kind;
    factor = factor == 0.0 ? m_factor : factor;
    offset = offset == 0.0 ? m_offset : offset;
    m_definition = CGeoidInfo(id);
    if (!ChooseFileName(previousKind, fileName, false))
        return false;
    m_factor = factor;
    m_offset = offset;
    bool ok;
    switch (kind)
    {
    case 0: ok = true; break;
    case 1: ok = OpenDll(fileFormat); break;
    case 10:
    case 11: ok = OpenGrid(fileFormat); break;
    case 30:
    case 31: ok = OpenLines(fileFormat); break;
    case 32: ok = OpenTin(fileFormat); break;
    default: return false;
    }
    if (ok)
    {
        m_id = id;
        m_kind = kind;
    }
    return ok;
}

int64_t CGeoidModel::Save(const char* modelFile, const double* area, int fileFormat, Rux::IProgress* progress)
{
    if (m_id < 0 || m_kind < 0)
        return 0;
    // After an import the model's file is the provider's data: a save without a
    // name writes the prepared model file, never over the data it came from.
    const bool named = modelFile && *modelFile;
    if (!named && !m_definition.GeoidFile.empty() && m_fileName == m_definition.GeoidData)
        m_fileName = m_definition.GeoidFile;
    // A name given for the save replaces m_fileName and stays in force afterwards.
    if (!ChooseFileName(m_kind, modelFile, false))
        return 0;
    switch (m_kind)
    {
    case 1: return SaveDllGrid(area, fileFormat, progress);
    case 10:
    case 11: return SaveGrid(area, fileFormat, progress);
    case 30:
    case 31: return SaveLines(area, fileFormat, progress);
    case 32: return SaveTin(area, fileFormat, progress);
    default: return 0;
    }
}

long CGeoidModel::ExportText(Rux::IProgress* progress)
{
    if (m_id < 0 || m_kind < 0)
        return 0;
    if (m_fileName.empty())
        m_fileName = m_definition.GeoidFile;
    if (m_fileName.empty())
        return 0;
    // Only grids have a text export, so the other kinds give 0, the same result as a missing name.
    return m_kind == 10 || m_kind == 11 ? ExportGridText(progress) : 0;
}

// Without release only the current kind's evaluator is closed, and the id, kind, file name and
// definition stay. With release the object returns to its empty state, evaluators of other kinds
// included.
void CGeoidModel::Close(bool release)
{
    switch (m_kind)
    {
    case 1: CloseDll(); break;
    case 10:
    case 11: CloseGrid(); break;
    case 30:
    case 31: CloseLines(); break;
    case 32: CloseTin(); break;
    }
    if (release)
    {
        ReleaseEvaluators();
        Reset();
    }
}

bool CGeoidModel::ImportDll(Rux::IProgress* progress)
{
    if (m_fileName.empty() || m_definition.CalcFunction.empty() || m_definition.MinMaxFunction.empty())
        return false;
    // An evaluator for another path is dropped. One for the same path is kept and only receives
    // the settings below.
    if (m_dll && m_dll->m_path != m_fileName)
        m_dll.reset();
    if (!m_dll)
    {
        // Held locally until it has opened, so a failed attempt leaves m_dll null.
        auto dll = std::make_unique<CGeoidDLL>(m_fileName.c_str(), m_definition.CalcFunction.c_str());
        if (!dll->Open(nullptr, kGeoidTypeBinary))
        {
            Report("Unable to open DLL: " + ShortenPath(m_fileName));
            return false;
        }
        m_dll = std::move(dll);
    }
    if (m_factor != 0.0)
        m_dll->m_factor = m_factor;
    m_dll->m_offset = m_offset;
    if (m_definition.DataOption >= 0)
        m_dll->m_format = m_definition.DataOption;
    // The limits come from the library's own function.
    CGeoidInfo limits;
    limits.FileOption = 1;
    limits.GeoidFile = m_fileName;
    limits.MinMaxFunction = m_definition.MinMaxFunction;
    // A separate definition does the reading, so m_definition keeps its own limits. If the read
    // fails, the evaluator's extents stay as they were.
    if (limits.ReadFileHeader())
    {
        const double e[6] = {limits.FirstMin,  limits.FirstMax,  limits.FirstStep,
                             limits.SecondMin, limits.SecondMax, limits.SecondStep};
        for (int i = 0; i < 6; ++i)
        {
            m_dll->m_extents[i] = e[i];
            m_dll->RoundExtents();
        }
        m_dll->UpdateGridSize();
    }
    UpdateProgress(progress, 100, 100, 0);
    return true;
}

// Unlike ImportDll this needs no limits function and leaves the evaluator's extents alone; it
// loads through Read instead of Open.
bool CGeoidModel::OpenDll(int fileFormat)
{
    if (m_fileName.empty() || m_definition.CalcFunction.empty())
        return false;
    if (m_dll && m_dll->m_path != m_fileName)
        m_dll.reset();
    if (!m_dll)
    {
        auto dll = std::make_unique<CGeoidDLL>(m_fileName.c_str(), m_definition.CalcFunction.c_str());
        if (!dll->Read(nullptr, kGeoidTypeBinary))
        {
            Report("Unable to open DLL: " + ShortenPath(m_fileName));
            return false;
        }
        m_dll = std::move(dll);
    }
    // A zero factor leaves the evaluator's own factor in force, while the offset is handed over
    // even when it is zero.
    if (m_factor != 0.0)
        m_dll->m_factor = m_factor;
    m_dll->m_offset = m_offset;
    // -1 selects the definition's file option. If the outcome is still negative, the evaluator
    // keeps its format.
    const int format = fileFormat == -1 ? m_definition.FileOption : fileFormat;
    if (format >= 0)
        m_dll->m_format = format;
    return true;
}

// A coefficient model has no evaluation: its operations fail, so such a model
// is not valid and the chart datum records the correction as unavailable. The
// grid files, the grid import, the corridor and the TIN models have files of
// their own.
bool CGeoidModel::ImportCoef(Rux::IProgress* progress)
{
    // Position -1 sets the range to 0 to 100 without reporting anything.
    UpdateProgress(progress, -1, 100, 0);
    return false;
}

int64_t CGeoidModel::SaveCoef(const double*, int, Rux::IProgress* progress)
{
    UpdateProgress(progress, -1, 100, 0);
    return 0;
}

bool CGeoidModel::OpenCoef(int)
{
    return false;
}

void CGeoidModel::CloseDll()
{
    // Closing keeps the evaluator object, so IsValid does not change; ReleaseEvaluators is what
    // frees it.
    if (m_dll && m_dll->IsOpen())
        m_dll->Close();
}

void CGeoidModel::CloseGrid()
{
    if (m_grid && m_grid->IsOpen())
        m_grid->Close();
}

void CGeoidModel::CloseCoef()
{
    if (m_coef && m_coef->IsOpen())
        m_coef->Close();
}
