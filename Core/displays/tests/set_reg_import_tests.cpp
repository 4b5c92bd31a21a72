// Display programs' registry keys removed with their display, on a private
// registry file.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "Core/displays/SetRegImport.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/ipc/DisplayPrograms.h"

namespace fs = std::filesystem;

namespace
{
// Points HKEY_CURRENT_USER at a file named after the process id, so runs side by side do not see
// each other's keys. TearDown turns the root away from that file before deleting it.
struct RegistryKeys : ::testing::Test
{
    fs::path file = fs::temp_directory_path() / ("set_reg_import_" + std::to_string(::getpid()) + ".db");
    void SetUp() override { Rux::Registry::SetRootFile(HKEY_CURRENT_USER, file.string()); }
    void TearDown() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::error_code ec;
        // The error_code overload does not throw when the file cannot be removed.
        fs::remove(file, ec);
    }
    // A display program's own value under "<caption>\<title>\Settings".
    static void Store(const char* title, int kind)
    {
        // A failed ASSERT here returns from Store alone; the test body goes on.
        CRUXRegistry reg(GetDisplayKindCaption(kind), title, dm::kDisplayRegistryProduct,
                         dm::kDisplayRegistryComponent);
        ASSERT_TRUE(reg.WriteString("Colour", "red"));
    }
    static bool Exists(const char* title, int kind)
    {
        HKEY key = nullptr;
        const CString path = dm::BuildDisplayRegistryKeyPath(title, kind);
        // A key that cannot be opened for any reason counts as absent.
        if (RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
};
} // namespace

TEST_F(RegistryKeys, DeletesOnlyTheNamedDisplaysKey)
{
    EXPECT_EQ(dm::BuildDisplayRegistryKeyPath("Alpha", 12),
              CString("Software\\RUX\\DORVu\\8.0\\Displays\\") + GetDisplayKindCaption(12) + "\\Alpha");
    // The two neighbours catch a delete that reaches too far: "Alpha2" shares the prefix, and kind
    // 6 has the same title under another caption.
    Store("Alpha", 12);
    Store("Alpha2", 12);
    Store("Alpha", 6);

    struct Case
    {
        const char* title;
        int kind;
        bool deleted;
    } cases[] = {
        {"Beta", 12, false}, // no key: false, nothing touched
        {"", 12, false},     // would name the whole kind
        {"Alpha", 12, true},
        {"Alpha", 12, false}, // already gone
    };
    // The order matters: the third case deletes the key that the fourth then expects to be gone.
    for (const Case& c : cases)
        EXPECT_EQ(dm::CSetRegImport::DeleteKindKey(c.title, c.kind), c.deleted) << c.title;
    EXPECT_FALSE(Exists("Alpha", 12));
    EXPECT_TRUE(Exists("Alpha2", 12));
    EXPECT_TRUE(Exists("Alpha", 6));
}
