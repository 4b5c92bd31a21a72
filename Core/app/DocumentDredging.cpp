// The document's dredging files: the project's material list and the write
// protection of the emergency hoist's line data file.
#include "Core/app/ControllerDoc.h"

#include "libraries/core/ProjectFolders.h"
#include "libraries/util/Paths.h"

#include <filesystem>

namespace Rux::App
{
std::string CControllerDoc::MaterialsPath() const
{
    const std::shared_ptr<Rux::IProjectFolders> folders = ProjectFolders();
    return (std::filesystem::path(folders->GetFolder(kProjectFolderSupport, false).str()) / "DredgingMaterials.xml")
        .string();
}

bool CControllerDoc::LoadMaterials()
{
    if (!m_echosounders.dredgingPresent)
        return false;
    const bool read = Rux::Dredging::CMaterialCollectionXml(&m_materials).Read(MaterialsPath().c_str());
    // The material being dumped is always in the list, as the setup holds it.
    m_materials.AddOrReplace(m_dredgingSetup.Dumping.Material);
    return read;
}

bool CControllerDoc::SaveMaterials()
{
    if (!m_echosounders.dredgingPresent)
        return false;
    return Rux::Dredging::CMaterialCollectionXml(&m_materials).Write(MaterialsPath().c_str());
}

Rux::Dredging::CDredgeHeadPairCollection CControllerDoc::DredgeHeadPairs() const
{
    Rux::Dredging::CDredgeHeadPairCollection collection;
    for (const sDredgeHeadModel& head : m_operations.dredgeHeadPairs)
        collection.Pairs.push_back(head.pair);
    return collection;
}

void CControllerDoc::SetHoistSettingsWritable(bool writable)
{
    const Rux::Dredging::CDredgingEMHoistProviderSettings& source = m_dredgingSetup.EMHoist.GetProvider(1);
    if (source.FileName.IsEmpty())
        return;
    if (writable)
        SetReadOnly(source.FileName, false);
    else if (source.Enabled != 0)
        SetReadOnly(source.FileName, true);
}
} // namespace Rux::App
