#pragma once
// The program services the document calls but that live elsewhere: the
// tools of the user interface (dialogs, views, the history and quality
// logs), the subsystems the open reaches through the application (the datum
// front end, the survey-line transformation, the setup dialogs) and the
// program's work at the open steps. None is owned; each is never null, and
// setting null puts the default one back, which changes no settings.
#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentSubsystems.h"
#include "Core/app/DocumentTools.h"

namespace Rux::App
{
class CDocumentServices
{
public:
    CDocumentServices() = default;
    CDocumentServices(const CDocumentServices&) = delete;
    CDocumentServices& operator=(const CDocumentServices&) = delete;

    IDocumentTools& Tools() const { return *m_tools; }
    void SetTools(IDocumentTools* tools) { m_tools = tools ? tools : &DefaultDocumentTools(); }
    IDocumentSubsystems& Subsystems() const { return *m_subsystems; }
    IDocumentOpenServices& OpenServices() const { return *m_openServices; }
    // The open services' pointer itself, for the parts that keep it so that
    // services installed later are followed.
    IDocumentOpenServices* const& OpenServicesPointer() const { return m_openServices; }
    void SetOpenServices(IDocumentOpenServices* services)
    {
        m_openServices = services ? services : &DefaultDocumentOpenServices();
    }
    // The application's datum front end (it outlives the document).
    void SetDatumFrontEnd(IDocumentSubsystems* subsystems, IDocumentOpenServices* services)
    {
        m_subsystems = subsystems ? subsystems : &DefaultDocumentSubsystems();
        SetOpenServices(services);
    }

private:
    friend struct CControllerDocTestAccess;

    IDocumentSubsystems* m_subsystems = &DefaultDocumentSubsystems();
    IDocumentTools* m_tools = &DefaultDocumentTools();
    IDocumentOpenServices* m_openServices = &DefaultDocumentOpenServices();
};
} // namespace Rux::App
