// The batch run's view of the document: the open of a database and the
// survey lines and views that follow it.
#include "Core/app/BatchRun.h"
#include "Core/app/ControllerDoc.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/LineCommands.h"
#include "Core/app/SurveyTemplate.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/core/QLog.h"

namespace Rux::App
{
namespace
{
class CBatchRunDocumentHost final : public IBatchRunHost
{
public:
    explicit CBatchRunDocumentHost(CControllerDoc& doc) : m_doc(doc) {}
    bool OpenDatabase(const std::string& path) override
    {
        // The open empties and refills the document that the worker sends
        // its settings from: only under the document mutex, whichever way
        // the batch came here.
        if (!m_doc.Mutex().HeldByThisThread())
        {
            QLog::Log(QLog::Error, "The batch did not open %s: the document mutex is not held", path.c_str());
            return false;
        }
        sOpenOptions options;
        options.templateRunMode = m_doc.TemplateRunMode();
        return m_doc.OnOpenDocument(path, options);
    }
    void FollowLinesIntoDatabase() override
    {
        m_doc.Lines().FollowLinesIntoDatabase();
        m_doc.Lines().SelectSailedLine(m_doc.Template().header);
    }
    void UpdateAllViews(int hint) override { m_doc.Services().Tools().UpdateAllViews(hint); }

private:
    CControllerDoc& m_doc;
};
} // namespace

std::unique_ptr<IBatchRunHost> MakeBatchRunDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CBatchRunDocumentHost>(doc);
}
} // namespace Rux::App
