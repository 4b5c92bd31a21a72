// The dredging dumping page: the rows and choices that follow the dredging
// system of the header list (bays, bay doors, current sensors), the typed
// values' bounds and the sensor overrules, the material collection's New,
// Edit and Delete, and the dumping part of the record the modules get, against
// bytes from python's struct (dredging_record_reference.py).
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/dialogs/ui/DiaNewMaterial.h"
#include "Core/setup/session/DredgingDumpingRules.h"
#include "Core/setup/session/ui/SessionDredgingDumping.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/HdrList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QByteArray>

#include <cstring>

using namespace Rux::SessionSetup;
using Rux::Dredging::CMaterial;
using Rux::SessionSetup::Testing::DialogFixture;
using Page = CSessionDredgingDumping;

namespace
{
// Builds a zero-filled record of the given size and copies each 32-bit value to its byte offset in
// the machine's byte order. Fields a caller leaves out therefore read as 0, which the fixture uses
// for "no sensor linked". Nothing checks the offsets here, so offset + 4 must stay within size.
std::vector<BYTE> Words(size_t size, std::initializer_list<std::pair<size_t, int32_t>> words)
{
    std::vector<BYTE> record(size, 0);
    // memcpy writes the value at any offset, whatever its alignment.
    for (const auto& [offset, value] : words)
        std::memcpy(&record[offset], &value, sizeof value);
    return record;
}

// Fills the header list in the constructor and opens the page only on request, so a test can
// change setup values through D() before the page first reads them. Type and Checked work on the
// page that Open stored, so Open must have succeeded before either is called.
struct DumpingFixture : DialogFixture
{
    // System 5 has three bays (a door without a sensor, one with, none) and a
    // current-velocity sensor; system 6 has fewer bays and a door of its own.
    explicit DumpingFixture(bool withSystem)
    {
        using namespace DumpingHeader;
        if (withSystem)
        {
            // The record comes by value so that r.data() gives a writable pointer to a buffer that
            // lives through the AddRecord call.
            const auto add = [&](int id, std::vector<BYTE> r) {
                header.AddRecord(id, static_cast<int>(r.size()), r.data(), -1);
            };
            // System 6 goes in first with its single bay. Taking the first system found would give
            // number 6, so the expected 5 shows that the bay count decides.
            add(kSystemRecord, Words(552, {{kSystemNumber, 6}, {kBayCount, 1}, {kCurrentDirectionLink, 4}}));
            add(kSystemRecord, Words(552, {{kSystemNumber, 5}, {kBayCount, 3}, {kCurrentVelocityLink, 7}}));
            // Bay 1's door leaves its sensor link at 0 and counts as manual; bay 2's has link 9
            // and counts as automatic. The third door names bay 3 but belongs to system 6, so bay
            // 3 of system 5 must still come out without a door.
            add(kBayDoorRecord, Words(200, {{kDoorBay, 1}, {kDoorSystem, 5}}));
            add(kBayDoorRecord, Words(200, {{kDoorBay, 2}, {kDoorSystem, 5}, {kDoorSensorLink, 9}}));
            add(kBayDoorRecord, Words(200, {{kDoorBay, 3}, {kDoorSystem, 6}, {kDoorSensorLink, 9}}));
        }
        // Both links are in place before Open runs OnInitDialog, because the page takes its bays
        // and sensors from the header list.
        dialog->Links().header = &header;
        dialog->Links().run = &run;
    }
    // Initialises the dialog only while no page is held. A later call just shows the page again,
    // which rebuilds its grid from the stored setup. The result is null when the initialisation
    // fails or the content shown is not the dumping page.
    Page* Open()
    {
        if (!page)
        {
            if (!dialog->OnInitDialog())
                return nullptr;
        }
        dialog->Property().ShowPage(25, 29, 0, true);
        page = qobject_cast<Page*>(dialog->Property().GetContent());
        return page;
    }
    Rux::Dredging::CDredgingDumping& D() { return dialog->Dredging().setup.Dumping; }
    // Types a value into the row of a kind and ends the edit.
    void Type(eDumpingRow kind, const char* text)
    {
        // The row is looked up on every call, since a change of discharge mode swaps rows. RowOf
        // gives -1 for a kind that is not shown and row 0 holds the headings, so a usable row is
        // above 0. A failed ASSERT leaves only this helper; the calling test goes on.
        const int row = page->RowOf(kind);
        ASSERT_GT(row, 0);
        page->DumpingGrid().SetItemText(row, 1, text);
        page->OnDumpingEndEdit(row, 1);
    }
    // The check box sits in the label column 0, the value in column 1. A cell that is no check box
    // also gives false, so a true result proves both that the box exists and that it is set.
    bool Checked(eDumpingRow kind) const
    {
        const auto* box = dynamic_cast<const CGridCellCheck*>(page->DumpingGrid().GetCell(page->RowOf(kind), 0));
        return box && box->GetCheck();
    }
    CHdrList header;
    Rux::App::sSessionSetupRun run;
    Page* page = nullptr;
};

// Collects one column from row 1 on, leaving out the heading row, so index 0 of the result is grid
// row 1.
std::vector<QString> Column(const QGridCtrl& g, int col)
{
    std::vector<QString> texts;
    for (int row = 1; row < g.GetRowCount(); ++row)
        texts.push_back(g.GetItemText(row, col));
    return texts;
}

// Gives an empty list for a cell that is not a combo box, so a match with a non-empty list also
// proves the kind of cell.
QStringList OptionsAt(const QGridCtrl& g, int row)
{
    const auto* combo = dynamic_cast<const CGridCellCombo*>(g.GetCell(row, 1));
    return combo ? combo->GetOptions() : QStringList();
}
} // namespace

// Checks the row rule on its own first, then the system read from the header list, then the page
// built from both, with and without a dredging system. Values the page can't offer must be reset
// in the setup as well as on the screen.
TEST(DredgingDumpingPage, RowsAndChoicesFollowTheDredgingSystem)
{
    using R = eDumpingRow;
    const std::vector<R> current{R::CurrentMeasurement, R::CurrentVelocity, R::CurrentDirection, R::CurrentReference};
    // Each case ends in the same four current rows, so the table spells out only what comes before
    // them. head is a copy and may be extended.
    const auto rows = [&](std::vector<R> head) {
        head.insert(head.end(), current.begin(), current.end());
        return head;
    };
    struct Case
    {
        int mode, bays;
        std::vector<R> rows;
    };
    // Mode 0 brings the time row, mode 1 the rate row and -1 neither. Without bays the second
    // separator goes too, so {0, 0} gives 3 + 4 = 7 rows. Twelve bays give only ten bay rows.
    const Case cases[] = {
        {0, 0, rows({R::Discharge, R::DischargeTime, R::Separator})},
        {1, 2, rows({R::Discharge, R::DischargeRate, R::Separator, R::Bay, R::Bay, R::Separator})},
        {-1, 1, rows({R::Discharge, R::Separator, R::Bay, R::Separator})},
        {0, 12,
         rows({R::Discharge, R::DischargeTime, R::Separator, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay, R::Bay,
               R::Bay, R::Bay, R::Bay, R::Separator})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DumpingRows(c.mode, c.bays), c.rows) << c.mode << " " << c.bays;

    DumpingFixture f(true);
    const sDumpingSystem system = ReadDumpingSystem(f.header);
    EXPECT_EQ(system.number, 5) << "the system with the most bays";
    EXPECT_EQ(system.doors, (std::vector<eBayDoor>{eBayDoor::Manual, eBayDoor::Automatic, eBayDoor::None}));
    // Set before Open, because the page corrects the value while it builds its rows; the 0
    // expected further down is the result.
    f.D().CurrentReference = 7; // not offered
    Page* page = f.Open();
    ASSERT_NE(page, nullptr);
    const QGridCtrl& g = page->DumpingGrid();
    EXPECT_EQ(Column(g, 0),
              (std::vector<QString>{"Load Discharge setup", "Discharge Time [s]", "", "Bay 1 Opened/Closed",
                                    "Bay 2 Opened/Closed", "Bay 3 Opened/Closed", "", "Current measurement",
                                    "Manual Current Velocity", "Manual Current Direction", "Current Reference"}));
    // Row 3 is the first separator, after the discharge mode and the discharge time. It is drawn
    // as a thin line.
    EXPECT_EQ(g.GetRowHeight(3), 4);
    // RowOf gives the first row of a kind, here bay 1. The other bays follow directly, so bay n is
    // at bay1 + n - 1.
    const int bay1 = page->RowOf(R::Bay);
    // The door decides the choices: a manual door can be set open or closed, a door with a sensor
    // can only be automatic, and a bay without a door stays unused.
    EXPECT_EQ(OptionsAt(g, bay1), (QStringList{"Not Used", "Bay door open", "Bay door closed"}));
    EXPECT_EQ(OptionsAt(g, bay1 + 1), (QStringList{"Not Used", "Automatic"}));
    EXPECT_EQ(OptionsAt(g, bay1 + 2), (QStringList{"Not Used"}));
    // The chosen system links only a velocity sensor, and that one sensor is enough for "From
    // Sensor" to be offered.
    EXPECT_EQ(OptionsAt(g, page->RowOf(R::CurrentMeasurement)), (QStringList{"Manual Input", "From Sensor"}));
    // The default "open" where a bay offers it; the first choice elsewhere.
    EXPECT_EQ((std::vector<int>(f.D().BayDoors.begin(), f.D().BayDoors.begin() + 4)), (std::vector<int>{1, 0, 0, 1}));
    // Bays 2 and 3 do not offer "Bay door open", so their stored 1 became 0. The fourth entry kept
    // its 1 because three bays build no row for it.
    EXPECT_EQ(g.GetItemText(bay1 + 1, 1), "Not Used");
    EXPECT_EQ(f.D().CurrentReference, 0);
    EXPECT_EQ(g.GetItemText(page->RowOf(R::CurrentReference), 1), "Relative (Located on Vessel)");
    // The position in the option list is what gets stored: "Bay door closed" is the third choice,
    // so 2. Type finds the first bay row, hence BayDoors[0].
    f.Type(R::Bay, "Bay door closed");
    EXPECT_EQ(f.D().BayDoors[0], 2);

    // Without a dredging system: no bay rows, no second separator, no sensor.
    DumpingFixture none(false);
    // 1 stands for "From Sensor", which can't be offered without a system, so opening the page has
    // to bring it back to 0.
    none.D().CurrentMeasurement = 1;
    Page* bare = none.Open();
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(Column(bare->DumpingGrid(), 0),
              (std::vector<QString>{"Load Discharge setup", "Discharge Time [s]", "", "Current measurement",
                                    "Manual Current Velocity", "Manual Current Direction", "Current Reference"}));
    EXPECT_EQ(OptionsAt(bare->DumpingGrid(), bare->RowOf(R::CurrentMeasurement)), (QStringList{"Manual Input"}));
    EXPECT_EQ(none.D().CurrentMeasurement, 0);
}

// Drives the grid as a user would: a text is put in a cell and the edit is ended, after which the
// setup must hold the bounded value. The second half follows the two overrule flags through sensor
// input, clicks, a rebuild of the grid and manual input.
TEST(DredgingDumpingPage, DischargeAndCurrentValues)
{
    using R = eDumpingRow;
    DumpingFixture f(true);
    Page* page = f.Open();
    ASSERT_NE(page, nullptr);
    // The new mode rebuilds the rows: the rate row takes the place of the time row, so RowOf no
    // longer finds the latter.
    f.Type(R::Discharge, "By Rate");
    EXPECT_EQ(f.D().DischargeMode, 1);
    EXPECT_GT(page->RowOf(R::DischargeRate), 0);
    EXPECT_EQ(page->RowOf(R::DischargeTime), -1);
    EXPECT_EQ(page->DumpingGrid().GetItemText(page->RowOf(R::DischargeRate), 1), "10.0");
    struct Case
    {
        R row;
        const char* typed;
        // A pointer to member lets one loop check a different field for each case.
        double Rux::Dredging::CDredgingDumping::*value;
        double expected;
    };
    using D = Rux::Dredging::CDredgingDumping;
    // The rate keeps its sign while a negative velocity becomes 0. Text after the number is
    // ignored, so "1.25 m/s" reads as 1.25, and text without a number reads as 0.
    const Case cases[] = {
        {R::DischargeRate, "-2.5", &D::DischargeRate, -2.5}, // the rate as read
        {R::CurrentVelocity, "-1", &D::CurrentVelocity, 0.0},
        {R::CurrentVelocity, "1.25 m/s", &D::CurrentVelocity, 1.25},
        {R::CurrentDirection, "abc", &D::CurrentDirection, 0.0},
        {R::CurrentDirection, "270", &D::CurrentDirection, 270.0},
    };
    for (const Case& c : cases)
    {
        f.Type(c.row, c.typed);
        // Exact comparison works here because -2.5, 1.25 and 270 have exact binary forms.
        EXPECT_EQ(f.D().*c.value, c.expected) << c.typed;
    }
    EXPECT_EQ(page->DumpingGrid().GetItemText(page->RowOf(R::CurrentDirection), 1), "270.00");
    // A text that is no option: nothing but the rows' own first choice.
    f.Type(R::Discharge, "Sideways");
    // The unmatched text falls back to choice 0, discharge by time, so the time row returns in
    // place of the rate row.
    EXPECT_EQ(f.D().DischargeMode, 0);
    EXPECT_GT(page->RowOf(R::DischargeTime), 0);
    // Unlike the rate, the time is held at 0 or above.
    f.Type(R::DischargeTime, "-3");
    EXPECT_EQ(f.D().DischargeTime, 0.0);
    f.Type(R::DischargeTime, "12.5");
    EXPECT_EQ(f.D().DischargeTime, 12.5);

    // From the sensor: the system has a velocity sensor, no direction sensor.
    f.D().OverruleCurrentVelocity = f.D().OverruleCurrentDirection = 0;
    // Both flags were cleared just before. The velocity flag may stay 0 because its sensor is
    // linked; direction has link 0, so the page forces its flag to 1 and only the typed value can
    // be used.
    f.Type(R::CurrentMeasurement, "From Sensor");
    EXPECT_EQ(page->DumpingGrid().GetItemText(page->RowOf(R::CurrentVelocity), 0), "Overrule Current Velocity");
    EXPECT_FALSE(f.Checked(R::CurrentVelocity));
    EXPECT_TRUE(f.Checked(R::CurrentDirection));
    EXPECT_EQ(f.D().OverruleCurrentDirection, 1);
    // A toggled box takes effect on the click; the unlinked one comes back
    // checked whenever the grid is built again.
    const auto toggle = [&](R kind, bool on) {
        // The box state is set first and the click reported afterwards, because the handler reads
        // the state from the cell.
        const int row = page->RowOf(kind);
        dynamic_cast<CGridCellCheck*>(page->DumpingGrid().GetCell(row, 0))->SetCheck(on);
        page->OnDumpingClick(row, 0);
    };
    toggle(R::CurrentVelocity, true);
    toggle(R::CurrentDirection, false);
    EXPECT_EQ(f.D().OverruleCurrentVelocity, 1);
    EXPECT_EQ(f.D().OverruleCurrentDirection, 0);
    // The page is already held, so this shows it again without a new OnInitDialog. The rebuild
    // checks the direction box the click had cleared.
    page = f.Open();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(f.Checked(R::CurrentDirection));
    toggle(R::CurrentVelocity, false);
    EXPECT_EQ(f.D().OverruleCurrentVelocity, 0);
    // Manual input overrules both, and so does a later switch to the sensor.
    f.Type(R::CurrentMeasurement, "Manual Input");
    // The flags are 0 or 1, so a sum of 2 means that both are set.
    EXPECT_EQ(f.D().OverruleCurrentVelocity + f.D().OverruleCurrentDirection, 2);
    f.Type(R::CurrentMeasurement, "From Sensor");
    EXPECT_TRUE(f.Checked(R::CurrentVelocity));
    EXPECT_TRUE(f.Checked(R::CurrentDirection));
}

// Covers the collection rules without a page first, then the same rules through the page's combo
// box and its New, Edit and Delete. Throughout, the dumped material is a copy held in the setup
// and has to match an entry of the collection.
TEST(DredgingDumpingPage, MaterialsNewEditAndDelete)
{
    // The rules alone: a collection without the dumped material, an empty one.
    {
        Rux::Dredging::CMaterialCollection materials;
        CMaterial dumped("Undefined");
        // With an empty collection the dumped material is added to it. With a filled one that
        // lacks it, the opposite happens: the dumped material becomes the first by description,
        // "Clay" although "Silt" was added first.
        ReconcileDumpedMaterial(materials, dumped);
        EXPECT_EQ(materials.count("Undefined"), 1u);
        materials = {};
        materials.AddOrReplace(CMaterial("Silt"));
        materials.AddOrReplace(CMaterial("Clay"));
        ReconcileDumpedMaterial(materials, dumped);
        EXPECT_EQ(dumped.Description, CString("Clay"));
        CMaterial absent("Peat");
        // A material the collection lacks is refused, and both entries stay.
        EXPECT_FALSE(DeleteDumpedMaterial(materials, absent));
        EXPECT_EQ(materials.size(), 2u);
        Rux::Dredging::CMaterialCollection one;
        one.AddOrReplace(dumped);
        // The rule itself does delete the only entry, leaving a default material in its place so
        // that the collection is not empty. Keeping the last material is up to the page, as the
        // end of this test shows.
        EXPECT_TRUE(DeleteDumpedMaterial(one, dumped));
        EXPECT_EQ(dumped, CMaterial());
        EXPECT_EQ(one.count("<New>"), 1u);
    }

    DumpingFixture f(false);
    // Only three fields are given. The drag across coefficient and the in situ density keep their
    // defaults, which the grid later shows as 1.000 and 1.500.
    CMaterial sand("Sand");
    sand.DragAlongCoefficient = 0.5;
    sand.StoneDiameter = 0.0125;
    sand.SolidDensity = 2.65;
    f.dialog->Dredging().materials.AddOrReplace(CMaterial("Clay"));
    f.dialog->Dredging().materials.AddOrReplace(sand);
    Page* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->MaterialGrid();
    EXPECT_EQ(f.D().Material.Description, CString("Clay")) << "the first by description";
    EXPECT_EQ(OptionsAt(g, Page::kRowMaterialType), (QStringList{"Clay", "Sand"}));
    EXPECT_EQ(Column(g, 0), (std::vector<QString>{"Material Type", "Drag Along Coefficient", "Drag Across Coefficient",
                                                  "Rock Diameter [m]", "Abs. Solid Density [Tons/m3]",
                                                  "Abs. In Situ Density [Tons/m3]"}));
    // Writes the cell and then ends the edit, since the handler reads the name back from the grid.
    const auto choose = [&](const char* text) {
        g.SetItemText(Page::kRowMaterialType, 1, text);
        page->OnMaterialEndEdit(Page::kRowMaterialType, 1);
    };
    choose("Sand");
    EXPECT_EQ(f.D().Material, sand);
    // The grid rounds to three decimals, so 0.0125 shows as 0.013. The stored diameter is not
    // rounded, as the comparison with sand proves.
    EXPECT_EQ(Column(g, 1), (std::vector<QString>{"Sand", "0.500", "1.000", "0.013", "2.650", "1.500"}));
    choose("Peat");
    EXPECT_EQ(f.D().Material, sand) << "a name the collection lacks changes nothing";

    // New: into the collection, the dumped material kept; Edit with a new
    // name: both names kept, the dumped one renamed.
    const char* typedName = "Gravel";
    int dialogs = 0;
    // Stands in for the modal run: it fills in the fields, presses OK and returns the result
    // without waiting for a user. typedName is captured by reference, so a new name set before the
    // next action is the one typed. The cast to a reference throws if another dialog is opened.
    f.dialog->m_runSubDialog = [&](QDialog& d) {
        ++dialogs;
        auto& material = dynamic_cast<CDiaNewMaterial&>(d);
        material.Grid()->SetItemText(material.RowOf(CDiaNewMaterial::kMaterialType), 1, typedName);
        material.Grid()->SetItemText(material.RowOf(CDiaNewMaterial::kInSituDensity), 1, "1.9");
        material.OnOK();
        return material.result();
    };
    page->OnNewMaterial();
    EXPECT_EQ(f.dialog->Dredging().materials.size(), 3u);
    EXPECT_EQ(f.dialog->Dredging().materials.at("Gravel").InSituDensity, 1.9);
    EXPECT_EQ(f.D().Material, sand);
    EXPECT_EQ(OptionsAt(g, Page::kRowMaterialType), (QStringList{"Clay", "Gravel", "Sand"}));
    typedName = "Sand 2";
    // The name is new, so the edited material joins the collection beside "Sand": 3 + 1 = 4. Its
    // solid density of 2.65 shows that the dialog started from the dumped material, because the
    // typed fields do not include it.
    page->OnEditMaterial();
    EXPECT_EQ(f.D().Material.Description, CString("Sand 2"));
    EXPECT_EQ(f.D().Material.SolidDensity, 2.65);
    EXPECT_EQ(f.dialog->Dredging().materials.size(), 4u);
    EXPECT_EQ(f.dialog->Dredging().materials.count("Sand"), 1u);
    EXPECT_EQ(dialogs, 2);

    // Delete asks first; yes removes it and dumps the first by description.
    f.boxes->answers = {IDNO, IDYES};
    page->OnDeleteMaterial();
    EXPECT_EQ(f.dialog->Dredging().materials.size(), 4u);
    page->OnDeleteMaterial();
    // The questions are the same because the refusal left "Sand 2" as the dumped material.
    EXPECT_EQ(f.boxes->texts, (std::vector<std::string>{"Delete Material \"Sand 2\"?", "Delete Material \"Sand 2\"?"}));
    EXPECT_EQ(f.dialog->Dredging().materials.count("Sand 2"), 0u);
    EXPECT_EQ(f.D().Material.Description, CString("Clay"));
    EXPECT_EQ(g.GetItemText(Page::kRowMaterialType, 1), "Clay");

    // The last material stays.
    DumpingFixture single(false);
    single.dialog->Dredging().materials.AddOrReplace(CMaterial("Clay"));
    Page* lone = single.Open();
    ASSERT_NE(lone, nullptr);
    // No answer is prepared: the page only gives its message and asks no question.
    lone->OnDeleteMaterial();
    EXPECT_EQ(single.boxes->texts, (std::vector<std::string>{"The last material can not be deleted."}));
    EXPECT_EQ(single.dialog->Dredging().materials.size(), 1u);
}

// Makes the edits through the page and then compares the packed record, so a value stored in the
// wrong field or at the wrong offset shows up even where the grid looks right.
TEST(DredgingDumpingPage, EditsReachTheDredgingRecord)
{
    using R = eDumpingRow;
    DumpingFixture f(true);
    // As the only material in the collection it becomes the dumped one when the page opens, and so
    // reaches the record without being chosen.
    f.dialog->Dredging().materials.AddOrReplace(CMaterial("Gravel"));
    Page* page = f.Open();
    ASSERT_NE(page, nullptr);
    f.Type(R::Discharge, "By Rate");
    f.Type(R::DischargeRate, "-2.5");
    f.Type(R::CurrentMeasurement, "From Sensor");
    f.Type(R::CurrentReference, "Absolute (Located Remotely)");
    f.Type(R::CurrentVelocity, "1.25");
    f.Type(R::CurrentDirection, "270");
    // Clearing the velocity box while direction stays forced on gives the two overrule flags
    // different values, so swapping them would change the bytes.
    const int velocity = page->RowOf(R::CurrentVelocity);
    dynamic_cast<CGridCellCheck*>(page->DumpingGrid().GetCell(velocity, 0))->SetCheck(false);
    page->OnDumpingClick(velocity, 0);
    const int bay1 = page->RowOf(R::Bay);
    // Type only reaches the first bay row, so the second bay is written by its row number. The
    // stored choices are 2 for bay 1 and 1 for bay 2.
    for (const auto& [row, text] : {std::pair{bay1, "Bay door closed"}, {bay1 + 1, "Automatic"}})
    {
        page->DumpingGrid().SetItemText(row, 1, text);
        page->OnDumpingEndEdit(row, 1);
    }
    std::vector<char> record(Rux::Dredging::CDredgingSetup::kRecordSize);
    // The record is taken straight from the dialog's setup without pressing OK, as each edit is
    // stored when it ends.
    ASSERT_EQ(f.dialog->Dredging().setup.GetRecord(record.data()), 1);
    // python3 dredging_record_reference.py: "dumping" and "material".
    EXPECT_EQ(QByteArray(record.data() + 1600, 92).toHex().toStdString(),
              "0100000000000000000004c00000000000002440010000000100000000000000010000000000000000"
              "00f43f0000000000e0704002000000030000000000000001000000010000000100000001000000010000"
              "000100000001000000");
    EXPECT_EQ(QByteArray(record.data() + 1300, 16).toHex().toStdString(), "47726176656c00000000000000000000");
}
