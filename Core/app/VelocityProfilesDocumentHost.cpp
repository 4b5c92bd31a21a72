// The sound-velocity profiles' view of the document: the echosounder
// definitions, the steered node and the recording.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/LineCommands.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/VelocityProfiles.h"

namespace Rux::App
{
// Answers what the profiles ask of the program by passing each call to the document part that owns
// the matter: echosounder lists, lines, run state, recording or services. It keeps no state but
// the reference to the document, so every answer is the current one, and the document must outlive
// it.
class CVelocityProfilesDocumentHost final : public IVelocityProfilesHost
{
public:
    explicit CVelocityProfilesDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    const CEsDtmDefList& EchosounderDefinitions() const override
    {
        return m_doc.EchosounderLists().EchosounderDefinitions();
    }
    bool HasSteeredNode() const override { return m_doc.Lines().HasSteeredNode(); }
    sSteeredPosition SteeredPosition() const override { return m_doc.Lines().SteeredPosition(); }
    bool IsRecording() const override { return m_doc.RunState().IsRecording(); }
    bool IsPaused() const override { return m_doc.RunState().IsPaused(); }
    void SplitRecording() override
    {
        // The request only notes that a split is wanted; the check that follows acts on it at once
        // instead of leaving it for a later one. The order therefore matters.
        m_doc.Recording().RequestSplit();
        m_doc.Recording().CheckRecordingSplit();
    }
    void WriteQualityReportEntry(int kind) override { m_doc.Services().Tools().WriteQualityReportEntry(kind); }
    void ConvertProfilePosition(Svp::CVelocityProfile& profile) override
    {
        m_doc.Services().OpenServices().ConvertProfilePosition(profile);
    }

private:
    CControllerDoc& m_doc;
};

// Callers get the interface only, and they own the object.
std::unique_ptr<IVelocityProfilesHost> MakeVelocityProfilesDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CVelocityProfilesDocumentHost>(doc);
}
} // namespace Rux::App
