#pragma once
// The document's datum front end: the geodetic parameter record built from
// the open template's header list and the classic datum engine set from it,
// for the steps of the open that place positions (the approximate position
// of a new computation, the template's velocity profile) and for measuring
// survey lines (the session's line transformation). Emptying the
// document clears both. The application installs one for the document's whole
// life; it must outlive the document.
#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentSubsystems.h"
#include "Core/session/SurveyLineTransformation.h"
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
    bool CompletePosition(Rux::Results::sNodeResult& record) override
    {
        return m_engine.CompletePositionRecord(&record);
    }
    void ConvertProfilePosition(Rux::Svp::CVelocityProfile& profile) override;
    void LoadAnchors(const CAnchorDefList& definitions, const CHdrList& header, const CObjDefList& objects,
                     const CNodeDefList& nodes) override; // DocumentAnchors.cpp
    // The document's one line transformation, over this engine and the
    // project's settings, handed to the session.
    void SetUpSurveyLineTransformation(CSession& session) override;
    // The program measures with the process's shared project settings; a tool
    // or test that never set those up gets settings of the transformation's
    // own, so that the open does not make the shared ones.
    void UseSharedProjectSettings(bool shared) { m_sharedProjectSettings = shared; }
    const void* GeodeticParameters() const override { return &m_definition; }
    // The open's other services are the program's: they pass to the services
    // this front end was installed over.
    bool ReadEventTemplateXml(const std::string& path, sEventTemplateEntry& entry) override;
    sDredgeHeadModel BuildDredgeHeadModel(const CHdrList& header, int nodeId, int objectNumber,
                                          const std::string& objectName) override;
    void ImportWaitingProfiles(Rux::Svp::CVelocityProfileWrapper& profiles) override;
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
    CDatumTrafo& Engine() { return m_engine; }
    const CSurveyLineTransformation& LineTransformation() const { return m_lineTransformation; }

    // Installs this object as the document's datum front end, over the
    // program's open services (`next`, not owned; none: the defaults).
    void Install(CControllerDoc& doc, IDocumentOpenServices* next = nullptr);

private:
    sDatumTrafoDef m_definition{};
    CDatumTrafo m_engine;
    CControllerDoc* m_doc = nullptr;
    IDocumentOpenServices* m_next = nullptr;
    // Declared after the engine it borrows, so it goes first.
    CSurveyLineTransformation m_lineTransformation;
    bool m_sharedProjectSettings = false;
    std::function<void(const CEsDtmDefList&)> m_refreshEchosounderDialog;
};
} // namespace Rux::App
