/*
 * Blanks grid bins in place, or swaps the whole file for an empty one. EraseLayer walks one layer
 * at the first level that holds partitions, reads each bin into the single-record buffer of
 * m_codec, and overwrites it with a cleared record when it is selected and fails the keep
 * criteria. The buffer is shared: the iterator fills it, PassesCriteria judges it, and the same
 * bytes are written back. EraseAll takes another route: it notes the geometry and layer layouts,
 * builds an empty grid from them, replaces the file and reopens it.
 */
#include "libraries/grids/GridEraser.h"

#include "libraries/grids/GridIterators.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <unistd.h>

CRUXGridEraser::CRUXGridEraser(CRUXGrid* grid) : m_grid(grid)
{}

bool CRUXGridEraser::Erase(Rux::IProgress* progress)
{
    if (m_layer >= 0)
        return EraseLayer(m_layer, progress);
    for (int layer = 0; layer < m_grid->GetLayerCount(); ++layer)
        if (!EraseLayer(layer, progress))
            return false;
    return true;
}

// True means the bin stays. A criterion whose field the layer lacks is skipped, so it cannot cause
// an erase.
bool CRUXGridEraser::PassesCriteria(const CRUXGridCodec& codec, int index) const
{
    // Without criteria nothing is kept.
    if ((m_criteria & 0x7F) == 0)
        return false;
    const uint8_t* buffer = codec.GetBuffer();
    // A record that cannot be reached counts as kept, so nothing is erased on missing data.
    if (!buffer || index < 0 || index >= codec.GetBufferCols() * codec.GetBufferRows())
        return true;
    const uint8_t* r = buffer + static_cast<size_t>(index) * static_cast<size_t>(codec.GetRecordLength());
    const double mean = codec.GetValue(r, 0);
    uint8_t flags = 0;
    codec.GetByte(r, 0, flags);
    if ((m_criteria & kKeepCount) && codec.HasField(1))
    {
        // Value kinds and field numbers are separate numberings: the count is kind 3 but depends
        // on field 1.
        const double n = codec.GetValue(r, 3);
        // With m_minCount 3 and m_maxCount 0, a count of 2 fails and 500 passes, because 0
        // switches the upper limit off.
        if (n < m_minCount || (m_maxCount > 0 && n > m_maxCount))
            return false;
    }
    if ((m_criteria & kKeepSpread) && codec.HasField(3) && codec.GetValue(r, 4) > m_maxSpread)
        return false;
    // Written as a negated range so that a NaN mean fails too; the time test below works the same
    // way.
    if ((m_criteria & kKeepMean) && !(m_minMean <= mean && mean <= m_maxMean))
        return false;
    if ((m_criteria & kKeepNonZero) && mean == 0.0)
        return false;
    if ((m_criteria & kKeepTime) && codec.HasField(11))
    {
        const double t = codec.GetValue(r, 7);
        if (!(m_minTime <= t && t <= m_maxTime))
            return false;
    }
    if ((m_criteria & kKeepUnmarkedA) && (flags & CRUXGridCodec::kFlagMarkA))
        return false;
    if ((m_criteria & kKeepUnmarkedB) && (flags & CRUXGridCodec::kFlagMarkB))
        return false;
    return true;
}

bool CRUXGridEraser::IsSelected(int col, int row, int i, int j, int level) const
{
    if (!m_usePolygon)
        return true;
    double x, y;
    m_grid->GetBinCenter(level, col, row, i, j, x, y);
    // With m_inside 0 the comparison flips, and points outside the polygon are the selected ones.
    return m_polygon.IsPointInside(x, y) == (m_inside != 0);
}

bool CRUXGridEraser::EraseLayer(int layer, Rux::IProgress* progress)
{
    if (!m_grid->IsOpen() || m_grid->IsReadOnly() || layer < 0 || layer >= m_grid->GetLayerCount())
        return false;
    int level = 0;
    while (level < RuxGrid::kLevelCount && m_grid->GetPartitionCount(layer, level) == 0)
        ++level;
    if (level == RuxGrid::kLevelCount)
        level = 0;
    CRealRectPosUp area;
    double minX, minY, maxX, maxY;
    // Only an inside selection can be limited to the polygon's extent. An outside selection has to
    // visit bins beyond it, so the area then stays as constructed.
    if (m_usePolygon && m_inside && m_polygon.GetExtent(minX, minY, maxX, maxY))
        area.SetEdges(minX, maxY, maxX, minY);

    CRUXGridAltIterator it(m_grid);
    it.Init(layer, level, area);
    m_codec = m_grid->GetLayerCodec(layer);
    m_codec.SetRecordCount(1);
    uint8_t* record = m_codec.GetBuffer();
    Rux::ProgressInfo info;
    info.message = "Erasing...";
    info.caption = "Erasing...";
    int col, row, i, j;
    for (bool more = it.First(col, row, i, j); more; more = it.Next(col, row, i, j))
    {
        info.fraction = it.GetProgress();
        if (progress && !progress->OnProgress(info))
            return false;
        if (!it.GetBinRecord(record) || !m_codec.HasData(record))
            continue;
        if (!IsSelected(col, row, i, j, level))
            continue;
        if (!PassesCriteria(m_codec, 0))
        {
            // Clears the buffer that record points into, so the write below stores an empty bin.
            m_codec.ClearAll();
            m_grid->SetBinRecord(layer, level, col, row, i, j, record);
        }
    }
    if (m_rebuild)
    {
        // The coarser bins that cover the area reach beyond it.
        m_grid->AlignToLevel(RuxGrid::kLevelCount - 1, area);
        m_grid->RebuildLevels(layer, area, progress);
    }
    return true;
}

bool CRUXGridEraser::EraseAll()
{
    if (!m_grid->IsOpen() || m_grid->IsReadOnly())
        return false;
    if (m_grid->IsEmpty())
        return true;
    struct sLayer
    {
        std::string name;
        int kind;
        std::vector<int> fields;
    };
    std::vector<sLayer> layers;
    for (int l = 0; l < m_grid->GetLayerCount(); ++l)
    {
        sLayer layer;
        m_grid->GetLayerName(l, layer.name);
        m_grid->GetLayerKind(l, layer.kind);
        const CRUXGridCodec& codec = m_grid->GetLayerCodec(l);
        // The layout in record order: fields sorted by their offsets.
        std::vector<std::pair<int, int>> slots;
        for (int f = 0; f < CRUXGridCodec::kFieldCount; ++f)
            if (codec.HasField(f))
                slots.emplace_back(codec.GetFieldOffset(f), f);
        // Pairs compare by offset first: field 1 at offset 8 and field 0 at offset 0 come out as
        // 0, 1.
        std::sort(slots.begin(), slots.end());
        for (const auto& s : slots)
            layer.fields.push_back(s.second);
        layers.push_back(std::move(layer));
    }
    const double cell = m_grid->GetCellSize();
    const int unit = m_grid->GetGridMode();
    const bool originSet = m_grid->IsOriginSet();
    double x0, y0;
    m_grid->GetOrigin(x0, y0);
    const std::string path = m_grid->GetPath();

    // The empty grid is made apart and takes the file's place in one rename,
    // so that a failure on the way leaves the grid with its data.
    const std::string scratch = path + ".empty";
    std::vector<char> bytes;
    {
        CRUXGrid fresh;
        if (!fresh.Create(scratch, cell, unit))
            return false;
        bool ok = !originSet || fresh.SetOrigin(x0, y0, false);
        // After a failure the remaining steps are skipped, but the scratch file is still closed
        // and removed below. The layer count is read after AddLayer, so the index is that of the
        // layer just added.
        for (const sLayer& layer : layers)
            ok = ok && fresh.AddLayer(layer.name, layer.fields) &&
                 fresh.SetLayerInfo(fresh.GetLayerCount() - 1, layer.name, layer.kind);
        fresh.Close();
        Rux::InFile in(scratch, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        std::error_code ignored;
        std::filesystem::remove(scratch, ignored);
        // Without the check for no bytes, a failed read would replace the grid with a zero-length
        // file.
        if (!ok || bytes.empty())
            return false;
    }
    m_grid->Close();
    const bool written = Rux::WriteFileAtomically(path, std::string_view(bytes.data(), bytes.size()));
    // Open comes first in the expression so that the grid is reopened, with its old data, even
    // when the write failed.
    return m_grid->Open(path, false) && written;
}
