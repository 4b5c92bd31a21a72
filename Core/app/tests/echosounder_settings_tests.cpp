/*
 * Checks how BuildEchosounderDefinitions brings a list of echosounder definitions into line with
 * the system list, changing the list in place and returning a summary of counts, flags and
 * observation names. The definitions are raw byte records, so the helpers write and read their
 * fields by byte offset, and the offsets here must move together with the record layout. Further
 * tests pass the definitions through the stored block and through a saved database, where the
 * outcome is judged on the reloaded copy. The choice of multibeam variant is tested on its own as
 * a table of cases.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"

#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/app/EchosounderSettings.h"
#include "Core/app/tests/doc_fixture.h"
#include "Core/app/tests/doc_template.h"

using namespace Rux::App;

namespace
{
// Copies the bytes out instead of casting the pointer, so the offset need not be aligned for T.
// The caller must keep offset + sizeof(T) inside the record.
template <typename T> T EsField(const sEsDtmDef& d, size_t offset)
{
    T v{};
    std::memcpy(&v, d.bytes + offset, sizeof(T));
    return v;
}

// Returns the first match in list order, so a second definition for the same system stays hidden
// behind it. Null means the system has none.
sEsDtmDef* EsOf(CEsDtmDefList& list, int systemId)
{
    for (sEsDtmDef* d : list)
        if (d->systemId == systemId)
            return d;
    return nullptr;
}

// The record is zeroed first, so whatever is not set here reads as 0. Grids are four bytes each
// from 472, which puts the third one at 480; eight fit before the name at 504. The name is cut to
// 16 bytes and gets no terminator of its own: the zeroed byte after it ends a longer one. The list
// takes over the record.
void AddEs(CEsDtmDefList& list, int systemId, std::initializer_list<int32_t> grids, const char* name)
{
    auto d = CEsDtmDefList::NewRecord();
    std::memset(d->bytes, 0, sizeof d->bytes);
    d->systemId = systemId;
    size_t at = 472;
    for (int32_t g : grids)
    {
        std::memcpy(d->bytes + at, &g, 4);
        at += 4;
    }
    std::memcpy(d->bytes + 504, name, std::min<size_t>(std::strlen(name), 16));
    list.AddTail(d.release());
}
} // namespace

// Sounding systems keep or get one definition; others lose theirs.
TEST(EchosounderSettings, DefinitionsFollowTheSoundingSystems)
{
    CSysDefList systems;
    doctest_template::AddTemplateSystem(systems, 1, 11, 100001, "GNSS");
    doctest_template::AddTemplateSystem(systems, 2, 20, 110003, "  Multibeam Head One ");
    doctest_template::AddTemplateSystem(systems, 3, 1, 0, "Single");
    doctest_template::AddTemplateSystem(systems, 4, 29, 0, "Dredge");
    CEsDtmDefList defs;
    AddEs(defs, 1, {0, 0, 0, 0}, "gnss");                // not a sounding system: dropped
    AddEs(defs, 3, {0, 0, 5, 0}, "Single beam sounder"); // kept, name cut, grids kept
    AddEs(defs, 9, {0, 0, 0, 0}, "gone");                // system vanished: dropped
    CHdrList header;
    CObsDefList observations;
    const auto result = BuildEchosounderDefinitions(defs, systems, header, observations, 1,
                                                    [](const sSysDef& s) { return s.type == 20; });
    // Systems 2 and 4 gain a definition and system 3 keeps its own. The kept one stays in front of
    // the new ones.
    ASSERT_EQ(defs.GetCount(), 3);
    EXPECT_EQ(defs.GetAt(0)->systemId, 3);
    EXPECT_EQ(EsOf(defs, 1), nullptr);

    const sEsDtmDef& kept = *EsOf(defs, 3);
    // The name ends at 11 characters, for kept and new definitions alike; a new one takes the
    // system's name without its leading spaces.
    EXPECT_STREQ(reinterpret_cast<const char*>(kept.bytes + 504), "Single beam");
    EXPECT_EQ(EsField<int32_t>(kept, 480), 5);
    EXPECT_EQ(EsField<int32_t>(kept, 472), 0);
    // A new definition has 300 here and -1 in its grids, so the zeros show that defaults are not
    // written over a kept definition.
    EXPECT_EQ(EsField<int32_t>(kept, 16), 0);

    const sEsDtmDef& fresh = *EsOf(defs, 2);
    EXPECT_EQ(EsField<int32_t>(fresh, 0), 768);
    EXPECT_EQ(EsField<int16_t>(fresh, 4), 1);
    EXPECT_EQ(EsField<int32_t>(fresh, 16), 300);
    EXPECT_STREQ(reinterpret_cast<const char*>(fresh.bytes + 504), "Multibeam H");
    const std::pair<size_t, double> doubles[] = {{264, 2.0},   {272, 20.0}, {280, 2.0}, {288, 50.0},
                                                 {296, -75.0}, {304, 75.0}, {312, 5.0}, {360, 3.0},
                                                 {392, 0.05},  {400, 20.0}, {424, 1.0}, {432, 0.5}};
    for (const auto& [offset, value] : doubles)
        EXPECT_EQ(EsField<double>(fresh, offset), value) << offset;
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(EsField<int32_t>(fresh, 472 + 4 * i), -1);
    // Both bits of the mask must be set; the other bits are left open.
    EXPECT_EQ(EsField<uint32_t>(fresh, 760) & 0x5000u, 0x5000u);

    EXPECT_TRUE(result.multibeamPresent);
    EXPECT_TRUE(result.dredgingPresent);
    EXPECT_EQ(result.settingsCount, 2 + 1); // the dredge's definition does not count; one snippet entry does
}

// A stored block may hold two definitions for one system: the first is kept, and
// the system counts once.
TEST(EchosounderSettings, OneDefinitionPerSystemFromAStoredBlock)
{
    CSysDefList systems;
    doctest_template::AddTemplateSystem(systems, 3, 1, 0, "Single");
    doctest_template::AddTemplateSystem(systems, 5, 20, 0, "MB");
    CEsDtmDefList stored;
    AddEs(stored, 3, {0, 0, 5, 0}, "first");
    AddEs(stored, 5, {0, 0, 0, 0}, "mb");
    AddEs(stored, 3, {0, 0, 7, 0}, "second");
    CEsDtmDefList defs;
    ASSERT_TRUE(ReadEchosounderBlock(WriteEchosounderBlock(stored), defs));
    // Reading the block keeps the duplicate; it is the build below that removes it.
    ASSERT_EQ(defs.GetCount(), 3);
    CHdrList header;
    CObsDefList observations;
    const auto result = BuildEchosounderDefinitions(defs, systems, header, observations, 0, nullptr);
    ASSERT_EQ(defs.GetCount(), 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(EsOf(defs, 3)->bytes + 504), "first");
    EXPECT_EQ(EsField<int32_t>(*EsOf(defs, 3), 480), 5);
    EXPECT_NE(EsOf(defs, 5), nullptr);
    EXPECT_EQ(result.settingsCount, 2);
}

// Type 63 is sorted by the type of the observation's system: 20 goes to multibeam, 27 to sidescan.
// Type 98 is gathered from both systems and joined with a comma in list order, and type 1 appears
// in no text.
TEST(EchosounderSettings, ObservationNamesByKind)
{
    CSysDefList systems;
    doctest_template::AddTemplateSystem(systems, 1, 20, 0, "MB");
    doctest_template::AddTemplateSystem(systems, 2, 27, 0, "SSS");
    CObsDefList observations;
    const struct
    {
        int system, type;
        const char* name;
    } obs[] = {{1, 63, "MB raw"}, {2, 63, "SSS raw"}, {1, 96, "WC"},
               {1, 98, "Snip A"}, {2, 98, "Snip B"},  {1, 1, "Position"}};
    for (const auto& o : obs)
    {
        auto r = CObsDefList::NewRecord();
        r->systemId = o.system;
        r->type = o.type;
        std::strncpy(r->name, o.name, sizeof r->name - 1);
        observations.AddTail(r.release());
    }
    CEsDtmDefList defs;
    CHdrList header;
    const auto result = BuildEchosounderDefinitions(defs, systems, header, observations, 0, nullptr);
    EXPECT_EQ(result.multibeamObservations, "MB raw");
    EXPECT_EQ(result.sidescanObservations, "SSS raw");
    EXPECT_EQ(result.waterColumnObservations, "WC");
    EXPECT_EQ(result.snippetObservations, "Snip A, Snip B");
}

// The result is 0 without entries or without a usable program, 1 for the current one and 2 for the
// old one. The fallback goes one way: a preferred but absent old program gives 1, while an absent
// current one gives 0 even though the old one exists.
TEST(EchosounderSettings, MultibeamVariant)
{
    struct Case
    {
        int entries;
        bool preferOld, oldExists, currentExists;
        int variant;
    } cases[] = {
        {0, true, true, true, 0},  {1, false, true, true, 1},  {1, true, true, true, 2},
        {1, true, false, true, 1}, {2, true, false, false, 0}, {1, false, true, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMultibeamVariant(c.entries, c.preferOld, c.oldExists, c.currentExists), c.variant)
            << c.entries << c.preferOld << c.oldExists << c.currentExists;
}

// The definitions travel through the database: a template with a multibeam
// system gets one at open, and the save keeps it.
TEST(EchosounderSettings, DefinitionsAreSavedWithTheTemplate)
{
    doctest_fixture::BoxScope boxes;
    doctest_fixture::ScratchDir dir;
    const std::string path = dir.File("mb.db");
    ASSERT_TRUE(doctest_template::WriteTemplate(path));
    {
        // This document is destroyed at the end of the block, so the second one can only show what
        // the file holds.
        CControllerDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(path, {}));
        EXPECT_EQ(DocAccess::esDtm(doc).GetCount(), 0);
        EXPECT_EQ(DocAccess::multibeamVariant(doc), 0);
        doctest_template::AddTemplateSystem(DocAccess::systems(doc), 9, 20, 110003, "MBES");
        // The system was added after opening, so the build has to be run again before the save.
        doc.EchosounderLists().BuildEchosounderSettings();
        ASSERT_EQ(DocAccess::esDtm(doc).GetCount(), 1);
        ASSERT_TRUE(doc.SaveDatabase(path));
    }
    CControllerDoc again;
    ASSERT_TRUE(again.OnOpenDocument(path, {}));
    ASSERT_EQ(DocAccess::esDtm(again).GetCount(), 1);
    EXPECT_EQ(DocAccess::esDtm(again).GetAt(0)->systemId, 9);
    // No build is called on this document, so the flag must have been set while opening it.
    EXPECT_TRUE(DocAccess::echosounders(again).multibeamPresent);
}
