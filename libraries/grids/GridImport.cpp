/*
 * Reads points, another grid, a CAD terrain model or an ArcInfo ASCII grid into one layer of an
 * open CRUXGrid. Importers check grid and source, walk the source, drop what lies outside an
 * optional polygon and hand values to a CRUXGridInserter, which holds records until it is
 * destroyed; it is therefore reset before the grid is flushed. Direct ArcInfo import bypasses the
 * inserter, edits level 0 records itself and has the coarser levels rebuilt. The outcome is a
 * RuxGridIO code, and a false answer from Report ends the walk with kStopped.
 */
#include "libraries/ascii/GridPointLayout.h"
#include "libraries/ascii/TextLineReader.h"
#include "libraries/cad/TMProjectFile.h"
#include "libraries/core/StringFunctions.h"
#include "libraries/grids/GridIO.h"
#include "libraries/grids/GridNumbers.h"
#include "platform/win32/FileStream.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace
{
constexpr char kNumberStart[] = "0123456789+-.";
constexpr double kDegreesToRadians = 0.017453292519943295;

// A decimal number at text[pos] as strtod reads it (C locale); false when
// nothing converts or the value is not finite.
bool NumberAt(const std::string& text, size_t& pos, double& value)
{
    // pos may equal the text's size: strtod then meets the terminator, converts nothing and the
    // call fails.
    const char* start = text.c_str() + pos;
    char* end = nullptr;
    value = std::strtod(start, &end);
    // An overflowing number such as 1e999 comes back infinite and is refused here. On failure pos
    // stays where it was, but value has already been overwritten.
    if (end == start || !std::isfinite(value))
        return false;
    pos += static_cast<size_t>(end - start);
    return true;
}

// Format 0 and 1: three numbers, each from the next character that can begin one.
bool ThreeNumbers(const std::string& line, double& a, double& b, double& c)
{
    const size_t first = line.find_first_not_of(" \t");
    const std::string text = first == std::string::npos ? std::string() : line.substr(first);
    size_t pos = 0;
    double* out[3] = {&a, &b, &c};
    for (double* v : out)
    {
        // Whatever stands between numbers is skipped, and a sign alone is enough to start the next
        // one: "10-20-30" gives 10, -20 and -30. A sign with a blank after it, as in "10 - 20 30",
        // converts nothing and refuses the whole line.
        pos = text.find_first_of(kNumberStart, pos);
        if (pos == std::string::npos || !NumberAt(text, pos, *v))
            return false;
    }
    return true;
}

// Format 7: "53.25N 4.05E 12.5", latitude and longitude with their hemisphere
// letters; the longitude's fraction digits count as written.
bool HemisphereLine(const std::string& line, double& latitude, double& longitude, double& depth)
{
    size_t pos = line.find_first_not_of(" \t");
    if (pos == std::string::npos || !NumberAt(line, pos, latitude))
        return false;
    // The character right after the latitude is consumed as its hemisphere whatever it is. A blank
    // there, or the end of the line, leaves the latitude north; only S or s turns it.
    const char latHemisphere = pos < line.size() ? line[pos++] : 'N';
    pos = line.find_first_not_of(" \t\n", pos);
    if (pos == std::string::npos)
        return false;
    bool negative = false;
    if (line[pos] == '-' || line[pos] == '+')
        negative = line[pos++] == '-';
    // The longitude's digits are collected by hand because its hemisphere letter E is also an
    // exponent mark: strtod would take "4.05E12.5" for 4.05e12, while this scan stops before the E
    // and leaves 12.5 to the depth.
    const size_t whole = pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])))
        ++pos;
    // A digit, the point and a further digit are all required, so "4E" or ".5E" refuses the line.
    if (pos == whole || pos >= line.size() || line[pos] != '.')
        return false;
    const std::string degrees = line.substr(whole, pos - whole);
    const size_t fraction = ++pos;
    while (pos < line.size() && std::isdigit(static_cast<unsigned char>(line[pos])))
        ++pos;
    if (pos == fraction || degrees.size() > 9)
        return false;
    // For "4.05E" degrees is "4" and the fraction "05"; joined as text they keep the leading zero
    // and read as 4.05. With at most nine whole digits the result is always finite.
    longitude = std::strtod((degrees + "." + line.substr(fraction, pos - fraction)).c_str(), nullptr);
    if (negative)
        longitude = -longitude;
    const char lonHemisphere = pos < line.size() ? line[pos++] : 'E';
    pos = line.find_first_not_of(" \t\n", pos);
    if (pos == std::string::npos || !NumberAt(line, pos, depth))
        return false;
    // Hemisphere letters negate the number as it was read, sign included, and before the change to
    // radians.
    if (latHemisphere == 'S' || latHemisphere == 's')
        latitude = -latitude;
    if (lonHemisphere == 'W' || lonHemisphere == 'w')
        longitude = -longitude;
    latitude *= kDegreesToRadians;
    longitude *= kDegreesToRadians;
    return true;
}

// Cells of an ArcInfo grid are cut at spaces, tabs, carriage returns and line feeds.
bool IsCellSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A whole cell token as a finite number, read as strtod reads it in the C
// locale. A plain decimal (sign, digits, point, exponent) goes through
// from_chars, which rounds as strtod does; anything else, or a value out of
// its range, through strtod itself.
bool CellNumber(std::string_view token, double& value)
{
    // from_chars accepts no leading plus sign, so "+5" reaches strtod below. A token such as
    // "12abc" stops early in both and is refused. The token must hold at least one character, as
    // Run's cutting ensures.
    const char* const end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, value, std::chars_format::general);
    if (ec == std::errc() && ptr == end)
        return std::isfinite(value);
    // strtod needs a terminated string and a string_view into the line has no terminator of its
    // own, hence the copy. An overflowing value turns infinite and is refused; one too small for a
    // double comes out as zero or nearly so and is kept.
    const std::string text(token);
    char* stop = nullptr;
    value = std::strtod(text.c_str(), &stop);
    return stop == text.c_str() + text.size() && std::isfinite(value);
}
} // namespace

// ---------------------------------------------------------------- base

CRUXGridIO::CRUXGridIO(CRUXGrid* grid) : m_grid(grid), m_bins(grid)
{}

// The origin given is the south-west corner of the window's rectangle, since Y grows upwards, and
// the cell size is that of m_level, not always the grid's finest.
void CRUXGridIO::GetWindowGeometry(double& cellSize, double& x0, double& y0) const
{
    const CRealRectPosUp& r = m_bins.GetRect();
    cellSize = m_grid->GetLevelCellSize(m_level);
    x0 = r.left();
    y0 = r.bottom();
}

// False means that the user wants to stop, and the callers must then leave their loop. Without a
// progress object the work simply goes on.
bool CRUXGridIO::Report(Rux::IProgress* progress, double fraction, const std::string& text, const std::string& detail)
{
    if (!progress)
        return true;
    Rux::ProgressInfo info;
    info.fraction = std::clamp(fraction, 0.0, 1.0);
    info.message = text;
    info.caption = detail;
    return progress->OnProgress(info);
}

// The caller decides what counts as overwriting because the importers read overwriteMode
// differently: points and grids overwrite for any positive mode, CAD terrain and ArcInfo only for
// mode 1.
std::unique_ptr<CRUXGridInserter> CRUXGridImport::MakeInserter(bool overwrite) const
{
    auto inserter = std::make_unique<CRUXGridInserter>(m_grid, m_settings.layer, overwrite);
    inserter->SetTimeBased(m_settings.timeBased != 0);
    inserter->SetTimeThreshold(m_settings.timeThreshold);
    return inserter;
}

// ---------------------------------------------------------------- points

bool CRUXGridImportFromPoints::ParseLine(int format, const std::string& line, const GridPointAscii::CLayout* layout,
                                         double& x, double& y, double& depth, int& kind)
{
    // The first character alone decides whether a line can be a point, before the format is looked
    // at. "# 1 2 3", a title or a line starting with a tab is no point, although it may contain
    // numbers.
    constexpr char kLineStart[] = " 0123456789+-.";
    if (line.empty() || !std::strchr(kLineStart, line[0]) || line.find_first_of(kLineStart) == std::string::npos)
        return false;
    // strtod takes its decimal point from the current locale, so this object has to live until the
    // line is parsed.
    RuxGridIO::CNumericScope numbers;
    // kind tells the transform what x and y are: 0 for easting and northing, 1 for geographic
    // coordinates with the latitude in x and the longitude in y. The layout branch below keeps the
    // same order.
    switch (format)
    {
    case 0: kind = 0; return ThreeNumbers(line, x, y, depth);
    case 1: kind = 1; return ThreeNumbers(line, x, y, depth);
    case 7: kind = 1; return HemisphereLine(line, x, y, depth);
    case 12: {
        if (!layout)
            return false;
        GridPointAscii::sGridPointRecord record;
        if (!layout->ParseLine(line, record))
            return false;
        if (layout->HasGeographicCoordinates(2))
        {
            kind = 1;
            x = record.latitude;
            y = record.longitude;
        }
        else
        {
            kind = 0;
            x = record.easting;
            y = record.northing;
        }
        depth = record.value;
        // The text formats refuse values that are not finite while reading; a layout's record gets
        // that test here.
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(depth);
    }
    default: return false;
    }
}

int CRUXGridImportFromPoints::ImportPoints(ITransformGridToGrid& transform, Rux::IProgress* progress,
                                           const GridPointAscii::CLayout* layout)
{
    CTextLineFile file;
    if (!m_grid || !m_grid->IsOpen() || !file.Open(m_path))
        return RuxGridIO::kCannotOpen;
    const std::string text = Rux::format("Importing %s...\n", m_path.c_str());
    const std::string detail = "Importing Points File...";
    // Any positive mode overwrites, but only mode 1 has its touched flags cleared at the end.
    std::unique_ptr<CRUXGridInserter> inserter = MakeInserter(m_settings.overwriteMode > 0);
    if (m_settings.format == 12 && !layout)
        return RuxGridIO::kNoImportLayout;
    const bool geographic = m_grid->GetGridMode() == 1;
    // Lines count from 1, so a startRow of 0 still begins at the first line, and an endRow of 0 or
    // less means reading to the end of the file.
    const int firstLine = layout ? std::max(1, layout->startRow) : 1;
    const int lastLine = layout ? layout->endRow : 0;
    int result = RuxGridIO::kDone;
    std::string line;
    CTextLineReader* reader = file.GetReader();
    for (int number = 1; file.ReadLine(line); ++number)
    {
        const int64_t size = reader->GetFileSize();
        if (!Report(progress, size > 0 ? double(reader->GetPosition()) / double(size) : 1.0, text, detail))
        {
            result = RuxGridIO::kStopped;
            break;
        }
        if (m_settings.format == 12)
        {
            if (number < firstLine)
                continue;
            if (lastLine > 0 && number > lastLine)
                break;
        }
        double x, y, depth;
        int kind = 0;
        // A line that gives no point is passed over without an error, so headings and remarks may
        // stand anywhere in the file.
        if (!ParseLine(m_settings.format, line, layout, x, y, depth, kind))
            continue;
        // Sign and scale are applied before the transform: a depth of 12.5 with negate and a scale
        // of 2 goes in as -25. The outputs start as copies of the inputs, so a transform that
        // leaves one alone keeps the point as it was.
        double z = (m_settings.negate ? -depth : depth) * m_settings.scale;
        double tx = x, ty = y, tz = z;
        transform.Transform(kind, geographic ? 1 : 0, x, y, z, tx, ty, tz);
        // Otherwise only the position is transformed and the scaled depth is stored.
        if (m_settings.useTransformedZ)
            z = tz;
        if (geographic)
        {
            // For projected grids the inserter sets a missing origin at its first sounding. A
            // geographic grid needs it earlier, because ToGridX below expresses the longitude
            // relative to the origin.
            if (!m_grid->IsOriginSet())
                m_grid->SetOrigin(tx, ty, true);
            // After the transform tx is the longitude and ty the latitude, in degrees. The test is
            // written as a negated range so that NaN fails it too. One point outside ends the
            // import, while those before it are still stored below.
            if (!(tx >= -180.0 && tx <= 180.0 && ty >= -90.0 && ty <= 90.0))
            {
                result = RuxGridIO::kOutsideGlobe;
                break;
            }
            tx = m_grid->ToGridX(tx);
        }
        // The polygon is compared with the shifted X, so for a geographic grid its corners must be
        // in grid X as well. An empty polygon lets every point through.
        if (m_polygon.GetCount() > 0 && !m_polygon.IsPointInside(tx, ty))
            continue;
        inserter->AddSounding(tx, ty, {z, m_settings.quality, m_settings.soundingTime});
    }
    file.Close();
    // Touched flags tell the inserter which bins it has already emptied in this import. Other
    // positive modes leave them set, so that a later import overwriting by these flags adds to the
    // same bins instead of emptying them. Clearing must precede the reset, since a finished
    // inserter ignores the call.
    if (m_settings.overwriteMode == 1)
        inserter->ClearTouched(CRealRectPosUp());
    // Destroying the inserter stores the records it holds; flushing first would leave them out of
    // the flush.
    inserter.reset();
    m_grid->Flush();
    return result;
}

// ---------------------------------------------------------------- another grid

void CRUXGridImportFromGridV6::Insert(const CRUXGridCodec& record, double x, double y, int mask)
{
    // The point tested is where the record lands. When a source bin is split, this is each target
    // bin's centre, so a bin crossing the outline is imported in part.
    if (m_polygonFilter && !m_polygon.IsPointInside(x, y))
        return;
    m_inserter->AddRecord(record, x, y, mask, m_settings.scale, 0);
}

// With larger target bins the whole record goes to the one holding the source centre; otherwise it
// is spread over the target bins whose centres lie inside the source bin. In both cases the lowest
// and highest value may follow separately at their own places.
void CRUXGridImportFromGridV6::Resample(const CRUXGridCodec& record, double cx, double cy)
{
    const double s = m_sourceCell, t = m_targetCell;
    if (t > s)
    {
        Insert(record, cx, cy, 0xFF);
    }
    else
    {
        const double w = cx - s / 2, south = cy - s / 2, e = w + s, n = south + s;
        // Gives the first target bin centre beyond an edge. For t = 1 and origin 0, an edge at
        // 10.3 has h = 0.3 and gives 10.5, while 10.7 has h = 0.7 and gives 11.5. fmod is negative
        // for an edge below the origin, hence the added t. A centre exactly on the edge is passed
        // over; it belongs to the neighbour on that side, whose far edge counts as inside.
        auto firstCentre = [t](double edge, double origin) {
            double h = std::fmod(edge - origin, t);
            if (h < 0)
                h += t;
            return (h < t / 2 ? edge - h : edge + (t - h)) + t / 2;
        };
        const double fx = firstCentre(w, m_targetX0), fy = firstCentre(south, m_targetY0);
        // A 4 m source bin from 10.3 to 14.3 over 1 m targets has fx = 10.5 and floor(3.8) + 1 = 4
        // centres, 10.5 to 13.5.
        const int nx = static_cast<int>(std::floor((e - fx) / t)) + 1;
        const int ny = static_cast<int>(std::floor((n - fy) / t)) + 1;
        if (nx > 0 && ny > 0)
        {
            // The record is thinned by the number of bins sharing it, 16 for a 4 by 4 split.
            // Thinning a copy keeps the original whole for the extremes below.
            CRUXGridCodec thinned = record;
            thinned.Thin(nx * ny);
            for (int i = 0; i < nx; ++i)
                for (int j = 0; j < ny; ++j)
                    Insert(thinned, fx + i * t, fy + j * t, 0xFF);
        }
    }
    // Fields 4 and 5 are the lowest and highest value. A target layer with neither has no use for
    // the extra records.
    const CRUXGridCodec& target = m_grid->GetLayerCodec(m_settings.layer);
    if (!target.HasField(4) && !target.HasField(5))
        return;
    // The extremes once more at the points where they lie in the source bin.
    const uint8_t* r = record.GetBuffer();
    // Builds a copy in which only the kept extreme is real: the opposite one is replaced by the
    // record's own value 0 from GetValue and placed near the middle of the bin, 127 of 256 steps.
    // Otherwise the opposite extreme would be carried to a place where it does not lie.
    auto extreme = [&](int keep, int other, int otherX, int otherY, int posX, int posY) {
        if (!record.HasField(keep))
            return;
        CRUXGridCodec copy = record;
        uint8_t* c = copy.GetBuffer();
        copy.SetDouble(c, other, record.GetValue(r, 0));
        copy.SetByte(c, otherX, 127);
        copy.SetByte(c, otherY, 127);
        uint8_t bx = 0, by = 0;
        record.GetByte(r, posX, bx);
        record.GetByte(r, posY, by);
        double x = cx, y = cy;
        m_source.GetPositionInBin(0, bx, by, x, y);
        Insert(copy, x, y, 0x19);
    };
    // Fields 6 and 8 are the lowest value's place in X and Y, 7 and 9 the highest value's, which
    // is why the pairs cross over in the second call.
    extreme(4, 5, 7, 9, 6, 8);
    extreme(5, 4, 6, 8, 7, 9);
}

int CRUXGridImportFromGridV6::Run(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen() || !m_source.Open(m_path, true))
        return RuxGridIO::kCannotOpen;
    // Positions are taken over without any transform, so both grids must be of the same kind,
    // projected or geographic.
    if (m_source.GetGridMode() != m_grid->GetGridMode())
        return RuxGridIO::kUnitMismatch;
    if (!m_source.IsOriginSet() || m_source.IsEmpty() || m_sourceLayer < 0 ||
        m_sourceLayer >= m_source.GetLayerCount() || m_settings.layer < 0 ||
        m_settings.layer >= m_grid->GetLayerCount())
        return RuxGridIO::kCannotOpen;
    if (!m_grid->IsOriginSet())
    {
        double x, y;
        m_source.GetOrigin(x, y);
        // The source grid's lattice, as it stands.
        m_grid->SetOrigin(x, y, false);
    }
    m_grid->GetOrigin(m_targetX0, m_targetY0);
    if (m_grid->GetGridMode() == 1)
        m_targetX0 = 0.0; // bins count from the partitions' frame
    m_sourceCell = m_source.GetCellSize();
    m_sourceHalf = m_sourceCell / 2;
    m_targetCell = m_grid->GetCellSize();
    m_targetHalf = m_targetCell / 2;
    CRealRectPosUp region;
    double minX, minY, maxX, maxY;
    if (m_polygon.GetExtent(minX, minY, maxX, maxY))
        region.SetEdges(minX, maxY, maxX, minY);
    // Without a polygon extent the region stays null and Insert tests nothing.
    m_polygonFilter = !region.IsNull();

    CRUXGridAltIterator it(&m_source);
    it.Init(m_sourceLayer, 0, region);
    m_inserter = MakeInserter(m_settings.overwriteMode > 0);
    // One record in the source layer's layout, reused for every bin. Resample reads it through
    // this codec, and the inserter converts it to the target's layout.
    CRUXGridCodec work = m_source.GetLayerCodec(m_sourceLayer);
    work.SetRecordCount(1);
    uint8_t* record = work.GetBuffer();
    const std::string text = Rux::format("Importing %s...\n", m_path.c_str());
    int col, row, i, j;
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
    {
        if (!Report(progress, it.GetProgress(), text, "Importing Grid File..."))
        {
            // What was stored stays; the records held go with it.
            m_inserter.reset();
            return RuxGridIO::kStopped;
        }
        if (!it.GetBinRecord(record))
            continue;
        uint8_t flags = 0;
        work.GetByte(record, 0, flags);
        // A record may exist without holding data; it is still passed on unless only data bins are
        // wanted.
        if (!(flags & CRUXGridCodec::kFlagData) && m_settings.dataBinsOnly)
            continue;
        double cx, cy;
        m_source.GetBinCenter(0, col, row, i, j, cx, cy);
        Resample(work, cx, cy);
    }
    // Needed in every mode, unlike for points, because AddRecord marks each record it writes as
    // touched even when nothing is overwritten.
    m_inserter->ClearTouched(region);
    m_inserter.reset();
    // Records went in at level 0 only, so the coarser levels have to be derived from them before
    // the flush.
    m_grid->RebuildLevels(m_settings.layer, region, progress);
    m_grid->Flush();
    return RuxGridIO::kDone;
}

// ---------------------------------------------------------------- terrain of a CAD project

int CRUXGridImportFromMapping::Run(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen() || m_settings.layer < 0 || m_settings.layer >= m_grid->GetLayerCount())
        return RuxGridIO::kCannotOpen;
    // CAD projects hold projected coordinates only.
    if (m_grid->GetGridMode() != 0)
        return RuxGridIO::kGeographicGrid;
    CTMProjectFile project(m_path.c_str(), FALSE, FALSE, FALSE);
    if (project.m_nStatus != 0)
        return RuxGridIO::kCannotOpen;
    // A layer without a terrain model is a failure, not an empty import.
    int model = -1;
    if (!project.LinkDtm(m_cadLayer, &model))
        return RuxGridIO::kCannotOpen;

    m_level = 0;
    double minX, minY, maxX, maxY;
    const bool region = m_settings.polygonRegion != 0;
    // The polygon's extent bounds the bins to visit. It also supplies the origin of an empty grid,
    // at its north-west corner, which must be set before bins can be numbered.
    if (region && m_polygon.GetExtent(minX, minY, maxX, maxY))
    {
        if (!m_grid->IsOriginSet())
            m_grid->SetOrigin(minX, maxY, true);
        m_bins.InitRect(0, CRealRectPosUp(minX, maxY, maxX, minY), false, false);
    }
    else
        m_bins.InitLevel(0, false, true); // only where the grid has partitions
    const std::string caption = "Importing Mapping File...";
    std::unique_ptr<CRUXGridInserter> inserter = MakeInserter(m_settings.overwriteMode == 1);

    // Format 3: the outline of every point set on the layer, by object number.
    m_polygons.clear();
    if (m_settings.format == 3)
    {
        // Objects are numbered from 1, and that number is the key under which a point's owner is
        // looked up later.
        const int objects = project.GetObjectCount();
        for (int record = 1; record <= objects; ++record)
        {
            sTMRecInfo info{};
            if (!project.GetRecInfo(record, info) || info.type != Rux::tm::TM_SET || info.layer != m_cadLayer)
                continue;
            sTMSegment* segments = nullptr;
            const int count = project.GetRecordPoints(record, &segments);
            // The array allocated by the call is owned from here on, so it is released on every
            // path, also when adding to the outline throws.
            std::unique_ptr<sTMSegment[]> owned(segments);
            CRealPolygon outline;
            for (int k = 0; segments && k < count; ++k)
                outline.Add(segments[k].startEasting, segments[k].startNorthing);
            // Each segment gives its start, and the last one also its end: three segments make
            // four corners, the last repeating the first if the outline is closed.
            if (segments && count > 0)
                outline.Add(segments[count - 1].endEasting, segments[count - 1].endNorthing);
            m_polygons[record] = std::move(outline);
        }
    }
    // Owners are asked once per point: neighbouring bins share corners.
    std::map<int, int> owners;
    // A negative answer, meaning no owner, is remembered like any other.
    auto ownerOf = [&](int point) {
        auto it = owners.find(point);
        if (it == owners.end())
            it = owners.emplace(point, project.GetPointOwner(point)).first;
        return it->second;
    };
    // An owner without a stored outline, such as an object that is no point set or lies on another
    // layer, counts as not containing the point.
    auto insideOwner = [&](int owner, double x, double y) {
        const auto it = m_polygons.find(owner);
        return it != m_polygons.end() && it->second.IsPointInside(x, y);
    };

    int result = RuxGridIO::kDone;
    int col, row, i, j;
    for (bool more = m_bins.BeginCell(col, row, i, j); more; more = m_bins.NextCell(col, row, i, j))
    {
        if (!Report(progress, m_bins.GetProgress(), caption, caption))
        {
            result = RuxGridIO::kStopped;
            break;
        }
        double x, y;
        // Each bin gets a single elevation, taken at its centre.
        m_grid->GetBinCenter(0, col, row, i, j, x, y);
        if (region && !m_polygon.IsPointInside(x, y))
            continue;
        double z = 0.0;
        int a = 0, b = 0, c = 0;
        if (m_settings.format == 2)
        {
            // Where the terrain model gives no elevation the bin keeps what it had.
            if (!project.GetDtmElevation(model, x, y, &z))
                continue;
        }
        else if (m_settings.format == 3)
        {
            if (!project.GetDtmElevation(model, x, y, &z, &a, &b, &c))
                continue;
            // a, b and c are the model points around the bin centre. All three need an owner, but
            // one owner's outline around the centre is enough. A triangle spanning the gap between
            // two sets is thus left out wherever its bins lie in neither outline.
            const int oa = ownerOf(a), ob = ownerOf(b), oc = ownerOf(c);
            if (oa < 0 || ob < 0 || oc < 0)
                continue;
            if (!insideOwner(oa, x, y) && !insideOwner(ob, x, y) && !insideOwner(oc, x, y))
                continue;
        }
        else
            continue;
        inserter->AddSounding(x, y, {z, m_settings.quality, m_settings.soundingTime});
    }
    // After a stop the touched flags stay on the bins already written.
    if (result == RuxGridIO::kDone && m_settings.overwriteMode == 1)
        inserter->ClearTouched(CRealRectPosUp());
    // The records the inserter holds are stored before the grid is flushed,
    // a stopped import's too.
    inserter.reset();
    m_grid->Flush();
    return result;
}

// ---------------------------------------------------------------- ArcInfo ASCII grids

int CRUXGridImportFromArcInfo::ReadHeader(const std::function<bool(std::string&)>& readLine, sHeader& header,
                                          std::string& firstData, bool& hasFirstData)
{
    static const char* const kKeys[] = {"ncols",     "nrows",     "xllcorner", "yllcorner",
                                        "xllcenter", "yllcenter", "cellsize",  "nodata_value"};
    std::map<std::string, std::string> values;
    hasFirstData = false;
    std::string line;
    // Header lines are known by their keys, so that a header without
    // "nodata_value" leaves the first row of cells a row of cells.
    for (int n = 0; n < 32 && readLine(line); ++n)
    {
        // A blank line has an empty key, which matches nothing, and so ends the header like a row
        // of cells does.
        const size_t start = line.find_first_not_of(" \t");
        const size_t gap = start == std::string::npos ? std::string::npos : line.find_first_of(" \t", start);
        std::string key = start == std::string::npos ? std::string() : line.substr(start, gap - start);
        // Keys are compared in lower case, so "NCOLS" is known too. The unsigned char parameter
        // matters because tolower is undefined for negative characters.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return key == k; }) ==
            std::end(kKeys))
        {
            // The line is already consumed from the stream, so it is handed back for Run to read
            // as its first cells.
            firstData = line;
            hasFirstData = true;
            break;
        }
        std::string value = gap == std::string::npos ? std::string() : line.substr(gap);
        // The file is read in binary, so lines may still end in a carriage return; it must go, or
        // the no-data text would never equal a cell token.
        const size_t a = value.find_first_not_of(" \t\r\n"), b = value.find_last_not_of(" \t\r\n");
        value = a == std::string::npos ? std::string() : value.substr(a, b - a + 1);
        // A key without a value counts as absent, and a repeated key keeps its last value.
        if (!value.empty())
            values[key] = value;
    }
    RuxGridIO::CNumericScope numbers;
    auto number = [&](const char* key, double& v) {
        const auto it = values.find(key);
        if (it == values.end())
            return false;
        char* end = nullptr;
        v = std::strtod(it->second.c_str(), &end);
        return end != it->second.c_str() && std::isfinite(v);
    };
    double columns = 0, rows = 0, cell = 0, x = 0, y = 0;
    if (!number("ncols", columns) || !number("nrows", rows) || !number("cellsize", cell))
        return RuxGridIO::kArcInfoHeader;
    // Whole, positive and within what a grid can hold.
    if (columns < 1 || rows < 1 || columns > 1e9 || rows > 1e9 || columns != std::floor(columns) ||
        rows != std::floor(rows) || !(cell > 0.0))
        return RuxGridIO::kArcInfoHeader;
    header.columns = int64_t(columns);
    header.rows = int64_t(rows);
    header.cellSize = cell;
    header.half = cell / 2;
    // Both axes must use the same convention, and corners win if both are given. Centres are moved
    // by half a cell: xllcenter 100.5 with a cell size of 1 gives x0 = 100. From here on x0 and y0
    // are the south-west corner of the lower left cell.
    if (number("xllcorner", x) && number("yllcorner", y))
    {
        header.x0 = x;
        header.y0 = y;
    }
    else if (number("xllcenter", x) && number("yllcenter", y))
    {
        header.x0 = x - header.half;
        header.y0 = y - header.half;
    }
    else
    {
        return RuxGridIO::kArcInfoHeader;
    }
    const auto noData = values.find("nodata_value");
    header.hasNoData = noData != values.end();
    // The marker is kept as text, which catches words that are no number, and below also as a
    // number if it is a plain decimal, so that a marker "-9999" also matches a cell written
    // "-9999.00".
    header.noData = header.hasNoData ? noData->second : std::string();
    header.noDataIsNumber = header.hasNoData && number("nodata_value", header.noDataValue) &&
                            values["nodata_value"].find_first_not_of("+-.0123456789eE") == std::string::npos;
    return RuxGridIO::kDone;
}

// The grid's lookup of a point is one per axis: a column's partition and bin
// come from X alone, a row's from Y alone. Every row of cells repeats the
// same X values, so a column's are looked up once (with the origin's Y, which
// always falls inside) and a row's once per row (with the origin's X).
bool CRUXGridImportFromArcInfo::Locate(int64_t c, int64_t r, double x, double y, int& col, int& row, int& i, int& j)
{
    double ox, oy;
    m_grid->GetOrigin(ox, oy);
    auto look = [this](double px, double py, sAxisBin& xAxis, sAxisBin& yAxis) {
        int pc, pr, bi, bj;
        const bool ok = m_grid->GetPartitionIndex(0, px, py, pc, pr);
        m_grid->GetBinIndex(0, px, py, pc, pr, bi, bj);
        xAxis = {ok, pc, bi};
        yAxis = {ok, pr, bj};
    };
    sAxisBin unused, xAxis;
    if (c >= 0 && static_cast<size_t>(c) < m_columnBins.size())
    {
        sAxisBin& known = m_columnBins[static_cast<size_t>(c)];
        // A negative partition marks a column not yet looked up, so only the first value that
        // reaches Locate in a column pays for the lookup.
        if (known.partition < 0)
            look(x, oy, known, unused);
        xAxis = known;
    }
    else
        look(x, oy, xAxis, unused);
    if (r != m_binRow)
    {
        look(ox, y, unused, m_rowBin);
        m_binRow = r;
    }
    col = xAxis.partition;
    i = xAxis.bin;
    row = m_rowBin.partition;
    j = m_rowBin.bin;
    return xAxis.ok && m_rowBin.ok;
}

void CRUXGridImportFromArcInfo::Write(int64_t c, int64_t r, double x, double y, double z)
{
    int col, row, i, j;
    if (!m_direct)
    {
        // An inserter per value would store the value's record at every level
        // at once, creating a missing partition there, level by level. The
        // partitions are made then too, so that the file holds its chunks in
        // the same order as it would with one inserter per value.
        const bool located = Locate(c, r, x, y, col, row, i, j);
        // Partitions are checked only when the value enters another one; neighbouring cells share
        // theirs, so the layer is not searched for every value.
        if (located && (col != m_partitionCol || row != m_partitionRow))
        {
            m_partitionCol = col;
            m_partitionRow = row;
            CRUXGridLayer* owner = m_grid->GetLayer(m_settings.layer);
            for (int level = 0; level < RuxGrid::kLevelCount; ++level)
            {
                int pc, pr;
                SnapToLevel(level, col, row, pc, pr);
                if (owner && !owner->Find(level, pc, pr))
                    m_grid->CreatePartition(m_settings.layer, level, pc, pr);
            }
        }
        // Outside the numbering the inserter would refuse the value too.
        if (located)
            m_inserter->AddSounding(x, y, col, row, i, j, {z, m_settings.quality, m_settings.soundingTime});
        return;
    }
    if (!Locate(c, r, x, y, col, row, i, j))
        return;
    const CRUXGridCodec& codec = m_codec;
    uint8_t* record = m_codec.GetBuffer();
    // The direct way changes the stored record in place of adding a sounding: read, edit and write
    // back within level 0.
    m_grid->GetBinRecord(m_settings.layer, 0, col, row, i, j, record);
    uint8_t flags = 0;
    codec.GetByte(record, 0, flags);
    // Data of another origin stays; bins this import wrote carry mark bit 2.
    if ((flags & CRUXGridCodec::kFlagData) && !(flags & CRUXGridCodec::kFlagMarkA))
        return;
    // The first value in a bin fills everything, whichever valueMode is set: z = 3 gives sum 3,
    // sum of squares 9, and lowest and highest 3.
    if (!(flags & CRUXGridCodec::kFlagData))
    {
        codec.SetDouble(record, 2, z);
        codec.SetDouble(record, 3, z * z);
        codec.SetDouble(record, 4, z);
        codec.SetDouble(record, 5, z);
    }
    // The mark lets a later direct import change this bin again. The inserter treats a marked
    // record differently: it empties it before adding a sounding.
    codec.SetByte(record, 0, uint8_t(flags | CRUXGridCodec::kFlagData | CRUXGridCodec::kFlagMarkA));
    codec.SetInt(record, 1, 1);
    // Each mode replaces one part of the bin, so three imports can build it up: 3 with mode 0,
    // then 2 with mode 1 and 5 with mode 2 leave a mean of 3, a lowest of 2 and a highest of 5.
    // The count stays 1, so the sum is itself the mean.
    switch (m_settings.valueMode)
    {
    case 0:
        codec.SetDouble(record, 2, z);
        codec.SetDouble(record, 3, z * z);
        break;
    case 1: codec.SetDouble(record, 4, z); break;
    case 2: codec.SetDouble(record, 5, z); break;
    default: break;
    }
    // A cell value has no known place inside its bin, so both extremes are put near the middle.
    for (int f = 6; f <= 9; ++f)
        codec.SetByte(record, f, 127);
    codec.SetDouble(record, 11, m_settings.soundingTime);
    codec.SetByte(record, 10, m_settings.quality);
    m_grid->SetBinRecord(m_settings.layer, 0, col, row, i, j, record);
}

int CRUXGridImportFromArcInfo::Run(Rux::IProgress* progress)
{
    if (!m_grid || !m_grid->IsOpen() || m_settings.layer < 0 || m_settings.layer >= m_grid->GetLayerCount())
        return RuxGridIO::kCannotOpen;
    if (m_grid->GetGridMode() != 0)
        return RuxGridIO::kGeographicGrid;
    // Rows of cells can be long: read whole lines, not pieces.
    Rux::InFile file(m_path, std::ios::binary);
    if (!file)
        return RuxGridIO::kCannotOpen;
    file.seekg(0, std::ios::end);
    const double size = double(file.tellg());
    file.seekg(0);
    auto readLine = [&file](std::string& line) { return bool(std::getline(file, line)); };
    std::string pending;
    bool hasPending = false;
    // Header errors return before the grid is changed; the origin is set only after this.
    const int code = ReadHeader(readLine, m_header, pending, hasPending);
    if (code != RuxGridIO::kDone)
        return code;
    const sHeader& h = m_header;
    // A new grid takes the source's lattice: its origin is a cell corner of
    // the source near the middle, not a multiple of the cell size.
    if (!m_grid->IsOriginSet())
        m_grid->SetOrigin(h.x0 + double(h.columns / 2) * h.cellSize, h.y0 + double(h.rows / 2) * h.cellSize, false);
    // Direct import writes one bin per cell, so the sizes must be exactly equal; 5 m cells on 1 m
    // bins would fill one bin in 25. Through the inserter any cell size is accepted.
    if (m_direct && m_grid->GetCellSize() != h.cellSize)
        return RuxGridIO::kArcInfoCellSize;

    if (m_direct)
    {
        m_codec = m_grid->GetLayerCodec(m_settings.layer);
        m_codec.SetRecordCount(1);
    }
    else
    {
        m_inserter = MakeInserter(m_settings.overwriteMode == 1);
        // No real partition has these numbers, so the first value always checks that its
        // partitions exist.
        m_partitionCol = m_partitionRow = -1;
    }
    // Columns are remembered up to a bound of memory; wider grids look the
    // rest up for every value.
    m_columnBins.assign(static_cast<size_t>(std::min<int64_t>(h.columns, int64_t{1} << 20)), sAxisBin{});
    m_binRow = -1;

    RuxGridIO::CNumericScope numbers;
    const std::string text = Rux::format("Importing %s...\n", m_path.c_str());
    // The file lists rows from north to south while r counts from the south: with 3 rows the first
    // has r = 2 and the import ends once r falls below 0.
    int64_t r = h.rows - 1, c = 0;
    int result = RuxGridIO::kDone;
    std::string line;
    while (r >= 0 && result == RuxGridIO::kDone)
    {
        if (hasPending)
        {
            line.swap(pending);
            hasPending = false;
        }
        else if (!readLine(line))
        {
            // A file that ends early is no error; the cells it did give are stored and the result
            // stays kDone.
            break;
        }
        const double at = file ? double(file.tellg()) : size;
        if (!Report(progress, size > 0 ? at / size : 1.0, text, "Importing Arc/Info File..."))
        {
            result = RuxGridIO::kStopped;
            break;
        }
        const char* pos = line.data();
        const char* const stop = pos + line.size();
        // Line ends do not end a row of cells, only the column count does. With 3 columns the
        // lines "1 2" and "3 4" give a full row and the first cell of the next. Anything after the
        // last row is ignored.
        while (r >= 0)
        {
            while (pos < stop && IsCellSeparator(*pos))
                ++pos;
            if (pos == stop)
                break;
            const char* const begin = pos;
            while (pos < stop && !IsCellSeparator(*pos))
                ++pos;
            // The token points into line and is valid only until the next line is read.
            const std::string_view token(begin, static_cast<size_t>(pos - begin));
            double value = 0;
            // A cell that is no number is left out, not read as 0.
            if (!(h.hasNoData && token == h.noData) && CellNumber(token, value) &&
                !(h.noDataIsNumber && value == h.noDataValue))
            {
                // Values are placed at cell centres: x0 = 100, a cell size of 1 and c = 2 give
                // 102.5.
                const double x = h.x0 + double(c) * h.cellSize + h.half;
                const double y = h.y0 + double(r) * h.cellSize + h.half;
                if (m_polygon.GetCount() == 0 || m_polygon.IsPointInside(x, y))
                    Write(c, r, x, y, (m_settings.negate ? -value : value) * m_settings.scale);
            }
            // The position advances for skipped cells too; otherwise a no-data cell would shift
            // all that follow.
            if (++c == h.columns)
            {
                c = 0;
                --r;
            }
        }
    }
    // The records still held go home before the grid is flushed, a stopped
    // import's too.
    m_inserter.reset();
    m_grid->Flush();
    // The inserter updates every level as it goes, but direct writing touched level 0 only. The
    // rebuild covers the source's whole extent and also follows a stopped import, so that the
    // coarser levels match what was written.
    if (m_direct)
        m_grid->RebuildLevels(
            m_settings.layer,
            CRealRectPosUp(h.x0, h.y0 + double(h.rows) * h.cellSize, h.x0 + double(h.columns) * h.cellSize, h.y0),
            progress);
    return result;
}
