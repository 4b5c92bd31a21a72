// The session setup run's view of the document: the program's tools, the
// storage path, the worker's replay settings, the echosounder definitions,
// the save and the quality reports.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentOpenSteps.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DriverSetup.h"
#include "Core/app/EchosounderLists.h"
#include "Core/app/QualityReports.h"
#include "Core/app/SessionSetupRunner.h"
#include "Core/app/StorageChecks.h"
#include "Core/app/WorkerExchange.h"

namespace Rux::App
{
namespace
{
// Passes each call from the setup run straight to the document service that owns the answer, so
// the runner depends on the interface and not on the document class. Nothing is cached: every call
// walks from the document again and sees its current state. The tools, the worker requests and the
// echosounder definitions come back as references, so a write through them lands without a
// separate store step. The adapter adds no locking of its own.
class CSessionSetupRunnerDocumentHost final : public ISessionSetupRunnerHost
{
public:
    explicit CSessionSetupRunnerDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    std::string StoragePath() const override { return m_doc.Storage().GetStoragePath(); }
    void SetStoragePath(std::string path) override { m_doc.Storage().SetStoragePath(std::move(path)); }
    sWorkerRequestData& WorkerRequests() override { return m_doc.Exchange().Requests(); }
    CEsDtmDefList& EchosounderDefinitions() override { return m_doc.EchosounderLists().EchosounderDefinitions(); }
    bool IsEchosounderSettingsOpen() const override { return m_doc.EchosounderLists().IsEchosounderSettingsOpen(); }
    bool IsDredgingPresent() const override { return m_doc.EchosounderLists().Echosounders().dredgingPresent; }
    bool IsGenericLoggerPresent() const override { return m_doc.DriverSetup().IsGenericLoggerPresent(); }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return m_doc.ProjectFolders(); }
    void SaveAutoSurveyOnline() override { m_doc.SaveAutoSurveyOnline(); }
    void CheckTransferFolders() override { m_doc.OpenSteps().CheckTransferFolders(); }
    void SaveDatabaseIfChanged() override { m_doc.SaveDatabaseIfChanged(true); }
    void WriteQualityReportEntry(int kind) override { m_doc.Quality().WriteQualityReportEntry(kind); }

private:
    // Borrowed, not owned: the document must outlive this host, because every method goes through
    // the reference.
    CControllerDoc& m_doc;
};
} // namespace

// The class sits in an unnamed namespace, so other source files can get one only through this
// function. The caller owns the result, and the interface's virtual destructor lets it be deleted
// as the interface type.
std::unique_ptr<ISessionSetupRunnerHost> MakeSessionSetupRunnerDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CSessionSetupRunnerDocumentHost>(doc);
}
} // namespace Rux::App
