/*
 * Gives each test its own folder, registry file and message box script, installed in `SetUp` and
 * taken out again in `TearDown`. The registry root and the box service are global to the process,
 * so a derived fixture that overrides either method must call the base version too.
 */
#pragma once
// What the dialog tests share: a scratch folder with its own registry file,
// message boxes answered from a script and recorded, and a session setup
// whose values the naming templates read.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/dialogs/SessionSetupSource.h"
#include "libraries/core/ProjectFolders.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/tests/message_box_script.h"
#include "platform/win32/Registry.h"

namespace dialogs_test
{
namespace fs = std::filesystem;

// Records every box and answers from the script (then the box's default).
using BoxScript = Rux::test_support::MessageBoxScript;

// The getters return references to the public members, so a test changes a member and the next
// reader sees it. There is no document, and `project` stays null until a test sets it.
class SetupValues : public Rux::FormatSpecifier::ISessionSetupValues
{
public:
    const CSession& SetupSession() const override { return session; }
    const CNodeDefList& SetupNodes() const override { return nodes; }
    const CObjDefList& SetupObjects() const override { return objects; }
    const CProjectSettings* SetupProjectSettings() const override { return project; }
    const Rux::App::CControllerDoc* SetupDocument() const override { return nullptr; }
    std::string SelectedMaterialName() const override { return material; }
    std::string EditedStorageDatabasePath() const override { return {}; }

    CSession session;
    CNodeDefList nodes;
    CObjDefList objects;
    const CProjectSettings* project = nullptr;
    std::string material;
};

// Grid data lives in the "GridData" subfolder that `SetUp` creates; every other kind maps to the
// root itself. The trailing slash is added on request.
class ScratchFolders : public Rux::IProjectFolders
{
public:
    explicit ScratchFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const std::string path = kind == kProjectFolderGridData ? m_root + "/GridData" : m_root;
        return CString((trailing ? path + "/" : path).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

struct DialogFixture : ::testing::Test
{
    fs::path root;
    std::shared_ptr<BoxScript> boxes = std::make_shared<BoxScript>();
    SetupValues setup;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id, suite and test name together keep tests that run at the same time out of
        // each other's folders.
        root = fs::temp_directory_path() /
               ("online_dialogs_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // Clears what an aborted run with the same process id may have left behind.
        fs::remove_all(root);
        fs::create_directories(root / "GridData");
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (root / "registry.db").string());
        Rux::SetMessageBoxService(boxes);
    }
    void TearDown() override
    {
        // Both globals are released before the folder holding the registry file is deleted.
        Rux::SetMessageBoxService(nullptr);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        // With an error code, a failed deletion doesn't throw out of the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The setup's vessel "Seahorse" and the project's job number.
    void Vessel(const char* name)
    {
        sObjDef o{};
        o.id = 1;
        // Cuts a name that is too long for the record and still terminates it.
        std::snprintf(o.name, sizeof o.name, "%s", name);
        setup.objects.AddTail(new sObjDef(o));
    }
};
} // namespace dialogs_test
