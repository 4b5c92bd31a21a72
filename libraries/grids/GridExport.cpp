/*
 * Walks the bins of one grid level and turns a layer, or two layers combined, into a point list, a
 * mapping project, a text raster or an in-memory occupancy mask. SetUpWalk prepares the bin walk
 * and one single-record codec per layer; the raster export does this itself with other settings.
 * For each bin, ExportedValue loads the record into the buffer of m_value, filters and scales it,
 * and Position then reads that same buffer, so the two must run in that order. Text results are
 * collected in memory and replace the target at the end, so a stopped export leaves the old file
 * alone.
 */
#include "libraries/grids/GridExport.h"

#include "libraries/ascii/GridPointLayout.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/grids/GridNumbers.h"
#include "platform/mfc/File.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <cstring>
#include <filesystem>
#include <iterator>

namespace
{
// Lines of the exported text files end as the files' Windows readers expect.
constexpr const char* kEnd = "\r\n";

uint8_t Flags(const CRUXGridCodec& codec, const uint8_t* record)
{
    // Starts at 0, so a record whose flag byte cannot be read counts as having no data.
    uint8_t f = 0;
    codec.GetByte(record, 0, f);
    return f;
}
} // namespace

CRUXGridExport::CRUXGridExport(CRUXGrid* grid) : CRUXGridIO(grid)
{}

void CRUXGridExport::SetNoDataText(const std::string& text)
{
    // An empty text keeps the current one.
    if (text.empty())
        return;
    // The field is zeroed and at most its size less one is copied, so the text stays terminated; a
    // longer text is cut.
    std::memset(m_settings.noDataText, 0, sizeof m_settings.noDataText);
    std::memcpy(m_settings.noDataText, text.data(), std::min(text.size(), sizeof m_settings.noDataText - 1));
}

// Each enabled bit can only reject, and a test whose field the layer lacks is passed over. The
// range test looks at the mean whatever kind is exported, while the non-zero test looks at the
// kind passed in.
bool CRUXGridExport::PassesFilter(const CRUXGridCodec& codec, const uint8_t* record, int kind) const
{
    const int32_t f = m_filter.flags;
    const uint8_t flags = Flags(codec, record);
    if ((f & 0x01) && codec.HasField(1))
    {
        const double n = codec.GetValue(record, 3);
        if (n < m_filter.minCount || (m_filter.maxCount > 0 && n > m_filter.maxCount))
            return false;
    }
    if ((f & 0x02) && codec.HasField(3) && codec.GetValue(record, 4) > m_filter.spreadLimit)
        return false;
    if (f & 0x04)
    {
        const double mean = codec.GetValue(record, 0);
        // The negated form also rejects NaN, as does the time test below.
        if (!(m_filter.lowest <= mean && mean <= m_filter.highest))
            return false;
    }
    if ((f & 0x08) && codec.GetValue(record, kind) == 0.0)
        return false;
    if ((f & 0x10) && codec.HasField(11))
    {
        const double t = codec.GetValue(record, 7);
        if (!(m_filter.earliest <= t && t <= m_filter.latest))
            return false;
    }
    if ((f & 0x20) && (flags & CRUXGridCodec::kFlagMarkA))
        return false;
    if ((f & 0x40) && (flags & CRUXGridCodec::kFlagMarkB))
        return false;
    return true;
}

// Must run before ExportedValue or Position, which rely on the level, the walk and the codecs set
// here.
void CRUXGridExport::SetUpWalk()
{
    m_level = m_settings.level;
    const bool extents = m_settings.step == 1;
    double minX, minY, maxX, maxY;
    // The polygon's extent merely narrows the walk; Position makes the exact test. Without an
    // extent the whole level is walked.
    if (m_settings.usePolygon && m_polygon.GetExtent(minX, minY, maxX, maxY))
        m_bins.InitRect(m_level, CRealRectPosUp(minX, maxY, maxX, minY), false, extents);
    else
        m_bins.InitLevel(m_level, false, extents);
    m_bins.SetStep(m_settings.step);
    m_value = m_grid->GetLayerCodec(m_settings.valueLayer);
    m_value.SetRecordCount(1);
    if (m_settings.combine)
    {
        m_second = m_grid->GetLayerCodec(m_settings.secondLayer);
        m_second.SetRecordCount(1);
    }
}

// Loads the current bin of the walk and gives its scaled value, or false when the bin is to be
// left out. On false, v may already have been changed and must not be used.
bool CRUXGridExport::ExportedValue(double& v)
{
    uint8_t* r = m_value.GetBuffer();
    if (!r || !m_bins.GetBinRecord(m_settings.valueLayer, r) || !(Flags(m_value, r) & CRUXGridCodec::kFlagData))
        return false;
    v = m_value.GetValue(r, m_settings.valueKind);
    if (m_settings.combine)
    {
        uint8_t* s = m_second.GetBuffer();
        if (!s || !m_bins.GetBinRecord(m_settings.secondLayer, s) || !(Flags(m_second, s) & CRUXGridCodec::kFlagData))
            return false;
        v = CRUXGridCodec::CombineValues(v, m_second.GetValue(s, m_settings.secondValueKind), m_settings.combine);
        // With two layers, PassesFilter is not called: the range and non-zero tests apply to the
        // combined value instead of to either input.
        if ((m_filter.flags & 0x04) && !(m_filter.lowest <= v && v <= m_filter.highest))
            return false;
        if ((m_filter.flags & 0x08) && v == 0.0)
            return false;
    }
    else if (!PassesFilter(m_value, r, m_settings.valueKind))
    {
        return false;
    }
    // Scaling comes after the filters, so limits are in unscaled units: with limits 10 to 20 and a
    // scale of -1, a value of 15 passes and leaves as -15.
    v *= m_settings.scale;
    return true;
}

// Needs the record that ExportedValue has just loaded into m_value. The polygon is tested against
// the final position, so a bin whose centre lies inside can still drop out when its extreme lies
// outside.
bool CRUXGridExport::Position(int col, int row, int i, int j, double& x, double& y) const
{
    m_grid->GetBinCenter(m_level, col, row, i, j, x, y);
    const int kind = m_settings.valueKind;
    if (m_settings.extremePosition && (kind == 1 || kind == 2))
    {
        const uint8_t* r = m_value.GetBuffer();
        uint8_t bx = 128, by = 128;
        // Kind 1 takes its offsets from bytes 6 and 8, kind 2 from 7 and 9. The assignment after
        // || restores 128, the middle of the byte range, when the read fails.
        m_value.GetByte(r, kind == 1 ? 6 : 7, bx) || (bx = 128);
        m_value.GetByte(r, kind == 1 ? 8 : 9, by) || (by = 128);
        m_grid->GetPositionInBin(m_level, bx, by, x, y);
    }
    return !m_settings.usePolygon || m_polygon.IsPointInside(x, y);
}

int CRUXGridExport::ExportPoints(Rux::IProgress* progress, ITransformGridToGrid& transform,
                                 const GridPointAscii::CLayout* layout)
{
    if (!m_grid || !m_grid->IsOpen())
        return RuxGridIO::kCannotCreate;
    const int format = m_settings.format;
    if (format == 12 && !layout)
        return RuxGridIO::kNoExportLayout;
    const bool geographic = m_grid->GetGridMode() == 1;
    RuxGridIO::CNumericScope numbers;
    // The layout writes through a file of its own beside the target; the
    // whole text then replaces the target in one rename.
    const std::string part = m_path + ".part";
    CStdioFile layoutFile;
    if (format == 12)
    {
        if (!layoutFile.Open(part.c_str(), CFile::modeCreate | CFile::modeWrite))
            return RuxGridIO::kCannotCreate;
        layout->WriteHeader(layoutFile);
    }
    // Testing the format first keeps a null layout from being used, since format 0 may come
    // without one.
    const bool wantsGeographic = format == 12 && layout->HasGeographicCoordinates(1);
    const bool wantsProjected = format == 12 && layout->HasGridCoordinates(1);
    SetUpWalk();
    std::string text;
    int count = 0;
    int col, row, i, j;
    const std::string caption = "Exporting Points File...";
    for (bool more = m_bins.BeginCell(col, row, i, j); more; more = m_bins.NextCell(col, row, i, j))
    {
        if (!Report(progress, m_bins.GetProgress(), caption, caption))
        {
            if (format == 12)
            {
                // Closed before removal, because Windows normally refuses to delete a file that is
                // still open.
                layoutFile.Close();
                std::error_code ignored;
                std::filesystem::remove(part, ignored);
            }
            return RuxGridIO::kStopped;
        }
        if (format == 0)
        {
            double v, x, y;
            // The order matters: ExportedValue loads the record that Position reads.
            if (!ExportedValue(v) || !Position(col, row, i, j, x, y))
                continue;
            // Geographic lines put y before x with eight decimals, projected lines x before y with
            // three.
            text += geographic ? Rux::format("%.8lf   %.8lf   %.3lf", y, m_grid->ToWorldX(x), v)
                               : Rux::format("%.3lf   %.3lf   %.3lf", x, y, v);
            text += kEnd;
            ++count;
            continue;
        }
        // Format 12: a point record of the layout from the value layer.
        auto fill = [&](const CRUXGridCodec& codec, int layer, GridPointAscii::sGridPointRecord& p) {
            // The codec comes in as const, but its own buffer receives the record. As m_value and
            // m_second have separate buffers, filling the second point leaves the first record
            // alone.
            uint8_t* r = const_cast<CRUXGridCodec&>(codec).GetBuffer();
            // Each layer is filtered on its own here, with kind 0, so the non-zero test concerns
            // the mean and not the kind chosen in the settings.
            if (!m_bins.GetBinRecord(layer, r) || !(Flags(codec, r) & CRUXGridCodec::kFlagData) ||
                !PassesFilter(codec, r, 0))
                return false;
            double x, y;
            m_grid->GetBinCenter(m_level, col, row, i, j, x, y);
            if (geographic)
                x = m_grid->ToWorldX(x);
            if (m_settings.usePolygon && !m_polygon.IsPointInside(x, y))
                return false;
            // Starts from zeros, so whatever the layer has no field for is written as 0.
            p = {};
            // The same pair goes into both kinds of coordinates; convert later overwrites the kind
            // the grid does not have, if the layout asks for it.
            p.easting = p.longitude = x;
            p.northing = p.latitude = y;
            p.value = codec.GetValue(r, 0);
            auto extreme = [&](int field, int fx, int fy, double& e, double& n, double& lat, double& lon, double& v) {
                if (!codec.HasField(field))
                    return;
                uint8_t bx = 128, by = 128;
                codec.GetByte(r, fx, bx) || (bx = 128);
                codec.GetByte(r, fy, by) || (by = 128);
                double px, py;
                // px and py go into GetPositionInBin holding the bin centre, just as in Position.
                m_grid->GetBinCenter(m_level, col, row, i, j, px, py);
                m_grid->GetPositionInBin(m_level, bx, by, px, py);
                if (geographic)
                    px = m_grid->ToWorldX(px);
                e = lon = px;
                n = lat = py;
                codec.GetDouble(r, field, v);
            };
            extreme(4, 6, 8, p.shallowestEasting, p.shallowestNorthing, p.shallowestLatitude, p.shallowestLongitude,
                    p.shallowestValue);
            extreme(5, 7, 9, p.deepestEasting, p.deepestNorthing, p.deepestLatitude, p.deepestLongitude,
                    p.deepestValue);
            if (codec.HasField(1))
                p.hitCount = int32_t(codec.GetValue(r, 3));
            if (codec.HasField(3))
                p.standardDeviation = codec.GetValue(r, 4);
            if (codec.HasField(10))
                p.quality = int32_t(codec.GetValue(r, 8));
            if (codec.HasField(11))
                p.time = codec.GetValue(r, 7);
            // The other kind of coordinates, when the layout wants them.
            auto convert = [&](double& e, double& n, double& lat, double& lon, double& v) {
                // The native coordinates are the input and the other pair the output. The value is
                // handed over as the third coordinate in both directions, so a transform that
                // alters heights alters the value with it.
                if (geographic && wantsProjected)
                    transform.Transform(1, 0, lat, lon, v, e, n, v);
                else if (!geographic && wantsGeographic)
                    transform.Transform(0, 1, e, n, v, lat, lon, v);
            };
            convert(p.easting, p.northing, p.latitude, p.longitude, p.value);
            convert(p.shallowestEasting, p.shallowestNorthing, p.shallowestLatitude, p.shallowestLongitude,
                    p.shallowestValue);
            convert(p.deepestEasting, p.deepestNorthing, p.deepestLatitude, p.deepestLongitude, p.deepestValue);
            return true;
        };
        GridPointAscii::sGridPointRecord p;
        if (!fill(m_value, m_settings.valueLayer, p))
            continue;
        if (m_settings.combine)
        {
            GridPointAscii::sGridPointRecord q;
            // A combined point needs both layers; if either has no data or fails the filter, the
            // bin is skipped.
            if (!fill(m_second, m_settings.secondLayer, q))
                continue;
            const int op = m_settings.combine;
            // Only the measured values are combined; the coordinates stay those of the first
            // layer. The two integer members lose any fraction, so 7.5 becomes 7.
            p.value = CRUXGridCodec::CombineValues(p.value, q.value, op);
            p.shallowestValue = CRUXGridCodec::CombineValues(p.shallowestValue, q.shallowestValue, op);
            p.deepestValue = CRUXGridCodec::CombineValues(p.deepestValue, q.deepestValue, op);
            p.hitCount = int32_t(CRUXGridCodec::CombineValues(p.hitCount, q.hitCount, op));
            p.standardDeviation = CRUXGridCodec::CombineValues(p.standardDeviation, q.standardDeviation, op);
            p.time = CRUXGridCodec::CombineValues(p.time, q.time, op);
            p.quality = int32_t(CRUXGridCodec::CombineValues(p.quality, q.quality, op));
        }
        std::string line;
        if (layout->FormatLine(&p, line))
            layoutFile.WriteString(line.c_str());
        ++count;
    }
    if (format == 12)
    {
        // The count is known only after the walk, so it is handed to the layout last.
        layout->WriteLineCount(layoutFile, count);
        // Closing flushes buffered output; the read below would otherwise miss the tail of the
        // file.
        layoutFile.Close();
        Rux::InFile in(part, std::ios::binary);
        // Read back in binary, so the line ends written by the layout are carried over unchanged.
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
    }
    return Rux::WriteFileAtomically(m_path, text) ? RuxGridIO::kDone : RuxGridIO::kCannotCreate;
}

int CRUXGridExport::ExportMapping(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen())
        return RuxGridIO::kCannotOpen;
    // Points go into the project with the grid's own x and y, so only grids of mode 0 are
    // accepted.
    if (m_grid->GetGridMode() != 0)
        return RuxGridIO::kGeographicGrid;
    CTMProjectFile project(m_path.c_str(), FALSE, FALSE, FALSE);
    if (project.m_nStatus != 0)
        return RuxGridIO::kCannotOpen;
    static constexpr const char* kLayer = "SOUNDINGGRID";
    // Without append, the old layer goes first, so points of an earlier export do not mix with the
    // new ones.
    if (!m_append)
        project.DeleteLayer(kLayer, FALSE);
    const int layer = project.FindOrCreateLayer(kLayer);
    SetUpWalk();
    const std::string caption = "Exporting Mapping File...";
    std::vector<double> xs, ys, zs;
    constexpr size_t kBatch = 1000;
    // Passes the collected points on and empties the three arrays, which always have equal length.
    // With 2500 points it sends 1000 twice in the loop and 500 after it; with exactly 2000 the
    // last call finds nothing to send.
    auto hand = [&] {
        if (!xs.empty())
            project.NewPoints(xs.data(), ys.data(), zs.data(), int(xs.size()), nullptr, nullptr, layer);
        xs.clear();
        ys.clear();
        zs.clear();
    };
    int col, row, i, j;
    for (bool more = m_bins.BeginCell(col, row, i, j); more; more = m_bins.NextCell(col, row, i, j))
    {
        if (!Report(progress, m_bins.GetProgress(), caption, caption))
            return RuxGridIO::kStopped; // the project is not saved
        double v, x, y;
        // Left to right again, since Position depends on the record loaded by ExportedValue.
        if (!ExportedValue(v) || !Position(col, row, i, j, x, y))
            continue;
        xs.push_back(x);
        ys.push_back(y);
        zs.push_back(v);
        if (xs.size() == kBatch)
            hand();
    }
    // Sends the last, partly filled batch, which the loop never hands over itself.
    hand();
    if (!project.SaveProject(m_path.c_str(), 0, FALSE))
        return RuxGridIO::kCannotOpen;
    return RuxGridIO::kDone;
}

int CRUXGridExport::ExportArcInfo(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen())
        return RuxGridIO::kCannotOpen;
    if (m_grid->GetGridMode() != 0)
        return RuxGridIO::kGeographicGrid;
    // Does the work of SetUpWalk by hand, because the raster needs other walk flags and leaves out
    // the step setting: the header gives a single cell size, that of the level.
    m_level = m_settings.level;
    double minX, minY, maxX, maxY;
    if (m_settings.usePolygon && m_polygon.GetExtent(minX, minY, maxX, maxY))
        m_bins.InitRect(m_level, CRealRectPosUp(minX, maxY, maxX, minY), true, false);
    else
        m_bins.InitLevel(m_level, true, false);
    // The header takes its corner, width and height from the walk itself, so they match the cells
    // that follow.
    const CRealRectPosUp window = m_bins.GetRect();
    m_value = m_grid->GetLayerCodec(m_settings.valueLayer);
    m_value.SetRecordCount(1);
    if (m_settings.combine)
    {
        m_second = m_grid->GetLayerCodec(m_settings.secondLayer);
        m_second.SetRecordCount(1);
    }
    RuxGridIO::CNumericScope numbers;
    // The length is bounded by the field size, so the read stays inside the field even without a
    // terminator.
    const std::string noData(m_settings.noDataText, strnlen(m_settings.noDataText, sizeof m_settings.noDataText));
    // Corner and cell size in full precision: two decimals would move a
    // grid of 0.075 m cells.
    std::string text =
        Rux::format("ncols         %d", m_bins.GetWidth()) + kEnd +
        Rux::format("nrows         %d", m_bins.GetHeight()) + kEnd + Rux::format("xllcorner     %.10g", window.left()) +
        kEnd + Rux::format("yllcorner     %.10g", window.bottom()) + kEnd +
        Rux::format("cellsize      %.10g", m_grid->GetLevelCellSize(m_level)) + kEnd + "nodata_value  " + noData + kEnd;
    const std::string caption = "Exporting ArcInfo File...";
    int row = 0, col = 0, previousRow = -1;
    for (bool more = m_bins.Begin(row, col); more; more = m_bins.Next(row, col))
    {
        if (!Report(progress, m_bins.GetProgress(), caption, caption))
            return RuxGridIO::kStopped;
        // Every bin visited must write exactly one entry, or the later ones would shift by a
        // column. The cell therefore starts as no-data and is replaced only when a value is found.
        std::string cell = " " + noData;
        uint8_t* r = m_value.GetBuffer();
        // The filter judges the first layer's record even when two layers are combined, unlike in
        // ExportedValue; the combined result is not tested again.
        if (m_bins.GetBinRecord(m_settings.valueLayer, r) && (Flags(m_value, r) & CRUXGridCodec::kFlagData) &&
            PassesFilter(m_value, r, m_settings.valueKind))
        {
            const double v = m_value.GetValue(r, m_settings.valueKind);
            if (!m_settings.combine)
                cell = Rux::format(" %.2lf", v * m_settings.scale);
            else if (uint8_t* s = m_second.GetBuffer();
                     m_bins.GetBinRecord(m_settings.secondLayer, s) && (Flags(m_second, s) & CRUXGridCodec::kFlagData))
                cell =
                    Rux::format(" %.2lf", CRUXGridCodec::CombineValues(
                                              v, m_second.GetValue(s, m_settings.secondValueKind), m_settings.combine) *
                                              m_settings.scale);
        }
        // The line end is written when the row changes, before the new row's first cell; -1
        // prevents a blank line at the top. For rows 0, 0, 1 it comes before the third cell, and
        // the last row is ended after the loop.
        if (previousRow != -1 && row != previousRow)
            text += kEnd;
        previousRow = row;
        text += cell;
    }
    text += kEnd;
    return Rux::WriteFileAtomically(m_path, text) ? RuxGridIO::kDone : RuxGridIO::kCannotOpen;
}

// ---------------------------------------------------------------- occupancy

bool CRUXGridExportToBinary::AllocateMask(int rows, int columns)
{
    // The old mask is dropped first, so any failure leaves an empty mask of size 0 by 0.
    m_mask.clear();
    m_rows = m_columns = 0;
    // The product is taken in 64 bits because it can exceed int: 50000 by 50000 is 2,500,000,000
    // cells, above the limit of 2,147,483,648, and is refused.
    if (rows < 0 || columns < 0 || int64_t(rows) * columns > (int64_t(1) << 31))
        return false;
    try
    {
        m_mask.assign(size_t(rows) * size_t(columns), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The dimensions are set only once the memory is there, so SetMaskCell never accepts a cell
    // that has no storage.
    m_rows = rows;
    m_columns = columns;
    return true;
}

bool CRUXGridExportToBinary::SetMaskCell(int row, int column, uint8_t value)
{
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return false;
    // Row by row: with 10 columns, row 2 and column 3 give index 23. The factors are widened first
    // so the product cannot overflow int.
    m_mask[size_t(row) * size_t(m_columns) + size_t(column)] = value;
    return true;
}

// The mask keeps ownership of the buffer; the pointer holds until the next AllocateMask, and so
// until the next Run. An empty mask gives null.
void CRUXGridExportToBinary::GetMask(int& rows, int& columns, const uint8_t*& buffer) const
{
    rows = m_rows;
    columns = m_columns;
    buffer = m_mask.empty() ? nullptr : m_mask.data();
}

int CRUXGridExportToBinary::Run(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen())
        return RuxGridIO::kCannotOpen;
    SetUpWalk();
    // The size comes from the walk, so SetUpWalk has to run first.
    if (!AllocateMask(m_bins.GetHeight(), m_bins.GetWidth()))
        return RuxGridIO::kNoMask;
    const std::string caption = "Exporting Binary Data...";
    int row = 0, col = 0;
    for (bool more = m_bins.Begin(row, col); more; more = m_bins.Next(row, col))
    {
        // A stop keeps the mask as filled so far, with the cells not yet visited at 0.
        if (!Report(progress, m_bins.GetProgress(), caption, caption))
            return RuxGridIO::kStopped;
        double v;
        // Only whether a value exists matters here; the number is dropped. Cells start at 0, so
        // bins that are left out need no write.
        if (ExportedValue(v))
            SetMaskCell(row, col, 1);
    }
    return RuxGridIO::kDone;
}
