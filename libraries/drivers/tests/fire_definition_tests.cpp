// Fire definitions against archives of the independent encoder, their
// matching to the templates, the dredging targets, and the eventing values
// and fire definitions in the session's settings store.
#include <gtest/gtest.h>

#include <filesystem>

#include "libraries/core/RUXRegistry.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/drivers/FireDefinition.h"
#include "libraries/drivers/tests/event_archive_helpers.h"
#include "platform/win32/Registry.h"

using namespace Rux::Event;
using rux_test::ArchiveBytes;
using rux_test::EventReference;
using rux_test::LoadObject;
using rux_test::SaveObject;

namespace
{
// Sets just the event id, which is what fire definitions are matched by; the rest stays at its
// defaults.
TemplateCollection TemplatesWithIds(std::initializer_list<int32_t> ids)
{
    TemplateCollection templates;
    for (int32_t id : ids)
    {
        Template t;
        t.ID.EventID = id;
        templates.Templates.push_back(t);
    }
    return templates;
}
} // namespace

TEST(FireDefinition, ReferenceArchiveLoadsAndSavesByteIdentical)
{
    // The bytes come from an encoder independent of this code, so reading and writing are each
    // held to the format and not just to one another.
    const CByteArray bytes = EventReference("firedefs");
    CFireDefCollection read;
    ASSERT_EQ(LoadObject(read, bytes), "");
    CFireDefCollection expected;
    expected.ObservationId = 75;
    expected.FireDefs = {CFireDef(FireOnFix, 1), CFireDef(FireDredgerDredging, 2), CFireDef(FireByDriver, 3)};
    expected.FireDefs[0].TargetId = 3;
    expected.FireDefs[1].Enabled = false;
    expected.FireDefs[1].TargetObservationId = 76;
    expected.FireDefs[1].Text = "dredging \xC3\xA9";
    expected.FireDefs[2].Text = "t";
    EXPECT_EQ(read, expected);
    // Saving what was read must give back the same bytes, which also catches a field that is read
    // but written differently.
    EXPECT_EQ(ArchiveBytes(SaveObject(read)), ArchiveBytes(bytes));

    // Any non-zero byte is enabled; the archive writes it back as 1.
    CByteArray seven(bytes);
    // The collection takes 12 bytes before its first definition, and Enabled sits 4 bytes into a
    // definition, so the offset is 12 + 22 + 4 = 38.
    seven.SetAt(12 + 22 + 4, 7); // the second definition's Enabled byte (the first takes 22)
    ASSERT_EQ(LoadObject(read, seven), "");
    EXPECT_TRUE(read.FireDefs[1].Enabled);

    // Each damage starts from a fresh copy, so each error has one cause. Byte 0 belongs to the
    // collection and byte 12 to the first definition, and the message must name the matching
    // class.
    CByteArray bad(bytes);
    bad.SetAt(0, 2);
    EXPECT_EQ(LoadObject(read, bad), "7:File : (CFireDefCollection class)");
    bad = bytes;
    bad.SetAt(12, 2);
    EXPECT_EQ(LoadObject(read, bad), "7:File : (CFireDef class)");
    bad = bytes;
    const int32_t huge = 0x7FFFFFFF;
    // The count is stored at offset 8. With the largest signed value the load must run out of data
    // and report it, 3 being MFC's end-of-file cause, instead of making room for that many
    // definitions first.
    std::memcpy(bad.GetData() + 8, &huge, 4);
    EXPECT_EQ(LoadObject(read, bad).substr(0, 2), "3:");
}

TEST(FireDefinition, ResetTargetsAndDriverFiring)
{
    CFireDef f(FireDredgerDredging, 4);
    f.Enabled = false;
    f.TargetId = 1;
    f.TargetObservationId = 2;
    f.Text = "x";
    // Reset keeps the fire type and returns everything else to what the constructor gives, with
    // template id 0 in place of 4.
    f.Reset();
    EXPECT_EQ(f, CFireDef(FireDredgerDredging, 0));

    const std::pair<int32_t, int> kinds[] = {
        {FireByDriver, 1}, {FireDredgerDumping, 2}, {FireDredgerDredging, 2}, {FireMaterialPlacedByGrab, 2},
        {1004, 1},         {FireOnFix, 1}};
    for (auto [type, kind] : kinds)
        EXPECT_EQ(CFireDef(type, 1).GetTargetKind(), kind) << type;

    CObsDefList observations;
    for (int32_t type : {76, 1, 76, 75})
    {
        auto obs = CObsDefList::NewRecord();
        // The id is taken before the record is adopted, so the four records get 10 to 13 and those
        // of type 76 are 10 and 12.
        obs->id = static_cast<int32_t>(observations.GetCount()) + 10;
        obs->type = type;
        observations.Adopt(std::move(obs));
    }
    CObsDefList targets;
    ListTargetObservations(targets, observations, CFireDef(FireDredgerDumping, 1));
    ASSERT_EQ(targets.GetCount(), 2);
    EXPECT_EQ(targets.GetAt(0)->id, 10);
    EXPECT_EQ(targets.GetAt(1)->id, 12);
    // The list still holds the two earlier targets, so a count of 0 also proves that it is emptied
    // before being filled.
    ListTargetObservations(targets, observations, CFireDef(FireOnFix, 1));
    EXPECT_EQ(targets.GetCount(), 0);
}

TEST(FireDefinition, SyncFollowsTheTemplates)
{
    CFireDefCollection fireDefs;
    fireDefs.FireDefs = {CFireDef(FireDredgerDumping, 2), CFireDef(FireOnFix, 9)};
    fireDefs.FireDefs[0].TargetObservationId = 76;

    // Definitions that still have a template keep their settings and come first, and new ones are
    // appended. A new one fires on fix, is disabled and gets the third argument, 42, as its
    // target.
    SyncEventFireDefinitions(TemplatesWithIds({1, 2, 3}), fireDefs, 42, false);
    ASSERT_EQ(fireDefs.FireDefs.size(), 3u); // 9 gone, 1 and 3 new
    EXPECT_EQ(fireDefs.FireDefs[0].FireType, FireDredgerDumping);
    EXPECT_EQ(fireDefs.FireDefs[0].TargetObservationId, 76);
    CFireDef added(FireOnFix, 1);
    added.Enabled = false;
    added.TargetId = 42;
    EXPECT_EQ(*fireDefs.FindByTemplate(1), added);
    EXPECT_FALSE(fireDefs.FindByTemplate(3)->Enabled);
    EXPECT_EQ(fireDefs.FindByTemplate(9), nullptr);

    // The flag overrides existing settings too: template 2 loses its dumping type and the disabled
    // ones become enabled.
    SyncEventFireDefinitions(TemplatesWithIds({1, 2, 3}), fireDefs, 42, true);
    for (const CFireDef& f : fireDefs.FireDefs)
    {
        EXPECT_TRUE(f.Enabled);
        EXPECT_EQ(f.FireType, FireByDriver);
    }
}

// Gives each test its own settings file in a temporary folder, so the real user's settings are
// neither read nor changed.
class EventingRegistry : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp needs the six X at the end and overwrites them in place, so the string must be
        // writable and is used as the folder name only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "rux-evt-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // This has to happen before a test opens its store, or the store would work on another
        // root.
        Rux::Registry::SetRootFile(HKEY_CURRENT_USER, (dir / "user.db").string());
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(EventingRegistry, EventingValuesRoundTripWithDefaults)
{
    CRUXRegistry store("Session", 1, 1);
    RegistryIO io(store);
    sEventingSettings settings;
    // Filling the record with a recognisable byte exposes any field that Load leaves untouched
    // when nothing is stored.
    std::memset(&settings, 0x55, sizeof settings);
    io.Load(settings); // nothing stored: the defaults
    EXPECT_STREQ(settings.database, "");
    EXPECT_STREQ(settings.formatSpecifier, "%Y%m%d_#P_#V_#U_#M.evtdb");
    EXPECT_EQ(settings.loggingMode, 0);
    EXPECT_EQ(settings.flag, 0);

    // 300 characters exceed the field, so the text is cut to 259 and the terminator takes index
    // 259.
    store.WriteString("Eventing Database", CString(std::string(300, 'd').c_str()));
    store.WriteString("Eventing FormatSpecifier", "/jobs/\xC3\xA9v\xC3\xA9nements_%Y.evtdb");
    store.WriteInt("Eventing Logging Mode", 2);
    store.WriteInt("Eventing Flag", 2);
    io.Load(settings);
    EXPECT_EQ(std::string(settings.database), std::string(259, 'd'));
    EXPECT_EQ(settings.database[259], '\0');
    EXPECT_STREQ(settings.formatSpecifier, "/jobs/\xE9v\xE9nements_%Y.evtdb"); // the record's code page
    EXPECT_EQ(settings.loggingMode, 2);
    EXPECT_EQ(settings.flag, 2);

    settings.loggingMode = 1;
    io.Save(settings);
    CString text;
    ASSERT_TRUE(store.GetString("Eventing FormatSpecifier", text, ""));
    EXPECT_EQ(text, "/jobs/\xC3\xA9v\xC3\xA9nements_%Y.evtdb");
    sEventingSettings again = DefaultEventingSettings();
    io.Load(again);
    // The comparison stops at changeCounter, which need not match. It does include the bytes
    // behind the string terminators, so Load must clear the 0x55 filling there as well.
    EXPECT_EQ(std::memcmp(&again, &settings, offsetof(sEventingSettings, changeCounter)), 0);
    EXPECT_EQ(again.loggingMode, 1);
}

TEST_F(EventingRegistry, MarkCollectionsRoundTripByObservation)
{
    CRUXRegistry store("Session", 1, 1);
    RegistryIO io(store);
    CFireDefCollection first, empty, third;
    first.ObservationId = 75;
    first.FireDefs = {CFireDef(FireOnFix, 1), CFireDef(FireDredgerDredging, 2), CFireDef(FireOnFix, 3)};
    first.FireDefs[1].Text = "kept";
    first.FireDefs[1].TargetObservationId = 8;
    empty.ObservationId = 80;
    third.ObservationId = 90;
    third.FireDefs = {CFireDef(FireOnFix, 5)};
    // Values are numbered by position from 1. The empty collection has no value of its own but
    // still uses up number 2 and counts towards the total.
    io.SaveMarkCollections({&first, &empty, &third});

    int count = 0;
    ASSERT_TRUE(store.GetInt("Mark Collection Count", count, 0));
    EXPECT_EQ(count, 3);
    CByteArray bytes;
    EXPECT_FALSE(store.ReadByteArray("MarkCollection - 2", bytes)); // empty: no value
    CFireDefCollection read;
    ASSERT_TRUE(io.LoadFireDefs("MarkCollection - 1", read));
    EXPECT_EQ(read, first);

    // The current outputs: 75 has lost template 3 and gained 4; 90 is gone.
    CFireDefCollection current;
    current.ObservationId = 75;
    // Starting from nothing, the sync makes three disabled definitions with target 0, so whatever
    // differs after the load came from the store.
    SyncEventFireDefinitions(TemplatesWithIds({1, 2, 4}), current, 0, false);
    // Stored definitions are matched by observation and then by template. Those for 1 and 2 are
    // copied, the stored 3 is not brought back, and 4 has no counterpart.
    io.LoadMarkCollections({&current});
    ASSERT_EQ(current.FireDefs.size(), 3u);
    EXPECT_EQ(current.FireDefs[1], first.FireDefs[1]);
    EXPECT_TRUE(current.FireDefs[0].Enabled);  // copied from the stored one
    EXPECT_FALSE(current.FireDefs[2].Enabled); // template 4: as made by the sync

    // A damaged value fails and leaves the collection; an empty one succeeds.
    bytes.RemoveAll();
    ASSERT_TRUE(store.ReadByteArray("MarkCollection - 1", bytes));
    // Dropping the last three bytes cuts the archive inside its last definition, so the failure
    // comes after others have been read. The unchanged collection shows that no partial result
    // reaches the caller.
    bytes.SetSize(bytes.GetSize() - 3);
    store.WriteByteArray("MarkCollection - 1", bytes);
    CFireDefCollection before = current;
    EXPECT_FALSE(io.LoadFireDefs("MarkCollection - 1", current));
    EXPECT_EQ(current, before);
    store.WriteByteArray("MarkCollection - 1", CByteArray());
    EXPECT_TRUE(io.LoadFireDefs("MarkCollection - 1", current));
    EXPECT_EQ(current, before);
    // A value that doesn't exist counts as a failure, unlike one that exists and is empty.
    EXPECT_FALSE(io.LoadFireDefs("MarkCollection - 7", current));
}
