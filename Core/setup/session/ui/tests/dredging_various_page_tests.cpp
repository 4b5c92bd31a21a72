// The dredging various page: the spill as typed (negative kept, text
// without a number 0), shown with the unit's name, and the run's dredging
// record carrying it where the record's layout puts it (expected bytes from
// dredging_record_reference.py).
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/session/ProjectSettings.h"
#include "Core/setup/session/ui/SessionDredgingVarious.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/ui/QGridCtrl.h"
#include "libraries/util/S52Colours.h"
#include "platform/suite/UnitLibrary.h"

#include <array>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
// Packs the setup into a zeroed record and writes the chosen bytes as two lowercase hex digits
// each, high half first, in memory order. offset + size must not go past kRecordSize.
std::string RecordHex(const Rux::Dredging::CDredgingSetup& setup, size_t offset, size_t size)
{
    std::array<std::uint8_t, Rux::Dredging::CDredgingSetup::kRecordSize> record{};
    setup.GetRecord(record.data());
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (size_t i = offset; i < offset + size; ++i)
        text += {kHex[record[i] >> 4], kHex[record[i] & 15]};
    return text;
}
} // namespace

// Takes each typed text through the stored value, the text shown and the packed bytes, so a
// failure tells which of the three steps went wrong.
TEST(DredgingVariousPage, SpillAsTypedReachesTheRecord)
{
    ASSERT_TRUE(SetUnit(UNIT_METERS));
    DialogFixture f;
    Rux::App::sSessionSetupRun run;
    // This page gets no header list, only the run, which must be linked before the initialisation.
    f.dialog->Links().run = &run;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    f.dialog->Property().ShowPage(25, 30, 0, true);
    auto* page = qobject_cast<CSessionDredgingVarious*>(f.dialog->Property().GetContent());
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    // The name is asked for instead of written out, so the expected texts follow whatever the unit
    // library calls it.
    const QString unit = QString::fromUtf8(GetUnitName());
    EXPECT_EQ(g.GetItemText(CSessionDredgingVarious::kRowSpill, 1), "0.00 " + unit);
    struct Case
    {
        const char* typed;
        double stored;
        const char* shown;
        const char* recordHex;
    };
    // The record holds the spill as a double with its lowest byte first, so sign and exponent come
    // last: -1.5 ends in f8bf. All three values are exact in binary, which allows plain
    // comparison.
    const Case cases[] = {
        {"-1.5", -1.5, "-1.50 ", "000000000000f8bf"},
        {"12.25 m", 12.25, "12.25 ", "0000000000802840"},
        {"abc", 0.0, "0.00 ", "0000000000000000"},
    };
    for (const Case& c : cases)
    {
        // Begin and end frame the typed text as in a real edit; the end handler reads the number,
        // stores it and writes it back with two decimals and the unit.
        page->OnBeginEdit(CSessionDredgingVarious::kRowSpill, 1);
        g.SetItemText(CSessionDredgingVarious::kRowSpill, 1, c.typed);
        page->OnEndEdit(CSessionDredgingVarious::kRowSpill, 1);
        EXPECT_EQ(f.dialog->Dredging().setup.Various.Spill, c.stored) << c.typed;
        EXPECT_EQ(g.GetItemText(CSessionDredgingVarious::kRowSpill, 1), c.shown + unit) << c.typed;
        // The start of the record must stay the same whatever the spill is.
        EXPECT_EQ(RecordHex(f.dialog->Dredging().setup, 0, 4), "04000000");
        // Offset 1692 follows directly on the dumping part, which takes 92 bytes from 1600.
        EXPECT_EQ(RecordHex(f.dialog->Dredging().setup, 1692, 8), c.recordHex) << c.typed;
    }
    // The editor opens on the bare number.
    page->OnBeginEdit(CSessionDredgingVarious::kRowSpill, 1);
    // The last case left a spill of 0, so the bare number is 0.00.
    EXPECT_EQ(g.GetItemText(CSessionDredgingVarious::kRowSpill, 1), "0.00");
}

// The operation pages' grids show clipped texts in title tips, in S-52
// colours 0 and 7 of the project's colour scheme.
TEST(DredgingVariousPage, OperationGridsHaveTitleTipsInTheSchemesColours)
{
    CProjectSettings& project = CProjectSettings::Instance();
    // The project settings are one shared object that outlives the test, so the old scheme is kept
    // and put back at the end.
    const int schemeBefore = project.GetColourScheme();
    project.SetColourScheme(2);
    DialogFixture f;
    Rux::App::sSessionSetupRun run;
    f.dialog->Links().run = &run;
    ASSERT_TRUE(f.dialog->OnInitDialog());
    // Each pair is a group and a page in it, as ShowPage takes them; the last pair belongs to
    // another group.
    const std::pair<int, int> pages[] = {{25, 26}, {25, 27}, {25, 28}, {25, 29}, {25, 30}, {31, 32}};
    for (const auto& [group, id] : pages)
    {
        f.dialog->Property().ShowPage(group, id, 0, true);
        QWidget* page = f.dialog->Property().GetContent();
        ASSERT_NE(page, nullptr) << id;
        // Searches the whole widget tree of the page, so grids inside nested widgets count too.
        // The check for an empty result matters because the loop below would otherwise pass
        // without testing anything.
        const auto grids = page->findChildren<CGridCtrl*>();
        EXPECT_FALSE(grids.isEmpty()) << id;
        for (const CGridCtrl* g : grids)
        {
            EXPECT_TRUE(g->GetTitleTips()) << id;
            // The expected colour is looked up with the same scheme number 2 that was set above:
            // colour 0 for the text and colour 7 for the background.
            EXPECT_EQ(g->GetTipTextClr(), GetS52ColorRGB(0, 2)) << id;
            EXPECT_EQ(g->GetTipBackClr(), GetS52ColorRGB(7, 2)) << id;
        }
    }
    // Later tests in the same process would otherwise run with scheme 2.
    project.SetColourScheme(schemeBefore);
}
