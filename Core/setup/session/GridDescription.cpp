/*
 * Moves grid layers between files, the sGridDescription record and the lists a page offers.
 * ReadFromGrid fills the record from an open grid and marks its layers as existing, while
 * MakeNewLayer marks them as new; CreateGridFile writes the new ones only. LayerValueKinds turns a
 * configuration or the six flags into the field list that AddLayerToGrid hands to the grid. The
 * three list functions fill texts and ids in step, one id per text. ScanLayerRanges works on the
 * grid last read, which the record does not own, so that grid must still exist when it is called.
 */
#include "Core/setup/session/GridDescription.h"

#include "libraries/cad/TMProjectFile.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/cad/ylm_file.h"
#include "libraries/grids/Grid.h"
#include "libraries/grids/GridIterators.h"
#include "libraries/util/Paths.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace Rux::SessionSetup
{
namespace
{
// Cell quantities of the legacy layer codec, by field number.
enum : int
{
    // These numbers serve HasField and recur as the value kinds in LayerValueKinds, so the two
    // must stay in agreement.
    kFieldStatus = 0,
    kFieldHitCount = 1,
    kFieldValue = 2,
    kField95 = 3,
    kFieldMinimum = 4,
    kFieldMaximum = 5,
    kFieldQuality = 10,
    kFieldDate = 11,
};

// The level whose cells the range scan visits.
constexpr int kRangeScanLevel = 4;

bool HasExtension(const CString& path, const char* extension)
{
    return GetFileExtension(path).CompareNoCase(extension) == 0;
}

int Truncate(double v)
{
    // Values far outside int would make the conversion undefined.
    if (!std::isfinite(v))
        return 0;
    // The fraction is cut towards zero: 3.9 gives 3 and -3.9 gives -3. A value of 1e12 is held at
    // 2147483647.
    return static_cast<int>(std::clamp(v, -2147483647.0, 2147483647.0));
}
} // namespace

void sGridDescription::ReadFromGrid(CRUXGrid& source, bool withRanges)
{
    // Set before the loop because ScanLayerRanges reads through this pointer and would leave the
    // ranges at zero without it.
    grid = &source;
    layers.clear();
    // One entry is added per grid layer, in order and without gaps, so an index into layers is
    // also the grid's layer index. ListGridLayers builds its ids on that.
    for (int i = 0; i < source.GetLayerCount(); ++i)
    {
        sGridLayerDef def;
        def.state = sGridLayerDef::kExisting;
        def.configuration = kConfigUserDefined;
        std::string name;
        source.GetLayerName(i, name);
        def.name = name.c_str();
        source.GetLayerKind(i, def.dataType);
        const CRUXGridCodec codec = source.GetLayerCodec(i);
        def.value = 1;
        // The flags come from the fields the layer really stores. They must be set before the
        // scan, which reads a quantity only when its flag is on.
        def.hitCount = codec.HasField(kFieldHitCount);
        def.confidence95 = codec.HasField(kField95);
        def.minMax = codec.HasField(kFieldMinimum);
        def.date = codec.HasField(kFieldDate);
        def.quality = codec.HasField(kFieldQuality);
        if (withRanges)
            ScanLayerRanges(def, i);
        layers.push_back(def);
    }
    source.GetOrigin(originX, originY);
    unitType = source.GetGridMode();
    fileName = source.GetPath().c_str();
    originFixed = source.IsOriginSet();
    baseCellSize = source.GetCellSize();
    // Unit type 1 holds the cell size in seconds here, 3600 times the grid's own figure: 0.001
    // becomes 3.6.
    if (unitType == 1)
        baseCellSize *= 3600.0;
}

void sGridDescription::ScanLayerRanges(sGridLayerDef& layer, int layerIndex)
{
    // Cleared before the checks, so a missing grid, a bad index or an empty record length leaves 0
    // to 0 and not the ranges of an earlier scan.
    layer.valueMin = layer.valueMax = 0;
    layer.minQuantityMin = layer.minQuantityMax = 0;
    layer.maxQuantityMin = layer.maxQuantityMax = 0;
    layer.hitCountMin = layer.hitCountMax = 0;
    layer.dateMin = layer.dateMax = 0;
    if (!grid || layerIndex < 0 || layerIndex >= grid->GetLayerCount())
        return;
    const CRUXGridCodec& codec = grid->GetLayerCodec(layerIndex);
    const int length = grid->GetRecordLength(layerIndex);
    if (length <= 0)
        return;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(length));
    CRUXGridBinIterator bins(grid);
    bins.InitLevel(kRangeScanLevel, false, true);
    bool first = true;
    int col, row, i, j;
    for (bool more = bins.BeginCell(col, row, i, j); more; more = bins.NextCell(col, row, i, j))
    {
        if (!bins.GetBinRecord(layerIndex, record.data()))
            continue;
        std::uint8_t status = 0;
        // Only cells with the lowest status bit set count; a record whose status cannot be read is
        // passed over too.
        if (!codec.GetByte(record.data(), kFieldStatus, status) || !(status & 1))
            continue;
        // GetValue numbers its quantities differently from the kField constants: the date is 7
        // here but 11 for HasField, and the hit count 3 instead of 1. Do not exchange the two
        // sets.
        const int value = Truncate(codec.GetValue(record.data(), 0));
        const int hits = layer.hitCount ? Truncate(codec.GetValue(record.data(), 3)) : 0;
        const int date = layer.date ? Truncate(codec.GetValue(record.data(), 7)) : 0;
        const int lo = layer.minMax ? Truncate(codec.GetValue(record.data(), 1)) : 0;
        const int hi = layer.minMax ? Truncate(codec.GetValue(record.data(), 2)) : 0;
        // The first counted cell sets both ends. Without that the initial 0 would stay in the
        // range, and cells from 40 to 60 would give 0 to 60.
        auto widen = [first](int v, int& mn, int& mx) {
            if (first || v < mn)
                mn = v;
            if (first || v > mx)
                mx = v;
        };
        widen(value, layer.valueMin, layer.valueMax);
        widen(hits, layer.hitCountMin, layer.hitCountMax);
        widen(date, layer.dateMin, layer.dateMax);
        widen(lo, layer.minQuantityMin, layer.minQuantityMax);
        widen(hi, layer.maxQuantityMin, layer.maxQuantityMax);
        first = false;
    }
    // A margin of one keeps the range from having zero width: cells from 40 to 60 give 39 to 61,
    // and a layer without counted cells gives -1 to 1. The hit counts get no margin.
    layer.valueMin -= 1;
    layer.valueMax += 1;
    layer.minQuantityMin -= 1;
    layer.minQuantityMax += 1;
    layer.maxQuantityMin -= 1;
    layer.maxQuantityMax += 1;
    // Dates are widened by 86400, the seconds of one day, on either side.
    layer.dateMin -= 86400;
    layer.dateMax += 86400;
}

sGridLayerDef MakeNewLayer(const CString& name, int configuration)
{
    sGridLayerDef layer;
    layer.state = sGridLayerDef::kNew;
    layer.name = name;
    layer.configuration = static_cast<std::uint32_t>(configuration);
    // The other flags stay 0. That matters only for the user-defined configuration, since the
    // fixed ones do not look at the flags.
    layer.value = 1;
    return layer;
}

CString GetLayerConfigurationName(int configuration)
{
    // The order follows the kConfig numbers, which index this table directly; a new configuration
    // needs its text at the same place.
    static const char* const kNames[] = {
        "Minimum Grid: Value",
        "Simple Grid: Mean and Count",
        "Standard Grid: Mean, Count and 95% Confidence Level",
        "Extended Grid: Full Statistics",
        "Complete Grid: All Properties",
        "User Defined Grid",
    };
    if (configuration < 0 || configuration > kConfigUserDefined)
        return CString();
    return kNames[configuration];
}

std::vector<int> LayerValueKinds(int configuration, const std::uint8_t flags[6])
{
    switch (configuration)
    {
    case kConfigMinimum: return {0, 2};
    case kConfigSimple: return {0, 1, 2};
    case kConfigStandard: return {0, 1, 2, 3};
    case kConfigExtended: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    case kConfigComplete: return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    case kConfigUserDefined: {
        // Kind 0, the status, is always included, because ScanLayerRanges skips cells without it.
        // A user-defined list is therefore never empty, even with all flags off.
        std::vector<int> kinds{0};
        if (flags[0])
            kinds.push_back(2);
        if (flags[1])
            kinds.push_back(1);
        if (flags[2])
            kinds.push_back(3);
        // The one minimum/maximum flag brings in the whole block 4 to 9, not just kinds 4 and 5.
        if (flags[3])
            kinds.insert(kinds.end(), {4, 5, 6, 7, 8, 9});
        // The last two flags cross over: flag 4 (date) is kind 11 and flag 5 (quality) is kind 10.
        // Flags 1,0,0,0,1,0 give the list 0, 2, 11.
        if (flags[4])
            kinds.push_back(11);
        if (flags[5])
            kinds.push_back(10);
        return kinds;
    }
    default: return {};
    }
}

bool AddLayerToGrid(CRUXGrid& grid, const CString& name, int configuration, const std::uint8_t flags[6])
{
    const std::vector<int> kinds = LayerValueKinds(configuration, flags);
    // A layer without fields would take no soundings.
    if (kinds.empty())
        return false;
    return grid.AddLayer(std::string(name.GetString()), kinds);
}

eCreateGridResult CreateGridFile(const sGridDescription& description, bool originSpecified)
{
    // The finite test is needed besides the sign test, since NaN <= 0 is false and would pass.
    if (!std::isfinite(description.baseCellSize) || description.baseCellSize <= 0.0)
        return eCreateGridResult::kBadCellSize;
    int count = 0;
    // Existing and removed layers do not count, so a description just filled by ReadFromGrid ends
    // in kNoLayers.
    for (const sGridLayerDef& layer : description.layers)
        if (layer.state == sGridLayerDef::kNew)
            ++count;
    if (count == 0 || count > kMaxGridLayers)
        return eCreateGridResult::kNoLayers;

    const std::string target = description.fileName.GetString();
    // The partial grid lives beside the target, so that the rename stays on one file system.
    const std::string temporary = target + ".new~" + std::to_string(::getpid());
    std::error_code ec;
    // Removing a file that is not there is no error, so this can run even when Create failed
    // before writing anything.
    auto discard = [&] { std::filesystem::remove(temporary, ec); };
    {
        auto grid = std::make_unique<CRUXGrid>();
        if (!grid->Create(temporary, description.baseCellSize, description.unitType))
        {
            discard();
            return eCreateGridResult::kCannotCreate;
        }
        // Counts the layers added to the new file, not the entries of the description: with one
        // existing and two new layers, the new ones are 0 and 1. SetLayerInfo must address the
        // layer just added.
        int index = 0;
        for (const sGridLayerDef& layer : description.layers)
        {
            if (layer.state != sGridLayerDef::kNew)
                continue;
            if (!AddLayerToGrid(*grid, layer.name, static_cast<int>(layer.configuration), layer.Flags()) ||
                !grid->SetLayerInfo(index, std::string(layer.name.GetString()), layer.dataType))
            {
                // The grid is closed before its temporary file is removed, as on the other failure
                // paths after a successful Create.
                grid->Close();
                discard();
                return eCreateGridResult::kLayerRefused;
            }
            ++index;
        }
        if (originSpecified && !grid->SetOrigin(description.originX, description.originY, false))
        {
            grid->Close();
            discard();
            return eCreateGridResult::kCannotCreate;
        }
        // Closing has to come before the rename, so that the grid has finished with the file when
        // it takes the target's name.
        grid->Close();
    }
    // On POSIX this replaces an existing target in one step, so a reader finds either the old grid
    // or the new one.
    std::filesystem::rename(temporary, target, ec);
    if (ec)
    {
        discard();
        return eCreateGridResult::kCannotReplace;
    }
    return eCreateGridResult::kDone;
}

int GetAngleMaskKind(int format)
{
    switch (format)
    {
    case 1:
    case 6:
    case 9:
    case 12:
    case 13: return 7;
    case 2:
    case 7:
    case 14: return 8;
    // Any format not listed above, 0 or 3 for instance, gets kind 6.
    default: return 6;
    }
}

void ListGridLayers(const CString& path, std::vector<CString>& texts, std::vector<std::uint32_t>& ids,
                    bool withStatistics)
{
    texts.clear();
    ids.clear();
    if (!HasExtension(path, "grd"))
        return;
    CRUXGrid grid;
    if (!grid.Open(path.GetString(), true))
        return;
    sGridDescription description;
    // The cell scan is left out because the lists need only names and flags, and a scan would
    // visit the cells of every layer.
    description.ReadFromGrid(grid, false);
    for (std::size_t j = 0; j < description.layers.size(); ++j)
    {
        const sGridLayerDef& layer = description.layers[j];
        const auto id = static_cast<std::uint32_t>(j);
        if (!withStatistics)
        {
            texts.push_back(layer.name);
            ids.push_back(id);
            continue;
        }
        // With statistics a layer gives up to three rows, each with its own id.
        if (layer.value)
        {
            texts.push_back(layer.name + " - Mean");
            ids.push_back(id);
        }
        if (layer.minMax)
        {
            texts.push_back(layer.name + " - Deepest");
            // The statistic sits above the low 16 bits: layer 3 has id 3 for the mean, 0x10003 for
            // the deepest and 0x20003 for the shallowest.
            ids.push_back(id + 0x10000);
            texts.push_back(layer.name + " - Shallowest");
            ids.push_back(id + 0x20000);
        }
    }
    grid.Close();
}

void ListYlmDesignLayers(CYlmFile* openFile, const CString& path, std::vector<CString>& texts,
                         std::vector<std::uint32_t>& ids)
{
    texts.clear();
    ids.clear();
    if (!HasExtension(path, Rux::ylm::file_extension(Rux::ylm::kind_design_model)))
        return;
    // Owns the file only when the caller passed none, and closes the gap until the function
    // returns; a caller's open file is borrowed and stays the caller's.
    std::unique_ptr<CYlmFile> own;
    CYlmFile* file = openFile;
    if (!file)
    {
        own = std::make_unique<CYlmFile>(std::string(path.GetString()));
        if (!own->IsLoaded())
            return;
        file = own.get();
    }
    // A design model is a layer (top-level group) that holds a triangle mesh;
    // it is linked when the mesh is there for the displays to use.
    std::vector<sYlmPrimitiveInfo> records;
    file->GetPrimitives(CYlmFile::KindGroup, records);
    for (const sYlmPrimitiveInfo& record : records)
    {
        // Unnamed groups and the one named "0" are left out, as in ListZoneLayers. A group without
        // a mesh is still listed here, marked NOT LINKED.
        if (record.name.empty() || record.name == "0")
            continue;
        CString text;
        text.Format("%s (%sLINKED)", record.name.c_str(), record.hasMesh ? "" : "NOT ");
        texts.push_back(text);
        ids.push_back(static_cast<std::uint32_t>(record.id));
    }
}

void ListProjectDtmLayers(CTMProjectFile* openProject, const CString& path, std::vector<CString>& texts,
                          std::vector<std::uint32_t>& ids)
{
    texts.clear();
    ids.clear();
    // The extension is checked even when an open project is passed, so the path must belong to
    // that project for its layers to be listed.
    if (!HasExtension(path, "pro"))
        return;
    std::unique_ptr<CTMProjectFile> own;
    CTMProjectFile* project = openProject;
    if (!project)
    {
        own = std::make_unique<CTMProjectFile>(path.GetString(), FALSE, FALSE, FALSE);
        project = own.get();
    }
    // A project with a nonzero status, whether just opened or handed in, gives empty lists.
    if (project->m_nStatus != 0)
        return;
    const int count = project->GetNumLayers();
    // Starts at 1, so layer 0 is not offered and a project with that layer alone gives an empty
    // list. The id is the project's own layer number, not the row: the first row has id 1.
    for (int i = 1; i < count; ++i)
    {
        CString text;
        text.Format("%s (%sLINKED)", project->GetLayerName(i).GetString(), project->CheckDtm(i) ? "" : "NOT ");
        texts.push_back(text);
        ids.push_back(static_cast<std::uint32_t>(i));
    }
}
} // namespace Rux::SessionSetup
