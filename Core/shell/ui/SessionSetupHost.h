#pragma once
// The session setup dialog in the main window: the document's run of the
// session setup reaches the frame's tools, which run the dialog modally on
// the run's copies (filled from them, and handing back what OK committed).
// The dialog reaches the document through the narrow interface it declares.
#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/SessionSetupData.h"
#include "Core/worker/WorkerRequest.h"

#include <QPointer>

#include <functional>

class QWidget;

namespace Rux::App
{
class CControllerDoc;
class CLegacyDatum;
} // namespace Rux::App

namespace Rux::SessionSetup
{
class CDiaSessionSetup;
}

namespace Rux::Shell
{
class CCommandRouter;

class CSessionSetupHost : public SessionSetup::ISessionSetupDocument, public SessionSetup::IAnchorDocument
{
public:
    CSessionSetupHost(App::CControllerDoc& doc, App::CLegacyDatum& datum, QWidget* frame);

    // The frame's tools: runs the dialog on the run's copies; true for OK.
    bool Run(App::sSessionSetupRun& run);
    SessionSetup::CDiaSessionSetup* Dialog() const;
    // The modal run of the dialog (tests drive it without exec()).
    std::function<int(SessionSetup::CDiaSessionSetup&)> m_runModal;

    bool CheckSoundingGridFile(const std::string& path, int gridIndex) override;
    bool CheckDtmFile(const std::string& path) override;
    std::string BuildStorageDatabaseName(const CSession& session, int fileNumber) override;
    std::string BuildDtmStorageName(const std::string& currentDtm, const std::string& storageDatabase, int dtmFileType,
                                    int dtmOption, const CSession& session) override;
    bool PrepareBatchOutputNames(int gridKind, int dtmType, int dtmNamingMode, const std::string& currentDtm,
                                 bool noQuestions, const std::string& gridFile) override;
    CSurveyLineTransformation* LineTransformation() override;
    int AdvancedUserLevel() const override;
    void SetShowSessionFlag(unsigned flags) override;
    void BroadcastProjectSettingsChanged() override;
    std::string DriverExecutable(int driverCode) const override;
    bool AllowSessionProSupport() const override { return m_allowProSupport && m_allowProSupport(); }
    bool ShowOrcaFlexTouchdownMethod() const override { return m_showTouchdownMethod && m_showTouchdownMethod(); }
    // The frame's "AllowSessionPROSupport" and "ShowOrcaFlexTouchdownMethod"
    // settings, read when asked.
    std::function<bool()> m_allowProSupport;
    // The frame's handling of applied project settings; without it the
    // change is only announced.
    std::function<void()> m_projectSettingsApplied;
    std::function<bool()> m_showTouchdownMethod;

    // The anchor pages' live writes.
    bool WaitDocumentMutex(const char* caller, int line, int timeoutMs) override;
    void ReleaseDocumentMutex() override;
    App::IDocumentPort& Port() override;
    void RecordAnchorAction(sAnchorDef& anchor, bool writeLine) override;
    std::vector<std::string>& AnchorMessages() override;
    void MarkLineStatisticsStale() override;
    const CObjDefList& Objects() const override;
    const CNodeDefList& Nodes() const override;
    const CAdjDefList& Computations() const override;
    bool IsSerialPortDriver(int driverId) const override;
    const CCtrlBatch* BatchList() const override;

private:
    // The dialog's grid import back into the document, for the frame to keep.
    void KeepGridImport(const SessionSetup::sGridImportChoice& choice);

    App::CControllerDoc& m_doc;
    App::CLegacyDatum& m_datum;
    QWidget* m_frame;
    QPointer<SessionSetup::CDiaSessionSetup> m_dialog;
};

// The session setup commands: "&Session Setup..." (3200), the shortcuts
// Planning to Eventing (3201 to 3206, 32960, 32961) and the status view's
// sounding-grid notice (3207). Each first offers its group in the
// document's offered-groups word, then opens the restricted run while the
// states named for it hold, else the full run on its group and page.
void BindSessionSetup(CCommandRouter& router, App::CControllerDoc& doc);
} // namespace Rux::Shell
