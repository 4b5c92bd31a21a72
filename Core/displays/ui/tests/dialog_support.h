#pragma once
// What the display manager's dialog tests share: a scratch project with its
// display settings folder, a private registry file, and message boxes answered
// from a script and recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Core/displays/DisplayKinds.h"
#include "Core/displays/DisplaySet.h"
#include "libraries/core/ProjectFolders.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/tests/message_box_script.h"
#include "platform/win32/Registry.h"

namespace dialog_test
{
namespace fs = std::filesystem;

class ScratchFolders : public Rux::IProjectFolders
{
public:
    explicit ScratchFolders(std::string root) : m_root(std::move(root)) {}
    CString GetFolder(DWORD kind, bool trailing) const override
    {
        const std::string path = kind == kProjectFolderDisplaySettings ? m_root + "/Settings/Display" : m_root;
        return CString((trailing ? path + "/" : path).c_str());
    }
    CString GetProjectFolder() const override { return CString(m_root.c_str()); }

private:
    std::string m_root;
};

// Records every box and answers from the script (then the box's default).
using BoxScript = Rux::test_support::MessageBoxScript;

namespace kinds
{
constexpr int kAlert = 1;        // "Alert Display"
constexpr int kNotInstalled = 5; // "Bundle Display", never in the tests' catalogues
constexpr int kStatus = 6;       // "Computation Status Display"
constexpr int kHelm = 10;        // "Helmsman Display"
constexpr int kNav = 12;         // "Navigation Display"
constexpr int kPositioning = 16; // "Positioning System Display"
constexpr int kPointCloud = 27;  // "3D Point Cloud Display"
} // namespace kinds

// A catalogue in which exactly the given kinds are installed and offered.
class KindsIcons : public dm::IDisplayIconSource
{
public:
    explicit KindsIcons(std::vector<int> kinds) : m_kinds(std::move(kinds)) {}
    bool GetIcon(int kind, const CString&, int width, int height, std::vector<uint32_t>& pixels) override
    {
        if (std::find(m_kinds.begin(), m_kinds.end(), kind) == m_kinds.end())
            return false;
        pixels.assign(size_t(width) * size_t(height), 0xFF000000u | uint32_t(kind * 0x0A0B0C));
        return true;
    }

private:
    std::vector<int> m_kinds;
};

inline void BuildCatalogue(dm::CAvailableDisplays& catalogue, std::vector<int> kinds)
{
    std::array<bool, kDisplayKindCount + 1> offered{};
    offered.fill(true);
    KindsIcons icons(std::move(kinds));
    catalogue.Build(dm::CKindImageList(16, 16), offered, "/nonexistent/", &icons);
}

struct DialogFixture : ::testing::Test
{
    fs::path root;
    std::string displays;
    std::shared_ptr<BoxScript> boxes = std::make_shared<BoxScript>();
    std::unique_ptr<ScratchFolders> folders;

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() /
               ("dm_dialogs_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        fs::remove_all(root);
        displays = (root / "Settings/Display").string();
        fs::create_directories(displays);
        folders = std::make_unique<ScratchFolders>(root.string());
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (root / "registry.db").string());
        Rux::SetMessageBoxService(boxes);
    }
    void TearDown() override
    {
        Rux::SetMessageBoxService(nullptr);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // A set on disk with displays of (kind, title, active).
    void MakeSet(const std::string& name, const std::vector<std::tuple<int, std::string, bool>>& members = {})
    {
        dm::CSet set(name.c_str(), "", false);
        for (const auto& [kind, title, active] : members)
            set.AddDisplay(dm::CDisplay(kind, title.c_str(), active, true));
        ASSERT_TRUE(set.Save(displays.c_str(), true));
    }
};
} // namespace dialog_test
