#pragma once
// What the program does at the open steps that reach other subsystems. The
// document calls these hooks while it opens a database; an operation not
// overridden here keeps the default (nothing), until its subsystem adds it.
#include "Core/app/DocumentOpenState.h"

namespace Rux::App
{
class CControllerDoc;

class CProgramOpenServices : public IDocumentOpenServices
{
public:
    explicit CProgramOpenServices(CControllerDoc& doc) : m_doc(doc) {}

    // The profiles that arrived in the monitored folder while the program was
    // closed are taken in at once, keeping a newer one already in the list.
    void ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles) override;

private:
    CControllerDoc& m_doc;
};
} // namespace Rux::App
