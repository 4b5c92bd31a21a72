#include "Core/app/ProgramOpenServices.h"

#include "Core/app/ControllerDoc.h"
#include "libraries/core/QLog.h"

namespace Rux::App
{
void CProgramOpenServices::ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles)
{
    // The folder import works on the document's own list.
    if (&profiles != &m_doc.SoundVelocity().profiles)
    {
        QLog::Log(QLog::Warning, "Waiting profiles not imported: not the document's list");
        return;
    }
    m_doc.ImportSvpFolder(true);
}
} // namespace Rux::App
