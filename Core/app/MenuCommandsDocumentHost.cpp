// The menu commands' view of the controller document.
#include "Core/app/ControllerDoc.h"
#include "Core/app/DatabaseFile.h"
#include "Core/app/DocumentHosts.h"
#include "Core/app/DocumentServices.h"
#include "Core/app/DocumentSettings.h"
#include "Core/app/MarineSettings.h"
#include "Core/app/MenuCommands.h"
#include "Core/app/RunState.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/StorageChecks.h"

namespace Rux::App
{
class CMenuCommandsDocumentHost final : public IMenuCommandsHost
{
public:
    explicit CMenuCommandsDocumentHost(CControllerDoc& doc) : m_doc(doc) {}

    bool IsDatabaseReadOnly() const override { return m_doc.Database().IsReadOnly(); }
    std::string DatabasePath() const override { return m_doc.Database().GetDatabasePath(); }
    // The open database is written only when its settings changed, and a
    // recording being replayed is kept as it was before its first change.
    bool SaveDatabase(const std::string& path) override
    {
        return path == m_doc.Database().GetDatabasePath() ? m_doc.SaveDatabaseIfChanged(true)
                                                          : m_doc.SaveDatabase(path);
    }
    // A survey without dredging has no materials to save.
    std::string SaveMaterials() override
    {
        return m_doc.Marine().SaveMaterials() ? std::string() : m_doc.Marine().UnsavedMaterials();
    }
    bool AutoSaveSettings() const override { return m_doc.Settings().AutoSaveSettings(); }
    void SetAutoSaveSettings(bool on) override { m_doc.Settings().SetAutoSaveSettings(on); }
    int RunMode() const override { return m_doc.RunState().GetRunMode(); }
    CSession& Session() override { return m_doc.Session(); }
    IDocumentTools& Tools() override { return m_doc.Services().Tools(); }
    void WriteHistoryEvent(int code, const std::string& text) override
    {
        m_doc.Recording().WriteHistoryEvent(code, text);
    }
    std::string StoragePath() const override { return m_doc.Storage().GetStoragePath(); }
    sOperationsState& Operations() override { return m_doc.Settings().Operations(); }

private:
    CControllerDoc& m_doc;
};

std::unique_ptr<IMenuCommandsHost> MakeMenuCommandsDocumentHost(CControllerDoc& doc)
{
    return std::make_unique<CMenuCommandsDocumentHost>(doc);
}
} // namespace Rux::App
