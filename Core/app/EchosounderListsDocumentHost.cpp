// The echosounder lists' view of the document: the batch run, the driver
// catalogue, the open's monitor map, the echosounder settings dialog, the
// recording's file names and the settings' take-back.
#include "Core/app/ComputationSetup.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentDeviceControl.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/SessionSetupRunner.h"

namespace Rux::App
{
// Each override looks its target up through the document at the moment of the call and keeps no
// pointer to it, so the host follows whatever the document's accessors return then. The
// echosounder lists therefore depend on the interface alone and not on the document's type. The
// only state is a borrowed reference, so the document must outlive this object.
class CEchosounderListsDocumentHost final : public IEchosounderListsHost
{
public:
    explicit CEchosounderListsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    bool IsBatchRun() const override { return m_doc.Sessions().IsBatchRun(); }
    int BatchIndex() const override { return m_doc.Sessions().Batch().batchIndex; }
    int TemplateRunMode() const override { return m_doc.TemplateRunMode(); }
    bool IsBeamMergingSupported(const sSysDef& system) const override
    {
        // The catalogue is asked by driver code, not by system id, so two systems with the same
        // driver get the same answer.
        return m_doc.DriverSetup().Drivers().IsBeamMergingSupported(system.driverCode);
    }
    bool DraftCorrectionAllowed(const sSysDef& system) const override
    {
        // The catalogue's answer is optional. A driver for which it gives none counts as allowed,
        // so only an explicit false forbids the draft correction.
        return m_doc.DriverSetup().Drivers().ShowDraftCorrectionUi(system.driverCode).value_or(true);
    }
    void BuildMonitorMap() override { m_doc.OpenSteps().BuildMonitorMap(); }
    void RefreshEchosounderDialog(const CEsDtmDefList& definitions) override
    {
        m_doc.Services().Subsystems().RefreshEchosounderDialog(definitions);
    }
    void SetEchosounderDialog(IDeviceControlDialog* dialog) override { m_doc.Devices().SetEchosounderDialog(dialog); }
    bool IsRecording() const override { return m_doc.RunState().IsRecording(); }
    bool IsPaused() const override { return m_doc.RunState().IsPaused(); }
    void SetNameSourceEchosounderControl(const std::string& text) override
    {
        m_doc.Recording().SetNameSourceEchosounderControl(text);
    }
    void SettleRecordingFileNames() override { m_doc.Recording().SettleRecordingFileNames(false); }
    void SetModified() override { m_doc.Database().SetModified(); }
    void FinishSettingsApply(WorkerRequest bits, const std::set<int>& kinds, bool newProfile) override
    {
        m_doc.SessionSetup().FinishSettingsApply(bits, kinds, newProfile);
    }
    bool IsComputationSetupOpen() const override { return m_doc.ComputationSetup().IsComputationSetupOpen(); }
    void EchosounderSettingsApplied(const CEsDtmDefList& definitions, const CSnippetSettingsArray& snippets) override
    {
        m_doc.Services().Tools().EchosounderSettingsApplied(definitions, snippets);
    }

private:
    CControllerDoc& m_doc;
};

// The class is named only in this source file, so callers get it through its interface. The caller
// owns the returned host, but the host does not own the document.
std::unique_ptr<IEchosounderListsHost> MakeEchosounderListsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CEchosounderListsDocumentHost>(doc);
}
} // namespace Rux::App
