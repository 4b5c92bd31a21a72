/*
 * Exercises the settings a controller document keeps in the registry, along with checks on driver
 * messages, serial ports and the processing program. A global environment points both registry
 * roots at scratch files before the first test, so all tests of one run share a store and clear
 * values that would disturb another. Data goes both ways: a closing document writes values that a
 * separate registry object reads, and values written by a test are read back through the document
 * or the driver setup.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_registry_values.h"
#include "Core/app/tests/doc_template.h"
#include "libraries/core/RUXRegistry.h"
#include "libraries/drivers/QSerialPort.h"
#include "platform/win32/Registry.h"

using doctest_registry::ClearDocRegistry;
using Rux::App::CControllerDoc;

namespace
{
// Every test of this program works on a registry of its own.
class DocRegistryEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, m_dir.File("user.db"));
        Rux::Registry::SetRootFile(HKEY_LOCAL_MACHINE, m_dir.File("machine.db"));
    }

private:
    // A member and not a local of SetUp, so the directory object lives as long as the environment,
    // which gtest keeps until the tests have ended.
    doctest_fixture::ScratchDir m_dir;
};
// The initialiser registers the environment during static initialisation, before main can start
// the tests. gtest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_docRegistryEnvironment =
    ::testing::AddGlobalTestEnvironment(new DocRegistryEnvironment);
} // namespace

// Without stored values the open keeps the defaults; closing writes all
// thirteen values, which the next open reads back.
TEST(DocRegistry, FirstStartKeepsDefaultsAndCloseWritesEveryValue)
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    // The default checks below hold only while the values are absent, and an earlier test in the
    // same store may have left some.
    ClearDocRegistry();
    const std::string path = dir.File("survey.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    {
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, {}));
        const Rux::App::sDocRegistrySettings defaults;
        EXPECT_EQ(DocAccess::registry(doc).syncTideSettings, defaults.syncTideSettings);
        EXPECT_EQ(DocAccess::registry(doc).maximumDraftSensorCount, 4);
        EXPECT_EQ(DocAccess::registry(doc).maximumFilterPredictionTime, 10.0);
        EXPECT_EQ(DocAccess::registry(doc).areaBlockingMaxPolygonSection, 50u);
        EXPECT_TRUE(doc.Storage().GetStoragePath().empty());
        // 7 differs from the default 4, so finding it afterwards shows that the close stored the
        // current setting.
        DocAccess::registry(doc).maximumDraftSensorCount = 7;
        DocAccess::registry(doc).latApproximatePosition = 51.25;
        DocAccess::registry(doc).formatApproximatePosition = 3;
        DocAccess::registry(doc).computationStatusFullSpeedReplay = 2;
        doc.Storage().SetStoragePath(dir.File("store.db"));
        doc.OnCloseDocument();
    }
    CRUXRegistry reg(2, 1);
    int draft = 0;
    EXPECT_TRUE(reg.ReadInt("Maximum Draft Sensor Count", draft));
    EXPECT_EQ(draft, 7);
    int stored = 0;
    // Each successful read adds one, so a sum of four means that all four names exist; the values
    // themselves land in draft and are not compared.
    for (const char* name :
         {"Common Offset SDs", "Sync Tide Settings", "Sync Pressure To Depth Settings", "Sync Approximate Position"})
        stored += reg.ReadInt(name, draft);
    EXPECT_EQ(stored, 4);

    CControllerDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path, {}));
    EXPECT_EQ(again.Settings().RegistrySettings().maximumDraftSensorCount, 7);
    EXPECT_EQ(again.Settings().RegistrySettings().latApproximatePosition, 51.25);
    EXPECT_EQ(again.Settings().RegistrySettings().formatApproximatePosition, 3);
    EXPECT_EQ(again.Settings().RegistrySettings().computationStatusFullSpeedReplay, 2u);
    EXPECT_EQ(again.Storage().GetStoragePath(), dir.File("store.db"));
    ClearDocRegistry();
}

TEST(DocRegistry, ResourceTextsOfTheDriverChecks)
{
    // Advanced users get text 5057 replaced by text 5058, others get it cut out. The line break in
    // front belongs to the message and stays, which leaves "Port missing.\n" in the second case.
    struct Case
    {
        const char* text;
        bool advanced;
        const char* out;
        bool changed;
    } cases[] = {
        {"Port missing.\nTerminating application.", true, "Port missing.\nAs 'advanced user' you may continue...",
         true},
        {"Port missing.\nTerminating application.", false, "Port missing.\n", true},
        {"Nothing to change.", true, "Nothing to change.", false},
    };
    for (const Case& c : cases)
    {
        CString text(c.text);
        const bool changed = c.advanced ? Rux::App::CDriverSetup::ReplaceResourceText(text, 5057, 5058)
                                        : Rux::App::CDriverSetup::RemoveResourceText(text, 5057);
        EXPECT_EQ(changed, c.changed) << c.text;
        EXPECT_STREQ(text.GetString(), c.out);
    }
    CString text("x");
    EXPECT_FALSE(Rux::App::CDriverSetup::ReplaceResourceText(text, 1, 5058));
}

// A port that another program holds counts as not available.
TEST(DocRegistry, ComPortHeldByAnotherProgramIsNotAvailable)
{
    // A pseudo terminal takes the place of a serial device, so no hardware is needed. Its slave
    // side can be opened only after grantpt and unlockpt.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    // ptsname may return a static buffer that a later call overwrites, hence the copy.
    const std::string slave = ptsname(master);
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyEx(HKEY_CURRENT_USER, kSerialPortTableKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // The table maps a port name to a device path. The size counts the terminating zero, so a path
    // of 10 characters is stored as 11 bytes.
    ASSERT_EQ(
        RegSetValueEx(key, "COM171", 0, REG_SZ, reinterpret_cast<const BYTE*>(slave.c_str()), DWORD(slave.size() + 1)),
        ERROR_SUCCESS);
    RegCloseKey(key);

    EXPECT_TRUE(Rux::App::CDriverSetup::IsComPortAvailable(171));
    const int other = open(slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    // flock ties the lock to the open file description, so this separate open conflicts with
    // another one even inside the same process. LOCK_NB makes a failure return at once instead of
    // blocking the test.
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_FALSE(Rux::App::CDriverSetup::IsComPortAvailable(171));
    // Closing the only descriptor of that open also drops its lock, so the port is available again
    // without an explicit unlock.
    close(other);
    EXPECT_TRUE(Rux::App::CDriverSetup::IsComPortAvailable(171));
    EXPECT_FALSE(Rux::App::CDriverSetup::IsComPortAvailable(172)); // no such device
    close(master);
}

TEST(DocRegistry, ProcessingProgramOfferedWithLocationAndMultibeam)
{
    CControllerDoc doc;
    CRUXRegistry reg(2, 1);
    struct sCase
    {
        const char* location;
        int systemType;
        bool offered;
    };
    // The program is offered only with both a location and a system of type 20; the first two
    // cases each lack one of them.
    for (const sCase& c : {sCase{"", 20, false}, sCase{"/opt/processing/bin/process", 11, false},
                           sCase{"/opt/processing/bin/process", 20, true}})
    {
        ASSERT_TRUE(reg.WriteString("Pelgra Location", CString(c.location)));
        EXPECT_EQ(doc.Commands().ReadPelgraLocation(), *c.location != 0) << c.location;
        EXPECT_EQ(DocAccess::pelgraLocation(doc), c.location);
        // A fresh list drops the system of the previous case. Otherwise the type 20 of the first
        // case would still be there when the second expects no offer for type 11.
        DocAccess::systems(doc) = CSysDefList();
        auto system = CSysDefList::NewRecord();
        system->id = 1;
        system->type = c.systemType;
        DocAccess::systems(doc).Adopt(std::move(system));
        EXPECT_EQ(doc.Commands().CanStartPelgraOnExit(), c.offered) << c.location << " " << c.systemType;
    }
    // The document still holds the path of the last case, so the read must empty it when the value
    // is missing, besides returning false.
    reg.DeleteValue("Pelgra Location");
    EXPECT_FALSE(doc.Commands().ReadPelgraLocation());
    EXPECT_TRUE(DocAccess::pelgraLocation(doc).empty());
}
