/*
 * Checks how CEchosounderLists keeps the echosounder definitions, the snippet settings and the
 * working list built from both in step. The first three tests load the two stores directly through
 * DocAccess, let RebuildEchosounderList derive the list and compare by position: with one record
 * in each store, entry 0 is the definition and entry 1 the snippet setting. ApplyEchosounderList
 * then works in a direction chosen by its argument. The last test hands ApplyEchosounderSettings
 * separate copies and reads the outcome from the lists, the settings blocks and what the fake host
 * recorded.
 */
#include <gtest/gtest.h>
#include "Core/app/tests/doc_access.h"
#include "Core/worker/WorkerRequest.h"

#include <cstring>
#include <set>
#include <string>

#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/fake_echosounder_lists_host.h"

using namespace Rux::App;

namespace
{
// One echosounder definition (system 5) and one snippet setting (system 6)
// named after a database of a batch.
void FillEchosounderDatabase(CEchosounderLists& doc, const std::string& name, int option)
{
    // Both stores are emptied first because the batch test calls this repeatedly on one object and
    // then looks at index 0.
    DocAccess::esDtm(doc).RemoveAll();
    auto def = CEsDtmDefList::NewRecord();
    def->systemId = 5;
    def->options = option;
    def->minDepth = name.size();
    std::strncpy(def->layerFile, ("ES " + name).c_str(), sizeof def->layerFile - 1);
    DocAccess::esDtm(doc).Adopt(std::move(def));
    DocAccess::snippetSettings(doc).Clear();
    CSnippetSettings snippets;
    snippets.m_nSystemId = 6;
    snippets.m_nEnabled = 1;
    snippets.m_nDtmStorage = option ? 1 : 0;
    // The name's length serves as a number that can be traced: "One" gives 3, which the rebuilt
    // list entry must show as its selectionMode.
    snippets.m_nGridLayerValue3 = int(name.size());
    snippets.m_strLayerFile = CString(("Snippets " + name).c_str());
    DocAccess::snippetSettings(doc).Add(snippets);
}

std::string EsListLayer(const sEsDtmDef* def)
{
    // The length is bounded by the field, so a name that fills layerFile without a terminator is
    // not read past its end.
    return std::string(def->layerFile, strnlen(def->layerFile, sizeof def->layerFile));
}
} // namespace

// The working list holds the definitions and then one entry per snippet
// setting, carrying its enabled and storage flags, value and name.
TEST(DocEchosounderList, DefinitionsThenSnippetSettings)
{
    CEchosounderListsOnFakeHost fixture;
    CEchosounderLists& doc = fixture.lists;
    FillEchosounderDatabase(doc, "One", kEsDtmOptionDtmStorage);
    doc.RebuildEchosounderList();
    ASSERT_EQ(DocAccess::esList(doc).GetCount(), 2);
    // A byte comparison covers the whole record, so a field added to sEsDtmDef is checked here
    // too.
    EXPECT_EQ(std::memcmp(DocAccess::esList(doc).GetAt(0), DocAccess::esDtm(doc).GetAt(0), sizeof(sEsDtmDef)), 0);
    const sEsDtmDef* entry = DocAccess::esList(doc).GetAt(1);
    EXPECT_EQ(entry->systemId, 6);
    EXPECT_EQ(entry->options, kEsDtmOptionSnippets | kEsDtmOptionDtmStorage);
    EXPECT_EQ(entry->selectionMode, 3);
    EXPECT_EQ(entry->selection[0], -1);
    EXPECT_EQ(entry->selection[1], -1);
    EXPECT_EQ(EsListLayer(entry), "Snippets One");
}

// The edited list goes back to the definitions and snippet settings; a
// refresh only takes the enabled state into the list.
TEST(DocEchosounderList, EditedListGoesBack)
{
    CEchosounderListsOnFakeHost fixture;
    CEchosounderLists& doc = fixture.lists;
    FillEchosounderDatabase(doc, "One", 0);
    doc.RebuildEchosounderList();
    // The count of 20 exceeds both edited texts (9 and 15 characters), so strncpy also writes the
    // terminator and nothing of the old name shows.
    std::strncpy(DocAccess::esList(doc).GetAt(0)->layerFile, "Edited ES", 20);
    DocAccess::esList(doc).GetAt(0)->systemId = 99; // the definition keeps its system
    sEsDtmDef* entry = DocAccess::esList(doc).GetAt(1);
    std::strncpy(entry->layerFile, "Edited snippets", 20);
    entry->options |= kEsDtmOptionDtmStorage;
    entry->selectionMode = 42;

    // Only the address matters: a non-null argument asks for the refresh, null for the write-back.
    int token = 0;
    // The two enabled states move in opposite directions, setting off and definition on, so the
    // refresh must both clear and set the bit in the list.
    DocAccess::snippetSettings(doc).GetAt(0).m_nEnabled = 0;
    DocAccess::esDtm(doc).GetAt(0)->options |= kEsDtmOptionSnippets;
    doc.ApplyEchosounderList(&token);
    EXPECT_EQ(DocAccess::esList(doc).GetAt(0)->options & kEsDtmOptionSnippets, kEsDtmOptionSnippets);
    EXPECT_EQ(DocAccess::esList(doc).GetAt(1)->options & kEsDtmOptionSnippets, 0);
    EXPECT_EQ(EsListLayer(DocAccess::esDtm(doc).GetAt(0)), "ES One"); // nothing applied yet

    doc.ApplyEchosounderList(nullptr);
    EXPECT_EQ(EsListLayer(DocAccess::esDtm(doc).GetAt(0)), "Edited ES");
    EXPECT_EQ(DocAccess::esDtm(doc).GetAt(0)->systemId, 5);
    const CSnippetSettings& snippets = DocAccess::snippetSettings(doc).GetAt(0);
    EXPECT_EQ(snippets.m_strLayerFile.str(), "Edited snippets");
    // The helper stored 0 here for option 0; the 1 comes from the storage bit set in the list
    // entry.
    EXPECT_EQ(snippets.m_nDtmStorage, 1);
    EXPECT_EQ(snippets.m_nGridLayerValue3, 42);
}

// Every database of a batch runs with the first one's echosounder settings.
TEST(DocEchosounderList, BatchRunsWithTheFirstDatabasesSettings)
{
    // One fixture serves all three passes, so what the first database leaves behind is there for
    // the later ones.
    CEchosounderListsOnFakeHost fixture;
    CEchosounderLists& doc = fixture.lists;
    fixture.host.batchRun = true;
    const char* names[] = {"First", "Second", "Third"};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(names[i]);
        fixture.host.batchIndex = i;
        // Storage is on for the first database only, so later passes must replace the flags as
        // well as the names.
        FillEchosounderDatabase(doc, names[i], i == 0 ? kEsDtmOptionDtmStorage : 0);
        doc.RebuildEchosounderList();
        EXPECT_EQ(EsListLayer(DocAccess::esDtm(doc).GetAt(0)), "ES First");
        EXPECT_EQ(DocAccess::esDtm(doc).GetAt(0)->options, kEsDtmOptionDtmStorage);
        EXPECT_EQ(DocAccess::snippetSettings(doc).GetAt(0).m_strLayerFile.str(), "Snippets First");
        EXPECT_EQ(DocAccess::snippetSettings(doc).GetAt(0).m_nDtmStorage, 1);
        ASSERT_EQ(DocAccess::esList(doc).GetCount(), 2);
        EXPECT_EQ(EsListLayer(DocAccess::esList(doc).GetAt(1)), "Snippets First");
    }
}

// The echosounder settings dialog's take-back: only while the dialog is
// open, only what changed, with the worker's bits and the quality kinds of
// what changed, and the computation setup told while it is open.
TEST(DocEchosounderList, SettingsTakeBack)
{
    struct Case
    {
        const char* name;
        bool dialogOpen, definitions, snippets, computationSetupOpen;
        bool applied;
        std::set<int> kinds;
    } cases[] = {
        {"dialog closed", false, true, true, false, false, {}},
        {"nothing changed", true, false, false, false, false, {}},
        {"definitions", true, true, false, false, true, {CEchosounderLists::kQualityEchosounders}},
        {"snippet settings", true, false, true, false, true, {}},
        {"computation setup open", true, true, true, true, true, {CEchosounderLists::kQualityEchosounders}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CEchosounderListsOnFakeHost fixture;
        CEchosounderLists& lists = fixture.lists;
        DocAccess::echosounderSettingsOpen(lists) = c.dialogOpen;
        fixture.host.computationSetupOpen = c.computationSetupOpen;
        // The lists of a new fixture are empty, so an empty copy means no change and a copy with
        // one record means a change.
        CEchosounderLists::sEchosounderSettingsCopies copies;
        if (c.definitions)
        {
            auto def = CEsDtmDefList::NewRecord();
            std::memset(def.get(), 0, sizeof(sEsDtmDef));
            def->systemId = 5;
            copies.esDtm.Adopt(std::move(def));
        }
        if (c.snippets)
        {
            CSnippetSettings setting;
            setting.m_nSystemId = 6;
            copies.snippets.Add(setting);
        }

        EXPECT_EQ(lists.ApplyEchosounderSettings(copies), c.applied);
        EXPECT_EQ(fixture.host.modified, c.applied);
        // Stops the test before finished[0] is read from an empty list.
        ASSERT_EQ(fixture.host.finished.size(), c.applied ? 1u : 0u);
        if (c.applied)
        {
            EXPECT_EQ(fixture.host.finished[0].bits, WorkerRequest::Echosounders);
            EXPECT_EQ(fixture.host.finished[0].kinds, c.kinds);
            EXPECT_FALSE(fixture.host.finished[0].newProfile);
        }
        EXPECT_EQ(lists.EchosounderDefinitions().GetCount(), c.applied && c.definitions ? 1 : 0);
        // The definitions' settings block appears only when definitions were applied; a change to
        // the snippet settings alone must not create it.
        EXPECT_EQ(fixture.settingsBlocks.Find(sEsDtmDefTraits::kBlockType) != nullptr, c.applied && c.definitions);
        EXPECT_EQ(lists.SnippetSettings().GetSize(), c.applied && c.snippets ? 1 : 0);
        // Only the last entry is looked at, so the computation setup has to be told after the
        // host's other recorded questions.
        const bool told = !fixture.host.asked.empty() && fixture.host.asked.back() == "computation setup told";
        EXPECT_EQ(told, c.computationSetupOpen);
    }
}
