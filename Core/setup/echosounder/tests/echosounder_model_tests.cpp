// The echosounder settings without a window: the bar's system items and
// the pages a system gets, the profile commands, a device update over the
// operator's unapplied edits, and the quick-blocking parameters kept in a
// settings store of the test's own.
#include "Core/setup/echosounder/BlockParamMap.h"
#include "Core/setup/echosounder/EchosounderSettingsModel.h"
#include "Core/setup/echosounder/ProfileExportChoices.h"

#include "libraries/core/RUXRegistry.h"
#include "libraries/ui/base/GridRows.h"
#include "platform/win32/Registry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

using namespace Rux::Echosounder;
namespace Svp = Rux::Svp;

namespace
{
// The record is zeroed first and strncpy copies at most size - 1 characters, so the name is always
// terminated. release() gives up the unique_ptr's ownership, leaving the list with the raw
// pointer.
void AddSystem(CSysDefList& list, int id, int type, const char* name)
{
    auto s = CSysDefList::NewRecord();
    std::memset(static_cast<void*>(s.get()), 0, sizeof(sSysDef));
    s->id = id;
    s->type = type;
    std::strncpy(s->name, name, sizeof(s->name) - 1);
    list.AddTail(s.release());
}

std::unique_ptr<QGridRowBase> IntRow(const char* id, int value)
{
    auto row = std::make_unique<QGridRowInt>();
    row->m_strId = id;
    row->SetValueInt(value);
    return row;
}

// A missing row gives -1, so it can't be mistaken for a row whose value is 0.
int RowValue(const sDeviceControlEntry& entry, const char* id)
{
    const QGridRowBase* row = entry.rows.FindById(id);
    return row ? std::atoi(row->GetValueText().GetString()) : -1;
}
} // namespace

// The types and names are chosen so that neither insertion order nor id order would pass. Types 29
// and 35 must drop out, and of the two type 20 systems named "Zulu" the one with id 8 must replace
// id 3.
TEST(EchosounderModel, SystemItemsByTypeThenNameLaterDuplicateWins)
{
    CSysDefList systems;
    AddSystem(systems, 1, 1, "SBES");
    AddSystem(systems, 2, 27, "Sonar");
    AddSystem(systems, 3, 20, "Zulu");
    AddSystem(systems, 4, 26, "Multi");
    AddSystem(systems, 5, 20, "Alpha");
    AddSystem(systems, 6, 29, "Other sounder"); // sounding system, but not listed
    AddSystem(systems, 7, 35, "Another");
    AddSystem(systems, 8, 20, "Zulu");  // same type and name: the later one
    AddSystem(systems, 9, 20, "alpha"); // case-sensitive: after "Zulu"
    // Each item is id, type, a number that goes with the type, and name. The list runs through
    // types 20, 26, 1 and 27, so it follows neither the type value nor that third number; names
    // are ordered within a type.
    const std::vector<sSystemItem> expected{
        {5, 20, 1, "Alpha"}, {8, 20, 1, "Zulu"}, {9, 20, 1, "alpha"},
        {4, 26, 2, "Multi"}, {1, 1, 0, "SBES"},  {2, 27, 3, "Sonar"},
    };
    EXPECT_EQ(BuildSystemItems(systems), expected);
    EXPECT_TRUE(BuildSystemItems(CSysDefList()).empty());
}

// A device adds the device control page after the pages of the type. Type 34 has no pages of its
// own, so without a device its list is empty.
TEST(EchosounderModel, PagesPerSystemClass)
{
    using P = ePage;
    const struct
    {
        int type;
        bool device;
        std::vector<P> pages;
    } cases[] = {
        {1, false, {P::Singlebeam, P::QuickBlocking}},
        {1, true, {P::Singlebeam, P::QuickBlocking, P::DeviceControl}},
        {20, false, {P::Processing, P::QuickBlocking, P::Backscatter}},
        {20, true, {P::Processing, P::QuickBlocking, P::Backscatter, P::DeviceControl}},
        {26, false, {P::Processing, P::QuickBlocking}},
        {29, false, {P::Processing, P::QuickBlocking}},
        {35, false, {P::Processing, P::QuickBlocking}},
        {45, false, {P::Processing, P::QuickBlocking}},
        {25, false, {P::Sidescan}},
        {27, true, {P::Sidescan, P::DeviceControl}},
        {34, false, {}},
        {34, true, {P::DeviceControl}},
    };
    // The type and device flag are printed on failure, because the loop carries on after a failed
    // case and the message has to tell which one it was.
    for (const auto& c : cases)
        EXPECT_EQ(PagesOfSystem(c.type, c.device), c.pages) << c.type << " " << c.device;
}

// Velocity profile systems (type 34) appear online as commands numbered 128 plus the system id:
// ids 3 and 7 give 131 and 135. The type 20 system with id 1 must not appear among them.
TEST(EchosounderModel, ProfileCommandsFollowMonitorFolderAndRunMode)
{
    CSysDefList systems;
    AddSystem(systems, 3, 34, "SVP one");
    AddSystem(systems, 1, 20, "MB");
    AddSystem(systems, 7, 34, "SVP two");
    auto ids = [](const std::vector<sCommandItem>& items) {
        std::vector<int> out;
        for (const auto& i : items)
            out.push_back(i.id);
        return out;
    };
    // Both switches are off here and both on below, so the test pins the two extremes and not
    // which switch brings in which command.
    const auto offline = BuildProfileCommands(systems, false, false);
    EXPECT_EQ(ids(offline), (std::vector<int>{1, 32, 2, 4, 8, 16}));
    EXPECT_TRUE(offline[1].dimmed);
    EXPECT_EQ(offline[1].caption, "Monitor...");
    const auto online = BuildProfileCommands(systems, true, true);
    EXPECT_EQ(ids(online), (std::vector<int>{1, 32, 64, 2, 4, 131, 135, 8, 16}));
    EXPECT_FALSE(online[1].dimmed);
    EXPECT_EQ(online[5].caption, "SVP one");
    EXPECT_EQ(online[6].caption, "SVP two");
}

// The edited row is named by device id and row id together. Both devices have a "gain" row, so the
// test can tell whether an edit on device 11 wrongly holds back the update of device 12.
TEST(EchosounderModel, DeviceUpdateKeepsUnappliedEditsAndNeedsSameDeviceCount)
{
    CDeviceControlContainer dialog;
    dialog.entries.resize(2);
    dialog.entries[0].deviceId = 11;
    dialog.entries[0].rows.Add(IntRow("gain", 5)); // edited by the operator
    dialog.entries[0].rows.Add(IntRow("range", 50));
    dialog.entries[1].deviceId = 12;
    dialog.entries[1].rows.Add(IntRow("gain", 1));
    // The copy must have rows of its own: the values set in it below may not show up in the
    // dialog, which still has to read 5 after the refused merge.
    CDeviceControlContainer update = dialog;
    update.entries[0].rows.FindById("gain")->SetValueInt(9);
    update.entries[0].rows.FindById("range")->SetValueInt(80);
    update.entries[1].rows.FindById("gain")->SetValueInt(2);
    update.counter = 4;

    CDeviceControlContainer shorter;
    shorter.entries.resize(1);
    CDeviceControlContainer before = dialog;
    // One device against two is refused as a whole, and the dialog's rows must stay as they were.
    EXPECT_FALSE(MergeDeviceUpdate(dialog, shorter, {}));
    EXPECT_EQ(RowValue(dialog.entries[0], "gain"), 5);

    // Only "gain" of device 11 is listed as edited, so it keeps 5 while "range" goes from 50 to 80
    // and "gain" of device 12 from 1 to 2. The counter is taken over as well.
    ASSERT_TRUE(MergeDeviceUpdate(dialog, update, {{11, "gain"}}));
    EXPECT_EQ(RowValue(dialog.entries[0], "gain"), 5);
    EXPECT_EQ(RowValue(dialog.entries[0], "range"), 80);
    EXPECT_EQ(RowValue(dialog.entries[1], "gain"), 2);
    EXPECT_EQ(dialog.counter, 4u);
    // The update itself is left as the document holds it.
    EXPECT_EQ(RowValue(update.entries[0], "gain"), 9);
}

TEST(EchosounderModel, ManualProfileAndRemovalChoices)
{
    const Svp::CVelocityProfile manual = MakeManualProfile(1.6e9, true, {52.5, 4.25, 600000.0, 5800000.0});
    EXPECT_EQ(manual.name, "Manual");
    EXPECT_EQ(manual.time, 1.6e9);
    EXPECT_EQ(manual.latitude, 52.5);
    EXPECT_EQ(manual.northing, 5800000.0);
    EXPECT_TRUE(manual.samples.empty());
    EXPECT_EQ(manual.auxValue1, 0.0);
    // With the second argument false, the given time is dropped and 0 is stored.
    EXPECT_EQ(MakeManualProfile(1.6e9, false, {}).time, 0.0);

    // P0 and P2 get one sample, P1 and P3 stay empty, and P2 alone is added with the flag set.
    // Each removal choice therefore leaves a different set of names.
    auto make = [] {
        Svp::CVelocityProfileWrapper profiles;
        for (int i = 0; i < 4; ++i)
        {
            Svp::CVelocityProfile p;
            p.name = "P" + std::to_string(i);
            if (i % 2 == 0)
                p.AppendSample({});
            profiles.AddProfile(p, i == 2);
        }
        return profiles;
    };
    const struct
    {
        int choice;
        // Choice 0 removes the flagged P2, choice 1 the profiles without samples, choice 2
        // everything but P2; the unknown choice 7 must remove nothing.
        std::vector<std::string> left;
    } cases[] = {{0, {"P0", "P1", "P3"}}, {1, {"P0", "P2"}}, {2, {"P2"}}, {7, {"P0", "P1", "P2", "P3"}}};
    for (const auto& c : cases)
    {
        Svp::CVelocityProfileWrapper profiles = make();
        RemoveProfiles(profiles, c.choice);
        std::vector<std::string> left;
        for (const auto& p : profiles.profiles)
            left.push_back(p.name);
        EXPECT_EQ(left, c.left) << c.choice;
        if (c.choice == 1)
        {
            EXPECT_EQ(profiles.profiles[1].id, 2);
        }
    }
}

// Points the user registry root at a file in a temporary folder, so the tests don't touch the
// operator's settings. The process id in the folder name keeps test processes running side by side
// apart.
class QuickBlockingStore : public ::testing::Test
{
protected:
    std::filesystem::path dir;
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("rux_qb_" + std::to_string(::getpid()));
        // A folder left by an earlier run with the same process id would bring old values into a
        // test that expects an empty section.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override
    {
        // The registry is pointed away from user.db before the folder that holds it is deleted.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, "");
        std::filesystem::remove_all(dir);
    }
    // Each call makes a new object on the same section, so a value written through one and read
    // through another has to pass through the store.
    static CRUXRegistry Store() { return CRUXRegistry("Controller", CBlockParamMap::kSection, 2, 1); }
};

TEST_F(QuickBlockingStore, DefaultsPartialEntriesAndRoundTrip)
{
    const CBlockParamMap defaults;
    const std::vector<sBlockParameter> expected{
        {BlockParameterDepth, true, "Depth", 0, 1000, 2},           {BlockParameterRange, true, "Range", 0, 10000, 5},
        {BlockParameterSector, true, "Sector", -90, 90, 10},        {BlockParameterQuality, true, "Quality", 0, 255, 1},
        {BlockParameterIntensity, true, "Intensity", 0, 65535, 10},
    };
    std::vector<sBlockParameter> got;
    for (const auto& [kind, p] : defaults)
        got.push_back(p);
    EXPECT_EQ(got, expected);

    {
        CRUXRegistry store = Store();
        CBlockParamMap loaded;
        // The map is changed first, so the comparison below passes only if Load resets what the
        // map held and doesn't just add to it.
        loaded.begin()->second.description = "changed";
        loaded.Load(store); // an empty section: exactly the defaults
        EXPECT_EQ(loaded, defaults);

        // Two stored entries (sector, depth); the depth one without its
        // description; an index without its kind is skipped.
        store.WriteInt("Number of Parameters", 3);
        // Index 0 holds kind 3 and index 1 kind 1, so Load has to go by the stored kind and not by
        // the position.
        store.WriteInt("Type - 0", 3);
        store.WriteString("Description - 0", "Swath");
        store.WriteDouble("Minimum Value - 0", -70);
        store.WriteDouble("Maximum Value - 0", 70);
        store.WriteDouble("StepSize - 0", 5);
        store.WriteInt("Type - 1", 1);
        store.WriteDouble("StepSize - 1", 0.5);
        store.WriteString("Description - 2", "orphan");
    }
    // The writing object is gone by the end of the block above; this one reads the entries afresh.
    CRUXRegistry store = Store();
    CBlockParamMap loaded;
    loaded.Load(store);
    ASSERT_EQ(loaded.size(), 5u);
    EXPECT_EQ(loaded[BlockParameterSector], (sBlockParameter{BlockParameterSector, true, "Swath", -70, 70, 5}));
    EXPECT_EQ(loaded[BlockParameterDepth], (sBlockParameter{BlockParameterDepth, true, "??", 0, 100, 0.5}));
    EXPECT_EQ(loaded[BlockParameterRange], defaults.at(BlockParameterRange));

    // Save writes all five in ascending kind; the enabled flag is not kept.
    loaded[BlockParameterQuality].enabled = false;
    loaded.Save(store);
    int n = 0, kind = 0;
    EXPECT_TRUE(store.ReadInt("Number of Parameters", n));
    EXPECT_EQ(n, 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_TRUE(store.ReadInt(("Type - " + std::to_string(i)).c_str(), kind));
        EXPECT_EQ(kind, i + 1);
    }
    CBlockParamMap again;
    again.Load(store);
    // The flag was cleared before saving, yet the reloaded entry is enabled, so it has to be set
    // again here for the two maps to compare equal.
    loaded[BlockParameterQuality].enabled = true;
    EXPECT_EQ(again, loaded);
    EXPECT_STREQ(BlockParameterName(4), "Quality");
    EXPECT_STREQ(BlockParameterName(9), "???");
}

// Switches 0 and 1 also mean range 0, since oneFile counts only when exportAll is set. The way
// back from range 0 gives 0 and 0, so that pair doesn't survive a round trip.
TEST(ProfileExportChoices, RangesNamesNumbersAndReports)
{
    const struct
    {
        int exportAll, oneFile, range;
    } ranges[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 1}, {1, 0, 2}};
    for (const auto& r : ranges)
        EXPECT_EQ(RangeOfSwitches(r.exportAll, r.oneFile), r.range);
    const struct
    {
        int range, exportAll, oneFile;
    } back[] = {{0, 0, 0}, {1, 1, 1}, {2, 1, 0}};
    for (const auto& b : back)
    {
        // Starting from -1, a value no range yields, shows that both outputs are written for every
        // range.
        int all = -1, one = -1;
        SwitchesOfRange(b.range, all, one);
        EXPECT_EQ(all, b.exportAll);
        EXPECT_EQ(one, b.oneFile);
    }
    EXPECT_EQ(ExportFileName("C:\\Jobs\\Export\\cast.txt", 10), "cast.txt");
    EXPECT_EQ(ExportFileName("/data/export/cast.svp", 14), "cast.svp");
    EXPECT_EQ(ExportFileName("nopath.txt", 12), "nopath.txt");
    EXPECT_EQ(ExportFileName("", 12), "NODEF.txt");
    EXPECT_EQ(ExportFileName("", 14), "all.svp");
    // A path that ends in a separator has an empty name part and gets the default name, just like
    // an empty path.
    EXPECT_EQ(ExportFileName("C:\\Jobs\\", 10), "SVP.txt");
    EXPECT_EQ(LeadingNumber("123abc"), 123);
    EXPECT_EQ(LeadingNumber("  -42"), -42);
    EXPECT_EQ(LeadingNumber("abc"), 0);
    EXPECT_EQ(LeadingNumber(""), 0);
    // A count of 0 gives no report, whatever the other arguments say. The number of files is named
    // only when all profiles went to separate files; otherwise the path is shown.
    EXPECT_EQ(ExportReport(0, true, true, "/x"), "");
    EXPECT_EQ(ExportReport(3, true, true, "/x/all.svp"), "Successfully exported to /x/all.svp");
    EXPECT_EQ(ExportReport(3, false, true, "/x/a.txt"), "Successfully exported to 3 file(s)");
    EXPECT_EQ(ExportReport(1, false, false, "/x/a.txt"), "Successfully exported to /x/a.txt");
    EXPECT_EQ(FindExportFormat(11), nullptr);
    EXPECT_STREQ(ExportFormats()[2].text, "NATO NODEF-1 (STANAG 1317)");
}

// The country is the seventh integer (bytes 24 to 27) and the serial number the tenth (bytes 36 to
// 39). 0x01020304 is stored as 4, 3, 2, 1 and -2 as FE FF FF FF, which also checks that the sign
// survives.
TEST(ProfileExportChoices, MetaDataIsTenLittleEndianIntegersAndTheCodeListsHoldItsDefaults)
{
    Svp::sNodefMetaData m;
    m.country = 0x01020304;
    m.serialNumber = -2;
    const std::vector<uint8_t> bytes = PackMetaData(m);
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 28), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 36, bytes.end()), (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    const Svp::sNodefMetaData back = UnpackMetaData(bytes.data());
    EXPECT_EQ(back.country, m.country);
    EXPECT_EQ(back.serialNumber, -2);
    EXPECT_EQ(back.classification, 3);

    // The defaults preselect "Netherlands", "Unspecified", "Unclassified
    // unpublished", "Unspecified" three times and "Unknown".
    const char* expected[] = {"Netherlands", "Unspecified", "Unclassified unpublished", "Unspecified", "Unspecified",
                              "Unspecified", "Unknown"};
    Svp::sNodefMetaData defaults;
    const auto& lists = StanagCodeLists();
    ASSERT_EQ(lists.size(), 7u);
    // The index picks both the code list and the metadata field, so a change of order in only one
    // of the two shows up here as a wrong or empty text.
    for (int i = 0; i < 7; ++i)
    {
        std::string found;
        // The first text with the code wins if a code occurs twice. A default that is missing from
        // its list leaves the text empty, and the check below fails.
        for (const auto& [text, code] : lists[size_t(i)].items)
            if (code == StanagField(defaults, i) && found.empty())
                found = text;
        EXPECT_EQ(found, expected[i]) << i;
    }
    EXPECT_EQ(lists[1].items.size(), 22u);
    EXPECT_EQ(lists[1].items.back(), (std::pair<std::string, int>{"Thermistor chain", 70}));
}
