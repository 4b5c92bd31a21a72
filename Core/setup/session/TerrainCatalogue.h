#pragma once
// What the "Additional Terrains" page offers for the session's ten terrain
// definitions: the catalogue of terrain files (the sounding grids of the
// project's grid folder, the design models of its mapping folder, and files a
// definition names elsewhere), each entry with its layer choices read on
// first use; and the edits of one terrain row as the rules have them (a type
// change keeps description and height, takes the catalogue's first file of
// the new type and its first layer).
//
// A terrain whose file is missing keeps the operator's description; the page
// shows the missing file instead (MissingTerrains).
#include "Core/session/Session.h"
#include "platform/mfc/CString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Rux::SessionSetup
{
struct sTerrainFile
{
    int type = 0;         // 2 sounding grid, 4 design model
    bool inFolder = true; // false: taken from a terrain definition
    int index = 0;        // position in the catalogue
    CString path;
    bool layersRead = false;
    std::vector<CString> layerTexts;
    std::vector<std::uint32_t> layerIds;

    // The file name with extension, "*" appended for a file from outside the folders.
    CString DisplayName() const;
};

// The Type column's options in their order: "<not used>", "Manual Height",
// "Design Model", "Sounding Grid", with the type each stands for.
struct sTerrainTypeOption
{
    const char* text;
    int type;
};
extern const std::array<sTerrainTypeOption, 4> kTerrainTypeOptions;
const char* TerrainTypeText(int type);

// The description a terrain of the old page got for a missing file; it is
// replaced by the terrain's own name once the file is found again.
inline constexpr const char* kFileNotFound = "FILE NOT FOUND!";

class CTerrainCatalogue
{
public:
    // The grids ("*.grd") of gridFolder and the design models of designFolder,
    // neither with its sub-folders.
    void ScanTerrainFiles(const CString& gridFolder, const CString& designFolder);
    // Drops the entries taken from definitions, then adds one for every file a
    // terrain uses, that exists and that no entry holds.
    void AddReferencedFiles(const CSession& session);
    // The entry of a type and path (path compared without case), null when none.
    sTerrainFile* Find(int type, const CString& path);
    sTerrainFile* FirstOfType(int type);
    // Fills the entry's layer choices once (grid layers with statistics, design models).
    void ReadLayers(sTerrainFile& entry);

    std::vector<sTerrainFile>& Entries() { return m_entries; }
    const std::vector<sTerrainFile>& Entries() const { return m_entries; }

private:
    void Append(int type, bool inFolder, const CString& path);
    std::vector<sTerrainFile> m_entries;
};

// For each terrain: true when it uses a file that the catalogue does not hold.
// A terrain whose file is there again and whose description is still
// kFileNotFound gets "Terrain %d" (its number) back, stored in the session.
std::array<bool, CSession::kTerrains> MissingTerrains(CSession& session, CTerrainCatalogue& catalogue);

// Applies a new type to terrain `index` (0..9): returns false when the type
// does not change.
bool ChangeTerrainType(CSession& session, int index, int newType, CTerrainCatalogue& catalogue);
} // namespace Rux::SessionSetup
