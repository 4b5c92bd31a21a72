// The marine settings' host over the document: the project's folders, the
// echosounders the open found and the driver catalogue.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/MarineSettings.h"

namespace Rux::App
{
namespace
{
class CMarineSettingsDocumentHost final : public IMarineSettingsHost
{
public:
    explicit CMarineSettingsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }
    bool DredgingPresent() const override { return m_doc.EchosounderLists().Echosounders().dredgingPresent; }
    std::string DriverProgram(int driverCode) const override
    {
        return m_doc.DriverSetup().Drivers().GetExecutableBaseName(driverCode);
    }

private:
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<IMarineSettingsHost> MakeMarineSettingsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CMarineSettingsDocumentHost>(doc);
}
} // namespace Rux::App
