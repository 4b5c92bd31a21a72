/*
 * Builds one flat list of terrain files and applies it to the session's terrain definitions. A
 * folder scan starts the list afresh, files named only by definitions are then added behind it,
 * and the lookups walk it front to back, so its order decides which file a type change picks.
 * Layer lists are read on demand and stay cached in the entry. Definitions are edited as local
 * copies that reach the session only through SetTerrainDef.
 */
#include "Core/setup/session/TerrainCatalogue.h"

#include "Core/setup/session/GridDescription.h"
#include "libraries/cad/file_kinds.h"
#include "libraries/util/Paths.h"

namespace Rux::SessionSetup
{
const std::array<sTerrainTypeOption, 4> kTerrainTypeOptions = {{
    {"<not used>", CTerrainDef::NotUsed},
    {"Manual Height", CTerrainDef::ManualHeight},
    {"Design Model", CTerrainDef::DesignModel},
    {"Sounding Grid", CTerrainDef::SoundingGrid},
}};

const char* TerrainTypeText(int type)
{
    for (const sTerrainTypeOption& o : kTerrainTypeOptions)
        if (o.type == type)
            return o.text;
    return "";
}

// A grid "a.grd" from the scanned folder shows as "a.grd", one that only a definition names as
// "a.grd*".
CString sTerrainFile::DisplayName() const
{
    CString name = GetFileNameFromPath(path);
    if (!inFolder)
        name += "*";
    return name;
}

// The index is taken before the push, so it equals the entry's position. Growing the vector can
// move its entries, so a pointer from Find or FirstOfType must not be kept across this call.
void CTerrainCatalogue::Append(int type, bool inFolder, const CString& path)
{
    sTerrainFile entry;
    entry.type = type;
    entry.inFolder = inFolder;
    entry.index = static_cast<int>(m_entries.size());
    entry.path = path;
    m_entries.push_back(std::move(entry));
}

// Clearing also drops the entries taken from definitions and every cached layer list, so
// AddReferencedFiles has to run after a scan, not before it.
void CTerrainCatalogue::ScanTerrainFiles(const CString& gridFolder, const CString& designFolder)
{
    m_entries.clear();
    std::vector<CString> files;
    if (!gridFolder.IsEmpty() && FindFiles(files, gridFolder, "*.grd", false, true))
        for (const CString& f : files)
            Append(CTerrainDef::SoundingGrid, true, f);
    files.clear();
    CString mask = "*.";
    mask += Rux::ylm::file_extension(Rux::ylm::kind_design_model);
    if (!designFolder.IsEmpty() && FindFiles(files, designFolder, mask, false, true))
        for (const CString& f : files)
            Append(CTerrainDef::DesignModel, true, f);
}

void CTerrainCatalogue::AddReferencedFiles(const CSession& session)
{
    // Erasing closes gaps, so the remaining entries are renumbered before new ones are appended.
    std::erase_if(m_entries, [](const sTerrainFile& e) { return !e.inFolder; });
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        m_entries[i].index = static_cast<int>(i);
    for (int i = 0; i < CSession::kTerrains; ++i)
    {
        const CTerrainDef& t = session.GetTerrainDef(i);
        // Find also sees entries added earlier in this loop, so two terrains that use the same
        // file give one entry.
        if (t.IsFileBased() && !t.FileName.IsEmpty() && FileExists(t.FileName) && !Find(t.Type, t.FileName))
            Append(t.Type, false, t.FileName);
    }
}

sTerrainFile* CTerrainCatalogue::Find(int type, const CString& path)
{
    for (sTerrainFile& e : m_entries)
        if (e.type == type && e.path.CompareNoCase(path) == 0)
            return &e;
    return nullptr;
}

sTerrainFile* CTerrainCatalogue::FirstOfType(int type)
{
    for (sTerrainFile& e : m_entries)
        if (e.type == type)
            return &e;
    return nullptr;
}

void CTerrainCatalogue::ReadLayers(sTerrainFile& entry)
{
    if (entry.layersRead)
        return;
    // Set before the reading, so a file that yields no layers is not read again on every call.
    entry.layersRead = true;
    if (entry.type == CTerrainDef::SoundingGrid)
        ListGridLayers(entry.path, entry.layerTexts, entry.layerIds, true);
    else if (entry.type == CTerrainDef::DesignModel)
        ListYlmDesignLayers(nullptr, entry.path, entry.layerTexts, entry.layerIds);
}

std::array<bool, CSession::kTerrains> MissingTerrains(CSession& session, CTerrainCatalogue& catalogue)
{
    std::array<bool, CSession::kTerrains> missing{};
    for (int i = 0; i < CSession::kTerrains; ++i)
    {
        CTerrainDef t = session.GetTerrainDef(i);
        // Type and path must both match: a listed path held under the other type still counts as
        // missing.
        missing[static_cast<std::size_t>(i)] = t.IsFileBased() && !catalogue.Find(t.Type, t.FileName);
        if (!missing[static_cast<std::size_t>(i)] && t.Description == kFileNotFound)
        {
            t.Description.Format("Terrain %d", i + 1);
            session.SetTerrainDef(i, t);
        }
    }
    return missing;
}

bool ChangeTerrainType(CSession& session, int index, int newType, CTerrainCatalogue& catalogue)
{
    if (index < 0 || index >= CSession::kTerrains)
        return false;
    CTerrainDef t = session.GetTerrainDef(index);
    if (t.Type == newType)
        return false;
    CString description = t.Description;
    if (description.IsEmpty())
        description.Format("Terrain %d", index + 1);
    // Clear wipes the definition, so height and description are saved first. They come back for
    // every type but NotUsed.
    const double height = t.Manual;
    t.Clear();
    t.Type = newType;
    if (newType != CTerrainDef::NotUsed)
    {
        t.Manual = height;
        t.Description = description;
    }
    // When the catalogue has no file of the new type, the definition is still stored, with the
    // file name as Clear left it.
    if (t.IsFileBased())
        if (sTerrainFile* entry = catalogue.FirstOfType(newType))
        {
            t.FileName = entry->path;
            catalogue.ReadLayers(*entry);
            if (!entry->layerIds.empty())
                t.SetLayerKey(static_cast<std::int32_t>(entry->layerIds.front()));
        }
    session.SetTerrainDef(index, t);
    return true;
}
} // namespace Rux::SessionSetup
