#include "Core/app/ProgramOpenServices.h"

#include "Core/app/ControllerDoc.h"
#include "Core/app/LineCommands.h"
#include "Core/app/VelocityProfiles.h"
#include "libraries/core/QLog.h"

namespace Rux::App
{
void CProgramOpenServices::ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles)
{
    // The folder import works on the document's own list.
    if (&profiles != &m_doc.Profiles().SoundVelocity().profiles)
    {
        QLog::Log(QLog::Warning, "Waiting profiles not imported: not the document's list");
        return;
    }
    // The folder's casts are placed at the steered node, which the open only
    // settles after this step; it depends on the objects and nodes alone,
    // which are read by now.
    if (!m_doc.Lines().HasSteeredNode())
        m_doc.Lines().UpdateSteeredNode();
    m_doc.Profiles().ImportSvpFolder(true);
}
} // namespace Rux::App
