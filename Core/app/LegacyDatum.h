#pragma once
// The document's datum front end: the geodetic parameter record built from
// the open template's header list and the classic datum engine set from it,
// for the steps of the open that place positions (the approximate position
// of a new computation, the template's velocity profile). Emptying the
// document clears both. The application installs one for the document's whole
// life; it must outlive the document.
#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentSubsystems.h"
#include "libraries/geodesy/datum/DatumTrafo.h"

#include <functional>

namespace Rux::App
{
class CControllerDoc;

class CLegacyDatum : public IDocumentSubsystems, public IDocumentOpenServices
{
public:
    void SetUpLegacyDatum(CHdrList& header, const CSysDefList& systems, CNodeDefList& nodes) override;
    bool ApproximatePositionToReference(const sApproximatePosition& position, double xyz[3]) override;
    void ClearGeodeticParameters() override;
    void ConvertProfilePosition(Rux::Svp::CVelocityProfile& profile) override;
    const void* GeodeticParameters() const override { return &m_definition; }
    // An open echosounder settings dialog takes the new list (the shell says how).
    void RefreshEchosounderDialog(const CEsDtmDefList& esDtm) override
    {
        if (m_refreshEchosounderDialog)
            m_refreshEchosounderDialog(esDtm);
    }
    void SetEchosounderDialogRefresh(std::function<void(const CEsDtmDefList&)> refresh)
    {
        m_refreshEchosounderDialog = std::move(refresh);
    }

    // The geodetic parameter record (the modules' type-28 block) and the engine.
    const sDatumTrafoDef& Definition() const { return m_definition; }
    const CDatumTrafo& Engine() const { return m_engine; }

    // Installs this object as the document's datum front end.
    void Install(CControllerDoc& doc);

private:
    sDatumTrafoDef m_definition{};
    CDatumTrafo m_engine;
    std::function<void(const CEsDtmDefList&)> m_refreshEchosounderDialog;
};
} // namespace Rux::App
