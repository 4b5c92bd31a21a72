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
    void LoadAnchors(const CAnchorDefList& definitions, const CHdrList& header, const CObjDefList& objects,
                     const CNodeDefList& nodes) override; // DocumentAnchors.cpp
    const void* GeodeticParameters() const override { return &m_definition; }
    // The open's other services are the program's: they pass to the services
    // this front end was installed over.
    bool ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry) override;
    sDredgeHeadModel BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                          const std::string& objectName) override;
    void ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles) override;

    // The geodetic parameter record (the modules' type-28 block) and the engine.
    const sDatumTrafoDef& Definition() const { return m_definition; }
    const CDatumTrafo& Engine() const { return m_engine; }

    // Installs this object as the document's datum front end, over the
    // program's open services (`next`, not owned; none: the defaults).
    void Install(CControllerDoc& doc, IDocumentOpenServices* next = nullptr);

private:
    sDatumTrafoDef m_definition{};
    CDatumTrafo m_engine;
    CControllerDoc* m_doc = nullptr;
    IDocumentOpenServices* m_next = nullptr;
};
} // namespace Rux::App
