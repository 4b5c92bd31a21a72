/*
 * Gives the menu commands a session, tools and operations state to work on, and answers their
 * questions from public fields. Setters write to the same fields the getters read, so a command
 * sees its own earlier change. A test sets the fields, runs a command and then checks the records.
 */
#pragma once
// A menu commands' host for tests: a database path and read-only flag of the
// test's choosing, and a record of the saves, worker requests and history
// events the commands made.
#include <string>
#include <utility>
#include <vector>

#include "Core/app/DocumentOpenState.h"
#include "Core/app/DocumentTools.h"
#include "Core/app/MenuCommands.h"
#include "Core/session/Session.h"
#include "Core/app/tests/fake_document_port.h"
#include "Core/worker/RunMode.h"

namespace Rux::App
{
// Worker requests are not handled here: they collect in the requests list inherited from
// CFakeDocumentPort.
class FakeMenuCommandsHost : public IMenuCommandsHost, public CFakeDocumentPort
{
public:
    bool IsDatabaseReadOnly() const override { return readOnly; }
    std::string DatabasePath() const override { return databasePath; }
    bool SaveDatabase(const std::string& path) override
    {
        // The path is recorded before the result is given, so failed attempts are listed too.
        saves.push_back(path);
        return saveResult;
    }
    std::string SaveMaterials() override { return unsavedMaterials; }
    bool AutoSaveSettings() const override { return autoSave; }
    void SetAutoSaveSettings(bool on) override { autoSave = on; }
    int RunMode() const override { return runMode; }
    CSession& Session() override { return session; }
    IDocumentTools& Tools() override { return tools; }
    void WriteHistoryEvent(int code, const std::string& text) override { history.emplace_back(code, text); }
    std::string StoragePath() const override { return storagePath; }
    sOperationsState& Operations() override { return operations; }

    bool readOnly = false;
    std::string databasePath;
    bool saveResult = true;
    std::string unsavedMaterials;
    bool autoSave = false;
    int runMode = RunModeNone;
    std::string storagePath;
    CSession session;
    IDocumentTools tools;
    sOperationsState operations;
    std::vector<std::string> saves;
    std::vector<std::pair<int, std::string>> history;
};
} // namespace Rux::App
