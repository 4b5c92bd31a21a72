// The import of a provider's grid into the grid evaluator's memory: text
// grids, point lists and the agencies' binary grids. Every count a file
// states is bounded by the file's size (and a cap) before anything is
// allocated, text is read in bounded lines, and a failure leaves no half-read
// grid behind unless the values were being read.
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "libraries/core/QLog.h"
#include "libraries/geodesy/geoid/GeoidCodes.h"
#include "libraries/geodesy/geoid/GeoidGridFiles.h"
#include "libraries/geodesy/geoid/GeoidModel.h"
#include "platform/win32/MessageBox.h"

namespace
{

// No grid of a provider comes near this many nodes (a 1' global grid has 93 million).
constexpr int64_t kGiMaxNodes = int64_t(1) << 28;

// Lines of a data file, read through a buffer with positioned reads. A line
// longer than the line buffer is returned in pieces, as a fixed buffer would.
class GiLineReader
{
public:
    GiLineReader(const GeoidDataFile& file, std::size_t lineLength)
        : m_file(file), m_lineLength(std::max<std::size_t>(lineLength, 80) - 1)
    {}
    void Rewind()
    {
        m_offset = m_start = m_end = 0;
        m_eof = false;
    }
    // The byte offset of the next unread character.
    uint64_t Position() const { return m_offset - (m_end - m_start); }
    bool Next(std::string& line)
    {
        line.clear();
        for (;;)
        {
            if (m_start == m_end && !Fill())
                return !line.empty();
            const char* begin = m_buffer.data() + m_start;
            const std::size_t room = m_lineLength - line.size();
            const std::size_t n = std::min(m_end - m_start, room);
            const void* nl = std::memchr(begin, '\n', n);
            if (nl)
            {
                const std::size_t k = static_cast<const char*>(nl) - begin;
                line.append(begin, k);
                m_start += k + 1;
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                return true;
            }
            line.append(begin, n);
            m_start += n;
            if (line.size() >= m_lineLength)
                return true;
        }
    }
    bool Failed() const { return m_failed; }
    GeoidFileError error;

private:
    bool Fill()
    {
        if (m_eof)
            return false;
        m_buffer.resize(1 << 20);
        const long got = m_file.ReadSome(m_offset, m_buffer.data(), m_buffer.size(), &error);
        if (got <= 0)
        {
            m_failed = got < 0;
            m_eof = true;
            return false;
        }
        m_offset += static_cast<uint64_t>(got);
        m_start = 0;
        m_end = static_cast<std::size_t>(got);
        return true;
    }
    const GeoidDataFile& m_file;
    std::size_t m_lineLength;
    std::vector<char> m_buffer;
    uint64_t m_offset = 0;
    std::size_t m_start = 0, m_end = 0;
    bool m_eof = false, m_failed = false;
};

// The numbers at the start of text: standard conversions one after another,
// up to the first text that is no number or an infinite one. commas: a comma
// separates numbers like a space.
void GiNumbers(const char* p, std::vector<double>& out, bool commas, std::size_t most = 64)
{
    out.clear();
    while (out.size() < most)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || (commas && *p == ','))
            ++p;
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p || !std::isfinite(v))
            return;
        out.push_back(v);
        p = end;
    }
}

bool GiBlank(const std::string& line)
{
    return std::all_of(line.begin(), line.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Extent and spacing of one axis of a point list.
struct GiAxisScan
{
    double min = std::numeric_limits<double>::infinity(), max = -std::numeric_limits<double>::infinity();
    double spacing = 0.0, tolerance = 1.0 / 3600000.0, sum = 0.0, previous = 0.0;
    int summed = 0;
    bool hasPrevious = false;

    // The return tells whether the value is a new maximum (1), minimum (0) or neither (-1).
    int Add(double v)
    {
        int extreme = -1;
        if (v > max)
        {
            max = v;
            extreme = 1;
        }
        if (v < min)
        {
            min = v;
            extreme = 0;
        }
        if (hasPrevious)
        {
            const double d = std::fabs(v - previous);
            if (d > tolerance)
            {
                if (spacing == 0.0 || d < spacing)
                {
                    spacing = d;
                    tolerance = 0.1 * d;
                }
                else if (d < 2.0 * spacing)
                {
                    sum += d;
                    ++summed;
                }
            }
        }
        previous = v;
        hasPrevious = true;
        return extreme;
    }
    double Spacing() const
    {
        if (summed > 1 && sum > tolerance)
        {
            const double mean = sum / summed;
            if (std::fabs(mean - spacing) < 0.1 * spacing)
                return mean;
        }
        return spacing;
    }
};

const char* GiOrderText(int order)
{
    switch (order)
    {
    case 1: return "[south-west to north-east]  \n";
    case 2: return "[north-west to south to east]  \n";
    case 3: return "[south-west to north to east]  \n";
    default: return "[north-west to south-east]  \n";
    }
}

std::string GiSummary(int format, const double e[6], int nodes, int order)
{
    static const char* const kAngular[6] = {"Minimum latitude  : %12.6f \n", "Maximum latitude  : %12.6f \n",
                                            "Spacing latitude  : %12.6f \n", "Minimum longitude : %12.6f \n",
                                            "Maximum longitude : %12.6f \n", "Spacing longitude : %12.6f \n"};
    static const char* const kMetric[6] = {"Minimum easting   : %12.3f \n", "Maximum easting   : %12.3f \n",
                                           "Spacing easting   : %12.3f \n", "Minimum northing  : %12.3f \n",
                                           "Maximum northing  : %12.3f \n", "Spacing northing  : %12.3f \n"};
    static const char* const kLocal[6] = {"Minimum local x   : %12.3f \n", "Maximum local x   : %12.3f \n",
                                          "Spacing local x   : %12.3f \n", "Minimum local y   : %12.3f \n",
                                          "Maximum local y   : %12.3f \n", "Spacing local y   : %12.3f \n"};
    const char* const* lines = format >= 25 && format <= 26   ? kLocal
                               : format >= 20 && format <= 24 ? kMetric
                                                              : kAngular;
    std::string text;
    char line[96];
    for (int i = 0; i < 6; ++i)
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        std::snprintf(line, sizeof line, lines[i], e[i]);
#pragma GCC diagnostic pop
        text += line;
    }
    std::snprintf(line, sizeof line, "Number of values  : %12d   \n", nodes);
    return text + line + GiOrderText(order);
}

bool GiIsTextGrid(int f)
{
    return f == 10 || f == 11 || f == 20 || f == 21 || f == 25 || f == 26;
}

bool GiIsPointList(int f)
{
    return f == 14 || f == 15 || f == 22 || f == 23 || f == 24;
}

bool GiIsBinary(int f)
{
    return f == 12 || f == 13 || f == 16 || f == 17 || f == 19 || f == 28;
}

bool GiIsMetric(int f)
{
    return f == 2 || (f >= 20 && f <= 26);
}

// One point of a point list: axis 1, axis 2, value and the two OSTN shifts.
struct GiPoint
{
    double a1 = 0.0, a2 = 0.0, value = 0.0, shiftEast = 0.0, shiftNorth = 0.0;
};

} // namespace

bool CGeoidModel::ImportGrid(Rux::IProgress* progress)
{
    if (m_fileName.empty())
        return false;
    if (m_grid && m_grid->m_path != m_fileName)
        m_grid.reset();
    const unsigned dataType = static_cast<unsigned>(std::max(m_definition.DataType, 0));
    if (!m_grid || !m_grid->IsOpen())
    {
        auto grid = m_grid ? std::move(m_grid) : std::make_unique<CGeoidGrid>(m_fileName.c_str());
        if (!grid->Open(nullptr, dataType))
        {
            char text[64];
            std::snprintf(text, sizeof text, " \nType %d (text %d binary %d)\n", m_definition.DataType,
                          int(kGeoidTypeText), int(kGeoidTypeBinary));
            Report("Unable to open file: " + ShortenPath(m_fileName) + text);
            return false;
        }
        m_grid = std::move(grid);
    }
    CGeoidGrid& g = *m_grid;
    const GeoidDataFile& file = g.m_file;
    const std::string shortName = ShortenPath(m_fileName);
    GiLineReader reader(file, static_cast<std::size_t>(std::max(m_lineBufferLength, 80)));

    // A read failure aborts the evaluator and frees it.
    auto readFailure = [&]() {
        Report("Unable to read from file: " + shortName);
        m_grid->Abort();
        m_grid.reset();
        return false;
    };
    // A damaged header is an error whatever the report flag says; the evaluator stays.
    auto headerFailure = [&](GridHeaderFault fault) {
        QLog::LogText(QLog::Error, GridHeaderFaultText(fault, shortName));
        g.Close();
        return false;
    };

    g.InvalidateReadCache();
    if (m_factor != 0.0)
        g.m_factor = m_factor;
    g.m_offset = m_offset;
    if (m_definition.DataOption >= 0)
        g.m_format = m_definition.DataOption;
    const int format = g.m_format;
    const bool seconds = m_definition.DataUnit == kGeoidUnitSeconds;
    bool success = true;
    g.m_storageOrder = 0;
    g.m_valueType = 0;
    g.m_byteOrder = 0;
    UpdateProgress(progress, 0, 100, -10);

    BinaryGridLayout layout;
    int shownOrder = 0;
    std::vector<double> numbers;
    std::string line;
    int ignOrder = 0;

    // A data error of a point list: asked about with prompts, else the import ends.
    auto dataError = [&](double a1, double a2) {
        success = false;
        char text[200];
        std::snprintf(text, sizeof text,
                      "Geoid height data error at\n( %.6lf ; %.6lf ).\nPlease fix the geoid data file.", a1, a2);
        if (QLog::MessageBoxesEnabled() && AfxMessageBox(text, MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK)
            return true;
        QLog::LogText(QLog::Error, text);
        g.Close();
        return false;
    };
    const int valueColumn = std::max(m_definition.DataField - 1, 2);
    const bool ostn = format == 23, osgm = format == 24;
    bool swapLatLon = false;
    // Reads one point of a point list; false for a line that holds none (skipped), error set for a damaged one.
    bool started = false;
    double lastA1 = 0.0, lastA2 = 0.0;
    auto parsePoint = [&](const std::string& text, GiPoint& p, bool& damaged) {
        damaged = false;
        if (format == 15)
        {
            if (!ParseAusGeoidRecord(text, p.value, p.a1, p.a2))
                return false;
            return true;
        }
        if (ostn || osgm)
        {
            if (!started && (text.empty() || text[0] != '1'))
                return false;
            started = true;
            GiNumbers(text.c_str(), numbers, true);
            if (numbers.size() < (ostn ? 7u : 5u))
            {
                damaged = true;
                return false;
            }
            p.a1 = numbers[1];
            p.a2 = numbers[2];
            p.value = ostn ? numbers[5] : numbers[3];
            if (ostn)
            {
                p.shiftEast = numbers[3];
                p.shiftNorth = numbers[4];
            }
        }
        else
        {
            if (GiBlank(text))
                return false;
            GiNumbers(text.c_str(), numbers, false);
            if (numbers.size() < 3 || numbers.size() <= static_cast<std::size_t>(valueColumn))
            {
                damaged = true;
                return false;
            }
            p.a1 = swapLatLon ? numbers[1] : numbers[0];
            p.a2 = swapLatLon ? numbers[0] : numbers[1];
            p.value = numbers[static_cast<std::size_t>(valueColumn)];
        }
        if (seconds)
        {
            p.a1 /= 3600.0;
            p.a2 /= 3600.0;
        }
        lastA1 = p.a1;
        lastA2 = p.a2;
        return true;
    };

    // Step 4: the header.
    if (GiIsTextGrid(format))
    {
        int found = 0;
        while (found < 6 && reader.Next(line))
        {
            GiNumbers(line.c_str(), numbers, false);
            for (std::size_t k = 0; k < numbers.size() && found < 6; ++k)
                g.SetExtent(found++, numbers[k], seconds);
        }
        if (reader.Failed())
            return readFailure();
        if (found < 6)
            return headerFailure(GridHeaderFault::GridLines);
    }
    else if (format == 18)
    {
        if (!reader.Next(line))
            return reader.Failed() ? readFailure() : headerFailure(GridHeaderFault::GridLines);
        GiNumbers(line.c_str(), numbers, false, 11);
        if (numbers.size() < 6)
            return headerFailure(GridHeaderFault::GridLines);
        for (int k = 0; k < 6; ++k)
            g.SetExtent(k, numbers[static_cast<std::size_t>(k)], seconds);
        auto number = [&](std::size_t k, double otherwise) { return k < numbers.size() ? numbers[k] : otherwise; };
        static constexpr int kIgnOrders[5] = {0, 3, 0, 2, 1};
        const double code = number(6, 0);
        ignOrder = code >= 1 && code <= 4 ? kIgnOrders[static_cast<int>(code)] : 0;
        if (number(7, 0) != 0 || number(8, 1) != 1 || number(9, 1) != 1)
            success = false;
        if (numbers.size() > 10)
            m_offset = numbers[10];
        shownOrder = ignOrder;
    }
    else if (GiIsPointList(format))
    {
        bool first = true;
        GiAxisScan axis1, axis2;
        GiPoint p;
        while (reader.Next(line))
        {
            if (first && !(ostn || osgm) && format != 15 && !GiBlank(line))
            {
                GiNumbers(line.c_str(), numbers, false);
                swapLatLon = format == 14 && !numbers.empty() && !CGeoidData::IsValidLatitude(numbers[0]);
                first = false;
            }
            bool damaged;
            if (!parsePoint(line, p, damaged))
            {
                if (damaged && !dataError(lastA1, lastA2))
                    return false;
                continue;
            }
            const int e1 = axis1.Add(p.a1), e2 = axis2.Add(p.a2);
            // The order the data runs in: by latitude for llh, by northing for the metric lists.
            const int extreme = format == 14 ? e1 : e2;
            if (format != 15 && extreme >= 0)
                shownOrder = extreme;
        }
        if (reader.Failed())
            return readFailure();
        if (!(axis1.max >= axis1.min) || !(axis2.max >= axis2.min))
            return headerFailure(GridHeaderFault::GridLines);
        const double e[6] = {axis1.min, axis1.max, axis1.Spacing(), axis2.min, axis2.max, axis2.Spacing()};
        std::copy(e, e + 6, g.m_extents);
    }
    else if (GiIsBinary(format))
    {
        const GridHeaderFault fault = ReadBinaryGridHeader(file, format, m_fileName, layout);
        if (fault == GridHeaderFault::Short)
            return readFailure();
        if (fault != GridHeaderFault::None)
        {
            std::copy(layout.extents, layout.extents + 6, g.m_extents);
            g.m_byteOrder = layout.byteOrder;
            return headerFailure(fault);
        }
        std::copy(layout.extents, layout.extents + 6, g.m_extents);
        g.m_storageOrder = layout.storageOrder;
        g.m_valueType = layout.valueType;
        g.m_byteOrder = layout.byteOrder;
        g.m_dataOffset = layout.dataOffset;
        if (layout.factor != 0.0)
            g.m_factor = layout.factor;
        if (layout.hasNoData)
            g.m_noData = layout.noData;
        if (layout.vertcon && g.m_factor != -0.001)
            g.m_factor *= -0.001;
        shownOrder = layout.storageOrder;
    }
    else
        return headerFailure(GridHeaderFault::Unsupported);

    // Step 5: the grid's size, bounded before the values are allocated.
    g.RoundExtents();
    g.UpdateGridSize();
    const int64_t textBound = std::max<int64_t>(static_cast<int64_t>(file.Size()), 1 << 20);
    if (g.m_nodeCount <= 0 || g.m_nodeCount > kGiMaxNodes || (!GiIsBinary(format) && g.m_nodeCount > textBound))
    {
        g.m_rows = g.m_columns = g.m_nodeCount = 0;
        return headerFailure(GridHeaderFault::GridLines);
    }
    g.SyncHeader(true, nullptr);
    // The binary layouts give every node a value when the file holds them all
    // (nga: whole rows, or the import fails); the others may leave nodes without one.
    const int ngaColumns = format == 16 ? static_cast<int>(std::lround(360.0 / g.m_extents[5])) : 0;
    const int64_t binaryValues = (static_cast<int64_t>(file.Size()) - g.m_dataOffset) / 4;
    const bool everyNode =
        format == 16 ? g.m_columns <= ngaColumns + 1 : GiIsBinary(format) && binaryValues >= g.m_nodeCount;
    g.AllocateValues(!everyNode, 0.0, 0.0);
    UpdateProgress(progress, 0, 100, -10);

    // Step 6: the summary.
    if (g.m_nodeCount == 0)
        success = false;
    if (m_report != 0 && QLog::MessageBoxesEnabled())
    {
        const std::string summary = GiSummary(format, g.m_extents, g.m_nodeCount, shownOrder);
        if (AfxMessageBox(summary.c_str(), MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
            success = false;
    }
    if (!success)
    {
        g.Close();
        return false;
    }
    // Unset values are allocated only now that each node is about to be read.
    if (everyNode)
        g.AllocateUnsetValues();

    // Step 7: the values.
    g.m_noData = m_definition.Mask;
    g.m_axisFlag = GiIsMetric(format) ? 1 : 0;
    if (format == 18)
        g.m_storageOrder = ignOrder;
    else if (!GiIsBinary(format))
    {
        g.m_storageOrder = 0;
        g.m_valueType = 0;
    }
    const int nodes = g.m_nodeCount;
    const int step = std::max(nodes / 100, 1);
    int stored = 0;
    auto progressAfter = [&](int index) {
        if ((index + 1) % step == 0)
            UpdateProgress(progress, static_cast<int>(100.0 * (index + 1) / nodes), -1, 0);
    };
    // Bulk reads report the hundredths they passed, once per block of values.
    int reported = 0;
    auto progressThrough = [&](int64_t done) {
        const int percent = static_cast<int>(100 * done / nodes);
        if (percent > reported)
        {
            reported = percent;
            UpdateProgress(progress, percent, -1, 0);
        }
    };
    std::vector<float> shiftEast, shiftNorth;

    if (GiIsTextGrid(format) || format == 18)
    {
        // Text values in file order; for ign every first number of a pair.
        // The reader stands after the header's line.
        bool pairSecond = false;
        while (stored < nodes && reader.Next(line))
        {
            GiNumbers(line.c_str(), numbers, false, 1 << 20);
            for (double v : numbers)
            {
                if (format == 18)
                {
                    pairSecond = !pairSecond;
                    if (!pairSecond)
                        continue;
                }
                if (stored >= nodes)
                    break;
                g.StoreScaled(stored, v);
                progressAfter(stored++);
            }
        }
        if (reader.Failed())
            return readFailure();
    }
    else if (GiIsPointList(format))
    {
        if (ostn)
        {
            shiftEast.assign(static_cast<std::size_t>(nodes), -999.0f);
            shiftNorth.assign(static_cast<std::size_t>(nodes), -999.0f);
        }
        reader.Rewind();
        started = false;
        GiPoint p;
        bool damaged;
        while (reader.Next(line))
        {
            if (!parsePoint(line, p, damaged))
                continue;
            const int index = g.NearestIndex(p.a1, p.a2);
            g.StoreScaled(index, p.value);
            if (ostn)
            {
                g.StoreScaledInto(index, p.shiftEast, shiftEast.data(), false);
                g.StoreScaledInto(index, p.shiftNorth, shiftNorth.data(), false);
            }
            progressAfter(stored++);
        }
        if (reader.Failed())
            return readFailure();
    }
    else if (format == 16)
    {
        // Records of one row each, framed by their lengths; the closing column
        // repeats the first (the header gives the grid n + 1 columns). Read
        // about a megabyte of rows at a time, straight into the grid. Most of
        // a global grid's cost is the first touch of its fresh pages (their
        // clearing and the copy into them), which is bound to the core: a
        // second thread reads the southern half of a large grid meanwhile.
        const int n = ngaColumns;
        const std::size_t recordWords = static_cast<std::size_t>(n) + 2;
        const int rowsPerRead = std::max(1, static_cast<int>((std::size_t(1) << 20) / (recordWords * 4)));
        const bool large = int64_t(g.m_nodeCount) * 4 >= (int64_t(8) << 20) && g.m_rows >= 2 * rowsPerRead;
        const int split = large ? g.m_rows / 2 / rowsPerRead * rowsPerRead : g.m_rows;
        std::atomic<int> southRows{0};
        std::atomic<bool> southFailed{false};
        // Joined when it goes out of scope, so that no path leaves it running over freed values.
        std::jthread south;
        if (split < g.m_rows)
            south = std::jthread([&] {
                try
                {
                    GeoidFileError error;
                    for (int first = split; first < g.m_rows && !southFailed.load(std::memory_order_relaxed);
                         first += rowsPerRead)
                    {
                        const int rows = std::min(rowsPerRead, g.m_rows - first);
                        if (!g.StoreFramedRows(first, rows, n, &error))
                            southFailed = true;
                        else
                            southRows.fetch_add(rows, std::memory_order_relaxed);
                    }
                }
                catch (...)
                {
                    southFailed = true;
                }
            });
        bool failed = false;
        for (int first = 0; first < split && !failed; first += rowsPerRead)
        {
            const int rows = std::min(rowsPerRead, split - first);
            GeoidFileError error;
            failed = !g.StoreFramedRows(first, rows, n, &error);
            if (!failed)
                progressThrough(int64_t(first + rows + southRows.load(std::memory_order_relaxed)) * g.m_columns);
        }
        // The southern rows are done (or given up) before a failure frees the values.
        if (failed)
            southFailed = true;
        if (south.joinable())
            south.join();
        if (failed || southFailed)
            return readFailure();
    }
    else
    {
        // Binary values from the data offset, as many as the grid has and the file holds.
        const int size = 4;
        const int64_t available = (static_cast<int64_t>(file.Size()) - g.m_dataOffset) / size;
        const int count = static_cast<int>(std::min<int64_t>(nodes, std::max<int64_t>(available, 0)));
        std::vector<unsigned char> chunk;
        std::vector<float> raw;
        const int perChunk = 1 << 18;
        for (int first = 0; first < count; first += perChunk)
        {
            const int k = std::min(perChunk, count - first);
            chunk.resize(static_cast<std::size_t>(k) * size);
            GeoidFileError error;
            if (!file.ReadAt(static_cast<uint64_t>(g.m_dataOffset) + static_cast<uint64_t>(first) * size, chunk.data(),
                             chunk.size(), &error))
                return readFailure();
            raw.resize(static_cast<std::size_t>(k));
            for (int i = 0; i < k; ++i)
            {
                uint32_t word;
                std::memcpy(&word, chunk.data() + static_cast<std::size_t>(i) * size, 4);
                if (g.m_byteOrder == -1)
                    word = __builtin_bswap32(word);
                // Integers are scaled from their exact value: a float would round those above 2^24.
                if (g.m_valueType == 2)
                    g.StoreScaled(first + i, static_cast<int32_t>(word));
                else
                    std::memcpy(&raw[static_cast<std::size_t>(i)], &word, 4);
            }
            if (g.m_valueType != 2)
                g.StoreScaledRange(first, raw.data(), k);
            progressThrough(int64_t(first) + k);
        }
    }

    // Step 8: the values are in memory, already scaled: the grid keeps them unscaled from here on.
    g.Close();
    g.m_factor = 1.0;
    g.m_offset = 0.0;
    g.m_valueType = 0;
    g.m_byteOrder = 0;
    if (ostn)
    {
        // The shift grids go beside the prepared model (beside the data when it has no name).
        const std::string model = m_definition.GeoidFile.empty() ? m_fileName : m_definition.GeoidFile;
        const std::size_t slash = model.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? std::string() : model.substr(0, slash + 1);
        std::string upper = m_fileName;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
        const std::string yy = upper.find("OSTN15") != std::string::npos ? "15" : "02";
        if (WriteGridArray((folder + "OSTN" + yy + "E.BIN").c_str(), shiftEast.data()) == 0 ||
            WriteGridArray((folder + "OSTN" + yy + "N.BIN").c_str(), shiftNorth.data()) == 0)
            return false;
    }
    UpdateProgress(progress, 100, -1, 0);
    return true;
}
