/*
 * Turns the headers of several binary grid layouts into one common description, and carries out
 * the model's opening, saving, exporting and refilling of a grid. Opening feeds the file through
 * the header reader and copies the layout it finds into the evaluator held in m_grid; the saving
 * methods then work from that evaluator, so a grid must have been opened or imported before them.
 * Saving from a model library samples m_dll instead. The methods that write a file build it
 * through the atomic writer and answer 0 on failure, with a reported message once writing has been
 * tried.
 */
#include "libraries/geodesy/geoid/GeoidGridFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/AtomicFile.h"

namespace
{

// Marks a node without a value. It is a whole number that float32 holds exactly, so it still
// compares equal after a round trip through a file.
constexpr double kGfNoValue = -999.0;

// Copies the bytes instead of casting the pointer, because header fields may sit at addresses not
// aligned for their type. Without swap the bytes are taken in the machine's own order.
uint32_t GfU32(const unsigned char* p, bool swap = false)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return swap ? __builtin_bswap32(v) : v;
}

int32_t GfI32(const unsigned char* p)
{
    return static_cast<int32_t>(GfU32(p));
}

uint16_t GfU16(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// The swap is done on the integer bits and the double is formed last, so reversed bytes are never
// handled as a floating-point number.
double GfF64(const unsigned char* p, bool swap = false)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    if (swap)
        v = __builtin_bswap64(v);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

float GfF32(const unsigned char* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Rounds to the nearest 1/unitsPerOne: 1.23456 with 1000 gives 1.235. From about 9e15 on a double
// has no fraction left to round, so v is returned unchanged; the negated test sends NaN the same
// way.
double GfRoundTo(double v, double unitsPerOne)
{
    const double scaled = v * unitsPerOne;
    if (!(std::fabs(scaled) < 9e15))
        return v;
    return std::round(scaled) / unitsPerOne;
}

// Node count of an axis, or -1 when the extents give none that fits.
int64_t GfAxisCount(double lo, double hi, double step)
{
    // Both tests are negated comparisons so that a NaN from a damaged header is refused as well.
    if (!(step > 0.0) || !(hi >= lo))
        return -1;
    // Rounding absorbs a spacing that has no exact binary form: 0 to 1 by 1/60 gives 60 intervals,
    // thus 61 nodes. The upper limit keeps the count within an int.
    const double n = std::round((hi - lo) / step) + 1.0;
    return n >= 1.0 && n < 2147483647.0 ? static_cast<int64_t>(n) : -1;
}

// True when the file holds count values of size bytes from offset on.
bool GfHolds(const GeoidDataFile& file, int64_t offset, int64_t count, int size)
{
    // The bound on count keeps the 64-bit product below from wrapping, which could make an
    // impossible grid seem to fit. Callers pass offsets that are not negative.
    if (count <= 0 || count > 2147483647)
        return false;
    return static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) * static_cast<uint64_t>(size) <= file.Size();
}

std::string GfLower(std::string s)
{
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string GfPrintf1(const char* format, const std::string& text)
{
    // The 200 extra bytes are for the message around the name; snprintf would cut a longer one
    // instead of overrunning the buffer.
    std::vector<char> buffer(text.size() + 200);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buffer.data(), buffer.size(), format, text.c_str());
#pragma GCC diagnostic pop
    return buffer.data();
}

} // namespace

std::string GridHeaderFaultText(GridHeaderFault fault, const std::string& name)
{
    switch (fault)
    {
    case GridHeaderFault::None: return {};
    case GridHeaderFault::Short: return GfPrintf1("Unable to read from file: %s", name);
    case GridHeaderFault::NotLittleEndian: return GfPrintf1("Binary format not little-endian %s", name);
    case GridHeaderFault::DataSize: return GfPrintf1("Binary data size not 4 bytes %s", name);
    case GridHeaderFault::GridLines: return GfPrintf1("Number of grid lines invalid %s", name);
    case GridHeaderFault::Unsupported: return GfPrintf1("Grid file format not yet supported %s", name);
    }
    return {};
}

// Fills out step by step, so after a fault it may be partly set. The import relies on this: it
// shows a refused header's extents and byte order in the grid. Only GridHeaderFault::None makes
// the whole layout usable.
GridHeaderFault ReadBinaryGridHeader(const GeoidDataFile& file, int format, const std::string& fileName,
                                     BinaryGridLayout& out)
{
    // Sized for the longest header read here, the 80 bytes of format 17.
    unsigned char h[80] = {};
    double* e = out.extents;
    // Derives the counts from the extents, so it may be called only once all six are set. Each
    // count is below 2^31, so their product fits in 64 bits before it is compared.
    auto counted = [&](int64_t offset, int size) {
        const int64_t rows = GfAxisCount(e[0], e[1], e[2]), columns = GfAxisCount(e[3], e[4], e[5]);
        return rows > 0 && columns > 0 && rows * columns < 2147483647 && GfHolds(file, offset, rows * columns, size);
    };
    switch (format)
    {
    case 10:
    case 20:
    case 25: {
        if (!file.ReadAt(0, h, 24, nullptr))
            return GridHeaderFault::Short;
        // Held as doubles for the conversion from degrees. A spacing of 1/60 degree arrives as the
        // float 0.0166666675, becomes about 60.000003 arc-seconds, and the rounding to thousandths
        // makes it 60 again.
        double v[6];
        for (int i = 0; i < 6; ++i)
            v[i] = GfF32(h + 4 * i);
        // Spacings below 1 cannot be arc-seconds of a model grid: the header is in degrees.
        if (v[2] < 1.0 || v[5] < 1.0)
            for (double& x : v)
                x = GfRoundTo(static_cast<float>(x * 3600.0), 1000.0);
        // At this point format 10 is in arc-seconds whichever unit the file used, so one division
        // gives degrees. Formats 20 and 25 keep their numbers as metres.
        for (int i = 0; i < 6; ++i)
            e[i] = format == 10 ? v[i] / 3600.0 : v[i];
        out.dataOffset = 24;
        return GridHeaderFault::None;
    }
    case 12: {
        if (!file.ReadAt(0, h, 72, nullptr))
            return GridHeaderFault::Short;
        double a[6];
        for (int i = 0; i < 6; ++i)
        {
            // Each angle is three integers: degrees, minutes and ten-thousandths of a second. 50,
            // 30 and 150000 give 50 + 0.5 + 15/3600 = 50.504167.
            const int32_t d = GfI32(h + 12 * i), m = GfI32(h + 12 * i + 4), u = GfI32(h + 12 * i + 8);
            const double v =
                std::fabs(double(d)) + std::fabs(double(m)) / 60.0 + std::fabs(double(u)) / 3600.0 / 10000.0;
            // The parts were summed by magnitude, so the sign of the degrees covers the whole
            // angle: -5 and 30 minutes give -5.5, not -4.5.
            a[i] = d < 0 ? -v : v;
        }
        // Minima and maxima first, then the spacings.
        const double ordered[6] = {a[0], a[1], a[4], a[2], a[3], a[5]};
        std::copy(ordered, ordered + 6, e);
        // The values are int32; the import scales such values from the exact integer.
        out.valueType = 2;
        out.dataOffset = 72;
        return counted(72, 4) ? GridHeaderFault::None : GridHeaderFault::GridLines;
    }
    case 13: {
        if (!file.ReadAt(0, h, 44, nullptr))
            return GridHeaderFault::Short;
        const int32_t rows = GfI32(h + 32), columns = GfI32(h + 36), kind = GfI32(h + 40);
        // The extents are filled before the checks because the import copies them even when the
        // header is refused.
        e[0] = GfF64(h);
        e[3] = GfF64(h + 8);
        e[2] = GfF64(h + 16);
        e[5] = GfF64(h + 24);
        // The maxima are not stored but follow from the counts: 181 rows of spacing 1 from -90 end
        // at 180 * 1 - 90 = 90. Subtracting 1.0 works in double, so an unchecked count cannot
        // overflow.
        e[1] = (rows - 1.0) * e[2] + e[0];
        e[4] = (columns - 1.0) * e[5] + e[3];
        // This word also serves as the byte-order test: a 1 stored the other way round reads as
        // 16777216. Whatever is not 1 is reported as not little-endian.
        if (kind != 1)
        {
            out.byteOrder = -1;
            return GridHeaderFault::NotLittleEndian;
        }
        // Order 1 runs from the south-west to the north-east, unlike the prepared file, which
        // starts in the north.
        out.storageOrder = 1;
        out.dataOffset = 44;
        out.rawRows = static_cast<uint32_t>(rows);
        out.rawColumns = static_cast<uint32_t>(columns);
        if (rows < 1 || columns < 1 || !GfHolds(file, 44, int64_t(rows) * columns, 4))
            return GridHeaderFault::GridLines;
        return GridHeaderFault::None;
    }
    case 16: {
        if (!file.ReadAt(0, h, 4, nullptr))
            return GridHeaderFault::Short;
        const int32_t length = GfI32(h);
        // The first record length settles both byte order and grid size. Only rows of 8640 values
        // (2.5 minutes) or 21600 values (1 minute) are known; 34560 with its bytes reversed reads
        // as 8847360 and matches neither.
        if (length != 4 * 8640 && length != 4 * 21600)
        {
            out.byteOrder = -1;
            return GridHeaderFault::NotLittleEndian;
        }
        const int n = length / 4;
        e[0] = -90.0;
        e[1] = 90.0;
        e[3] = 0.0;
        // Ending at 360 gives the axis n + 1 columns, although a record holds n values; the import
        // fills the last column from the first.
        e[4] = 360.0;
        e[2] = e[5] = 360.0 / n;
        // The offset is 0 because the four bytes just read belong to the first row's record and
        // are no separate header.
        out.dataOffset = 0;
        // Every row is a record: its values framed by two record lengths.
        const int64_t rows = n / 2 + 1;
        if (!GfHolds(file, 0, rows, length + 8))
            return GridHeaderFault::GridLines;
        return GridHeaderFault::None;
    }
    case 17: {
        if (!file.ReadAt(0, h, 80, nullptr))
            return GridHeaderFault::Short;
        e[0] = GfI32(h) / 3600.0;
        e[1] = GfI32(h + 4) / 3600.0;
        e[3] = GfI32(h + 8) / 3600.0;
        e[4] = GfI32(h + 12) / 3600.0;
        e[2] = GfU16(h + 16) / 3600.0;
        e[5] = GfU16(h + 18) / 3600.0;
        const double headerFactor = GfF64(h + 24);
        if (static_cast<int16_t>(GfU16(h + 32)) != 4)
            return GridHeaderFault::DataSize;
        // The header states a divisor, so 1000 becomes a factor of 0.001; 0 is taken as no
        // scaling, which also avoids the division. The no-value mark 9999 is scaled alike, here to
        // 9.999.
        out.factor = headerFactor == 0.0 ? 1.0 : 1.0 / headerFactor;
        out.hasNoData = true;
        out.noData = 9999.0 * out.factor;
        out.valueType = 2;
        out.dataOffset = 80;
        return counted(80, 4) ? GridHeaderFault::None : GridHeaderFault::GridLines;
    }
    case 19: {
        if (!file.ReadAt(0, h, 56, nullptr))
            return GridHeaderFault::Short;
        // This layout names columns before rows and axis 2 before axis 1, as SurferGridHeader
        // does. The counts are signed 16-bit, so one above 32767 turns negative and is refused
        // below.
        const int columns = static_cast<int16_t>(GfU16(h + 4)), rows = static_cast<int16_t>(GfU16(h + 6));
        e[3] = GfF64(h + 8);
        e[4] = GfF64(h + 16);
        e[0] = GfF64(h + 24);
        e[1] = GfF64(h + 32);
        // Must come before the spacings, which divide by the count less one. Eleven columns from 0
        // to 10 give a spacing of 1.
        if (columns <= 1 || rows <= 1)
            return GridHeaderFault::GridLines;
        e[5] = (e[4] - e[3]) / (columns - 1);
        e[2] = (e[1] - e[0]) / (rows - 1);
        out.storageOrder = 1;
        out.dataOffset = 56;
        out.rawRows = static_cast<uint32_t>(rows);
        out.rawColumns = static_cast<uint32_t>(columns);
        if (!GfHolds(file, 56, int64_t(rows) * columns, 4))
            return GridHeaderFault::GridLines;
        return GridHeaderFault::None;
    }
    case 28: {
        if (!file.ReadAt(0, h, 40, nullptr))
            return GridHeaderFault::Short;
        uint32_t rows = GfU32(h + 32), columns = GfU32(h + 36);
        // Counts below 65536 leave their upper half empty in the right byte order. A count of 181
        // stored big-endian reads as 0xB5000000, so a filled upper half in either count means that
        // the whole header is swapped.
        const bool big = (rows >> 16) != 0 || (columns >> 16) != 0;
        if (big)
        {
            out.byteOrder = -1;
            rows = __builtin_bswap32(rows);
            columns = __builtin_bswap32(columns);
        }
        e[0] = GfF64(h, big);
        e[3] = GfF64(h + 8, big);
        e[2] = GfF64(h + 16, big);
        e[5] = GfF64(h + 24, big);
        // A count of 0 wraps here to a huge unsigned number, which is well defined; the extent is
        // then meaningless, but the header is refused below.
        e[1] = double(rows - 1u) * e[2] + e[0];
        e[4] = double(columns - 1u) * e[5] + e[3];
        const std::string lower = GfLower(fileName);
        // Case does not matter, and the match may lie anywhere in the name as passed, folders
        // included.
        out.vertcon = lower.find("vertcon") != std::string::npos || lower.find("vcn") != std::string::npos;
        out.hasNoData = true;
        out.noData = -88.8888;
        out.storageOrder = 1;
        out.dataOffset = 40;
        out.rawRows = rows;
        out.rawColumns = columns;
        // Each count below 2^31 first, so that their product cannot overflow.
        if (rows < 1 || columns < 1 || rows > INT32_MAX || columns > INT32_MAX ||
            !GfHolds(file, 40, int64_t(rows) * columns, 4))
            return GridHeaderFault::GridLines;
        return GridHeaderFault::None;
    }
    default: return GridHeaderFault::Unsupported;
    }
}

// ---------------------------------------------------------------------------
// The grid file operations of the active model

namespace
{

// The prepared header of a grid: arc-seconds for angular, metres for metric grids.
PreparedGridHeader HeaderOf(const CGeoidData& grid)
{
    PreparedGridHeader h;
    // The model holds angular extents in degrees and the file holds arc-seconds, so 0.25 is
    // written as 900. Reading format 10 divides by 3600 again.
    const double unit = grid.IsMetric() ? 1.0 : 3600.0;
    for (int i = 0; i < 6; ++i)
        h.extents[i] = static_cast<float>(grid.m_extents[i] * unit);
    return h;
}

// The values of source in the prepared file's order (storage order 0 with the
// target's axis flag) over target's extents: the node of source nearest to
// each target node, -999 where source has none. A source read in place is
// read from its file and scaled by its own factor and offset; a source in
// another storage order is reordered, so that the prepared file, which is
// always read as order 0, keeps every value at its node.
std::vector<float> PreparedValues(const CGeoidGrid& target, const CGeoidGrid& source)
{
    // Starting with the no-value mark everywhere lets the loops simply skip a node that the source
    // does not cover.
    std::vector<float> out(static_cast<std::size_t>(std::max(target.m_nodeCount, 0)), static_cast<float>(kGfNoValue));
    const double* t = target.m_extents;
    const double* s = source.m_extents;
    // Identical grids are copied index by index, with no rounding that could move a value to a
    // neighbouring node.
    const bool same = std::equal(t, t + 6, s) && target.m_rows == source.m_rows && target.m_columns == source.m_columns;
    for (int i = 0; i < target.m_rows; ++i)
    {
        const double a1 = t[0] + i * t[2];
        const double f = (a1 - s[0]) / s[2];
        const long si = same ? i : std::lround(f);
        // The size test drops NaN and quotients too large for lround, whose result is then
        // unspecified; the other two drop rows outside the source.
        if (!same && (!(std::fabs(f) < 2e9) || si < 0 || si >= source.m_rows))
            continue;
        for (int j = 0; j < target.m_columns; ++j)
        {
            long sj = j;
            if (!same)
            {
                double a2 = t[3] + j * t[5];
                if (source.IsAngular())
                    a2 = source.NormaliseLongitude(a2, s);
                // The position in source columns: 10.26 in a source starting at 10 with spacing
                // 0.25 gives 1.04, so column 1 is used. There is no interpolation.
                const double g = (a2 - s[3]) / s[5];
                if (!(std::fabs(g) < 2e9))
                    continue;
                sj = std::lround(g);
                if (sj < 0 || sj >= source.m_columns)
                    continue;
            }
            const int from =
                source.NodeIndex(static_cast<int>(si), static_cast<int>(sj), source.m_rows, source.m_columns);
            // Each grid computes its own index from the same row and column, and this is where the
            // storage order changes.
            const int to = target.NodeIndex(i, j, target.m_rows, target.m_columns);
            if (to >= 0 && to < target.m_nodeCount)
            {
                // A grid read in place holds raw file values: they are saved as heights,
                // as an import stores them, so that the file's own scale is kept.
                double v = source.ValueAt(from);
                // The mark must stay unscaled: a factor of 0.001 would turn -999 into -0.999,
                // which looks like a real height.
                if (!source.HasValues() && v != kGfNoValue)
                    v = source.ScaleResult(v, 0.0);
                out[static_cast<std::size_t>(to)] = static_cast<float>(v);
            }
        }
    }
    return out;
}

} // namespace

// Makes m_grid ready for the current file name. Once a path is present, a failure leaves m_grid
// empty, so later calls cannot work on a half-opened grid.
bool CGeoidModel::OpenGrid(int fileFormat)
{
    if (m_fileName.empty())
        return false;
    // An evaluator opened for another path must not be reused after the file name has changed.
    if (m_grid && m_grid->m_path != m_fileName)
        m_grid.reset();
    if (!m_grid || !m_grid->IsOpen())
    {
        // A closed evaluator for the same path is taken over rather than rebuilt. It is held
        // locally until Read succeeds, so a failure destroys it and m_grid stays empty.
        auto grid = m_grid ? std::move(m_grid) : std::make_unique<CGeoidGrid>(m_fileName.c_str());
        if (!grid->Read(nullptr, kGeoidTypeBinary))
        {
            Report("Unable to open file: " + ShortenPath(m_fileName));
            return false;
        }
        m_grid = std::move(grid);
    }
    CGeoidGrid& g = *m_grid;
    g.InvalidateReadCache();
    g.m_noData = kGfNoValue;
    // A model factor of 0 means none is given, and the evaluator keeps its own. The header may
    // still replace either one below.
    if (m_factor != 0.0)
        g.m_factor = m_factor;
    g.m_offset = m_offset;
    // -1 asks for the format of the model definition; if that is negative too, the evaluator's
    // present format stands.
    const int format = fileFormat == -1 ? m_definition.FileOption : fileFormat;
    if (format >= 0)
        g.m_format = format;
    // Only these formats have their header interpreted here; others, such as 12 and 16, go
    // straight on to AllocateValues.
    static constexpr int kInPlace[] = {10, 13, 17, 19, 20, 25, 28};
    if (std::find(std::begin(kInPlace), std::end(kInPlace), g.m_format) != std::end(kInPlace))
    {
        BinaryGridLayout layout;
        const GridHeaderFault fault = ReadBinaryGridHeader(g.m_file, g.m_format, m_fileName, layout);
        if (fault != GridHeaderFault::None)
        {
            const std::string text = GridHeaderFaultText(fault, ShortenPath(m_fileName));
            // A damaged header is an error whatever the report flag says; an unreadable file only with it.
            if (fault == GridHeaderFault::Short)
                Report(text);
            else
                QLog::LogText(QLog::Error, text);
            g.Abort();
            m_grid.reset();
            return false;
        }
        std::copy(layout.extents, layout.extents + 6, g.m_extents);
        g.m_dataOffset = layout.dataOffset;
        g.m_storageOrder = layout.storageOrder;
        g.m_valueType = layout.valueType;
        g.m_byteOrder = layout.byteOrder;
        // Formats 20 and 25 are metric, and the import sets the same flag for them.
        g.m_axisFlag = g.m_format == 20 || g.m_format == 25 ? 1 : 0;
        if (layout.factor != 0.0)
            g.m_factor = layout.factor;
        if (layout.hasNoData)
            g.m_noData = layout.noData;
        // Runs after the header's factor is in place. A factor of 1 becomes -0.001, so 250
        // millimetres read as -0.25 metres; a model that already states -0.001 is not converted
        // twice.
        if (layout.vertcon && g.m_factor != -0.001)
            g.m_factor *= -0.001;
        g.RoundExtents();
        g.SyncHeader(true, nullptr);
    }
    g.AllocateValues(false, 0.0, 0.0);
    return true;
}

// Writes the opened grid, or the part of it given by area, as a prepared model file and returns
// the file's length. A grid of 181 by 361 nodes gives 24 + 4 * 65341 = 261388 bytes.
int64_t CGeoidModel::SaveGrid(const double* area, int fileFormat, Rux::IProgress* progress)
{
    if (m_fileName.empty() || !m_grid)
        return 0;
    const CGeoidGrid& source = *m_grid;
    // The new grid takes the source's layout, written as rows from the north
    // in float32, unscaled: the values are stored as the source gives them.
    CGeoidGrid target(m_fileName.c_str());
    target.m_format = source.m_format;
    target.m_axisFlag = source.m_axisFlag;
    if (fileFormat >= 0)
        target.m_format = fileFormat;
    std::copy(source.m_extents, source.m_extents + 6, target.m_extents);
    if (area)
    {
        std::copy(area, area + 6, target.m_extents);
        target.RoundExtents();
        // The area must lie inside the source; checked before the model file is touched.
        double clipped[6];
        std::copy(target.m_extents, target.m_extents + 6, clipped);
        // The clipping is tried on a separate object because only its answer is wanted; the target
        // keeps the requested extents.
        CGeoidData probe;
        probe.m_format = source.m_format;
        std::copy(clipped, clipped + 6, probe.m_extents);
        if (!probe.ClipExtents(source.m_extents))
        {
            Report("Unable to write to file: " + ShortenPath(m_fileName));
            return 0;
        }
    }
    // The counts must be recomputed from the final extents, since the node limit and the value
    // buffer depend on them.
    target.UpdateGridSize();
    // A damaged header read in place may describe far more nodes than any model has.
    if (target.m_nodeCount <= 0 || target.m_nodeCount > (1 << 28))
    {
        Report("Unable to write to file: " + ShortenPath(m_fileName));
        return 0;
    }
    UpdateProgress(progress, 0, 100, 0);
    const PreparedGridHeader header = HeaderOf(target);
    // All values are gathered before writing begins, because a source read in place may take them
    // from the very file that is about to be replaced.
    const std::vector<float> values = PreparedValues(target, source);
    std::error_code error;
    const bool ok = Rux::WriteFileAtomically(
        m_fileName,
        [&](Rux::AtomicFileWriter& out) {
            return out.Write(&header, sizeof header) && out.Write(values.data(), values.size() * sizeof(float));
        },
        &error);
    if (!ok)
    {
        Report("Unable to write to file: " + ShortenPath(m_fileName));
        return 0;
    }
    UpdateProgress(progress, 100, -1, 0);
    return static_cast<int64_t>(sizeof header) + 4 * static_cast<int64_t>(values.size());
}

// Writes values under the header of the current grid, for instance the shift grids of an import.
// The array must hold m_nodeCount floats and is written in the order given. The result counts the
// value bytes without the header, so a grid without nodes also gives 0.
int64_t CGeoidModel::WriteGridArray(const char* fileName, const float* values)
{
    if (!fileName || !*fileName || !values || !m_grid)
        return 0;
    const PreparedGridHeader header = HeaderOf(*m_grid);
    const std::size_t bytes = 4 * static_cast<std::size_t>(std::max(m_grid->m_nodeCount, 0));
    std::error_code error;
    const bool ok = Rux::WriteFileAtomically(
        fileName,
        [&](Rux::AtomicFileWriter& out) { return out.Write(&header, sizeof header) && out.Write(values, bytes); },
        &error);
    if (!ok)
    {
        Report("Unable to write to file: " + ShortenPath(fileName));
        return 0;
    }
    return static_cast<int64_t>(bytes);
}

// Writes numbered lines: the six extents as 1 to 6, then the nodes numbered from 1 again. The
// values are what ValueAt returns, without ScaleResult. Returns the number of nodes, which is 0
// for an empty grid even though its file is written.
long CGeoidModel::ExportGridText(Rux::IProgress* progress)
{
    if (m_fileName.empty() || !m_grid)
        return 0;
    const CGeoidGrid& g = *m_grid;
    const std::string name = m_fileName + ".txt";
    const int count = std::max(g.m_nodeCount, 0);
    // At least 1, because it is the divisor of the remainder below and a grid under 100 nodes
    // would give 0.
    const int step = std::max(count / 100, 1);
    UpdateProgress(progress, 0, 100, -10);
    std::error_code error;
    const bool ok = Rux::WriteFileAtomically(
        name,
        [&](Rux::AtomicFileWriter& out) {
            char line[64];
            std::string chunk;
            for (int i = 0; i < 6; ++i)
            {
                std::snprintf(line, sizeof line, "%012d %18.12lf\n", i + 1, g.m_extents[i]);
                chunk += line;
            }
            for (int k = 0; k < count; ++k)
            {
                std::snprintf(line, sizeof line, "%012d %12.6lf\n", k + 1, g.ValueAt(k));
                chunk += line;
                // Text is handed over about every hundredth of the grid, so memory stays small for
                // large grids.
                if ((k + 1) % step == 0)
                {
                    if (!out.Write(chunk))
                        return false;
                    chunk.clear();
                    // The double 100.0 keeps the product from overflowing an int, which would
                    // happen beyond about 21 million nodes.
                    UpdateProgress(progress, static_cast<int>(100.0 * (k + 1) / count), -1, 0);
                }
            }
            // Writes what remains after the last full step; for a grid without nodes that is the
            // six extent lines.
            return out.Write(chunk);
        },
        &error);
    if (!ok)
    {
        Report("Unable to write to file: " + ShortenPath(name));
        return 0;
    }
    UpdateProgress(progress, 100, -1, 0);
    return count;
}

// Samples the model library at each node of its own extents and writes a Surfer grid. The area
// argument is not used. Returns the file's length in bytes.
int64_t CGeoidModel::SaveDllGrid(const double*, int fileFormat, Rux::IProgress* progress)
{
    if (m_fileName.empty() || !m_dll)
        return 0;
    (void)fileFormat; // the Surfer grid has one layout
    const CGeoidDLL& d = *m_dll;
    // The Surfer header counts in 16 bits: a larger grid cannot be written as one.
    if (d.m_rows < 1 || d.m_columns < 1 || d.m_rows > 32767 || d.m_columns > 32767)
    {
        Report("Unable to write to file: " + ShortenPath(m_fileName));
        return 0;
    }
    UpdateProgress(progress, 0, 100, 0);
    SurferGridHeader header{};
    std::memcpy(header.tag, "DSBB", 4);
    header.columns = static_cast<uint16_t>(d.m_columns);
    header.rows = static_cast<uint16_t>(d.m_rows);
    // The header wants axis 2 first, the reverse of the extents array, hence indices 3 and 4
    // before 0 and 1.
    header.axis2Min = d.m_extents[3];
    header.axis2Max = d.m_extents[4];
    header.axis1Min = d.m_extents[0];
    header.axis1Max = d.m_extents[1];
    std::vector<float> row(static_cast<std::size_t>(d.m_columns));
    std::error_code error;
    const bool ok = Rux::WriteFileAtomically(
        m_fileName,
        [&](Rux::AtomicFileWriter& out) {
            if (!out.Write(&header, sizeof header))
                return false;
            for (int r = 0; r < d.m_rows; ++r)
            {
                // Each coordinate is computed from its index, so errors do not add up along the
                // grid, and is rounded to a thousandth of an arc-second when the extents are in
                // degrees.
                const double a1 = GfRoundTo(r * d.m_extents[2] + d.m_extents[0], 3600000.0);
                for (int c = 0; c < d.m_columns; ++c)
                {
                    const double a2 = GfRoundTo(c * d.m_extents[5] + d.m_extents[3], 3600000.0);
                    row[static_cast<std::size_t>(c)] = static_cast<float>(d.Evaluate(a1, a2, 0.0));
                }
                if (!out.Write(row.data(), row.size() * sizeof(float)))
                    return false;
            }
            return true;
        },
        &error);
    if (!ok)
    {
        Report("Unable to write to file: " + ShortenPath(m_fileName));
        return 0;
    }
    UpdateProgress(progress, 100, -1, 0);
    // Widened before multiplying: 32767 by 32767 values take over 4 * 10^9 bytes, more than an int
    // holds.
    return static_cast<int64_t>(sizeof header) + 4 * static_cast<int64_t>(d.m_rows) * d.m_columns;
}

// Gives the open grid new extents and, if they fit, new values in memory; no file is written.
// Returns the node count of the new layout whether or not the values were taken.
long CGeoidModel::SetGridValues(const double* area, const float* values, int rows, int columns, int fileFormat)
{
    if (!IsValid() || !m_grid || !area)
        return 0;
    CGeoidGrid& g = *m_grid;
    if (fileFormat >= 0)
        g.m_format = fileFormat;
    std::copy(area, area + 6, g.m_extents);
    g.RoundExtents();
    g.SyncHeader(true, nullptr);
    g.AllocateValues(true, 0.0, 0.0);
    // The caller's dimensions are compared with the counts that hold after the new area is set. On
    // a mismatch, or with null values, nothing is copied; otherwise values are taken in the grid's
    // own node order.
    if (values && rows == g.m_rows && columns == g.m_columns && g.m_nodeCount > 0)
        for (int k = 0; k < g.m_nodeCount; ++k)
            g.SetValue(k, values[k]);
    return g.m_nodeCount;
}
