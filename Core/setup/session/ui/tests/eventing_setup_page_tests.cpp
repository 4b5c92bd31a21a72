// The eventing setup page over a run with one eventing system: a row per
// event template, the conditions and places offered, the first choice taken
// where the stored one is not offered, and a driver that decides itself.
#include <gtest/gtest.h>

#include "Core/app/SessionSetupRun.h"
#include "Core/setup/session/ui/SessionEventingSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "Core/setup/session/ui/tests/session_dialog_fixture.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <cstring>

using namespace Rux::SessionSetup;
using Rux::SessionSetup::Testing::DialogFixture;

namespace
{
constexpr int kEventingObservation = 55;

struct EventingFixture : DialogFixture
{
    explicit EventingFixture(bool driverDecides = false, bool dredging = true)
    {
        auto entry = std::make_unique<Rux::App::sEventTemplateEntry>();
        entry->observationId = kEventingObservation;
        entry->userInterface = driverDecides;
        for (int id : {1, 2, 3})
        {
            Rux::Event::Template t;
            t.ID.EventID = id;
            t.ID.Description = ("Event " + std::to_string(id)).c_str();
            entry->templates.Templates.push_back(t);
        }
        // Template 1 fired on a fix at node 3, template 2 off, template 3 without a definition.
        Rux::Event::CFireDef on(Rux::Event::FireOnFix, 1);
        on.TargetId = 3;
        Rux::Event::CFireDef off(Rux::Event::FireOnFix, 2);
        off.Enabled = false;
        entry->fireDefs.FireDefs = {on, off};
        dialog->Eventing().templates.entries.push_back(std::move(entry));
        AddNode(1, 1, "Vessel CRP");
        AddNode(2, 2, "Hidden"); // node type 2 is never offered
        AddNode(3, 1, "Antenna");
        AddObservation(7, 'L', "Draught");
        AddObservation(8, 'P', "Position");
        AddObservation(9, 'L', "Load");
        dialog->Links().run = &run;
        dialog->Links().nodes = &nodes;
        dialog->Links().observations = &observations;
        dialog->Values().dredging = dredging;
    }
    void AddNode(int number, int type, const char* name)
    {
        auto n = CNodeDefList::NewRecord();
        n->id = 40000 + number;
        n->number = number;
        n->type = type;
        std::strncpy(n->name, name, sizeof n->name - 1);
        nodes.Adopt(std::move(n));
    }
    void AddObservation(int number, int type, const char* name)
    {
        auto o = CObsDefList::NewRecord();
        o->id = number;
        o->number = number;
        o->type = type;
        std::strncpy(o->name, name, sizeof o->name - 1);
        observations.Adopt(std::move(o));
    }
    CSessionEventingSetup* Open()
    {
        if (!dialog->OnInitDialog())
            return nullptr;
        dialog->Property().ShowPage(31, 33, kEventingObservation, true);
        return qobject_cast<CSessionEventingSetup*>(dialog->Property().GetContent());
    }
    Rux::Event::CFireDef& Fire(int eventId)
    {
        return *dialog->Eventing().templates.entries[0]->fireDefs.FindByTemplate(eventId);
    }
    Rux::App::sSessionSetupRun run;
    CNodeDefList nodes;
    CObsDefList observations;
};

QStringList Options(const QGridCtrl& g, int row, int col)
{
    auto* combo = dynamic_cast<const CGridCellCombo*>(g.GetCell(row, col));
    return combo ? combo->GetOptions() : QStringList();
}

void Pick(QGridCtrl& g, int row, int col, const QString& text)
{
    g.SetItemText(row, col, text);
}
} // namespace

TEST(EventingSetupPage, ARowPerTemplateAndTheChoicesOfEach)
{
    EventingFixture f;
    CSessionEventingSetup* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    ASSERT_EQ(g.GetRowCount(), 4);
    EXPECT_EQ(g.GetItemText(0, 2), "Fires when...              ");
    // Row 1: enabled, on a fix at node 3, the four conditions with a dredging system.
    EXPECT_EQ(g.GetItemText(1, 0), "1");
    EXPECT_EQ(g.GetItemText(1, 1), "Event 1");
    EXPECT_EQ(g.GetItemText(1, 2), "Fix is generated");
    EXPECT_EQ(Options(g, 1, 2), (QStringList{"Fix is generated", "Dredger is dumping", "Dredger is dredging",
                                             "Material is Placed by Grab"}));
    EXPECT_EQ(Options(g, 1, 3).size(), 2); // nodes 1 and 3
    EXPECT_EQ(g.GetComboItemData(1, 3), 3);
    // Row 2: disabled; row 3: no definition, left empty.
    EXPECT_EQ(g.GetItemText(2, 2), "<Disabled>");
    EXPECT_EQ(g.GetItemText(2, 3), "<Disabled>");
    EXPECT_TRUE(g.GetItemText(3, 0).isEmpty());
    page->OnEndEditGrid(3, 1); // ignored

    // Checking the disabled event: the first condition and the first node, stored.
    auto* check = dynamic_cast<CGridCellCheck*>(g.GetCell(2, 1));
    ASSERT_NE(check, nullptr);
    check->SetCheck(true);
    page->OnEndEditGrid(2, 1);
    EXPECT_TRUE(f.Fire(2).Enabled);
    EXPECT_EQ(f.Fire(2).FireType, Rux::Event::FireOnFix);
    EXPECT_EQ(f.Fire(2).TargetId, 1);
    EXPECT_EQ(g.GetItemText(2, 2), "Fix is generated");

    // A dredging condition places the event at an 'L' observation; the node
    // number 3 is not one, so the first observation is taken.
    Pick(g, 1, 2, "Dredger is dumping");
    page->OnEndEditGrid(1, 2);
    EXPECT_EQ(f.Fire(1).FireType, Rux::Event::FireDredgerDumping);
    EXPECT_EQ(Options(g, 1, 3), (QStringList{"Draught", "Load"}));
    EXPECT_EQ(f.Fire(1).TargetObservationId, 7);
    Pick(g, 1, 3, "Load");
    page->OnEndEditGrid(1, 3);
    EXPECT_EQ(f.Fire(1).TargetObservationId, 9);
    EXPECT_EQ(f.Fire(1).TargetId, 3); // the node stays for a later fix condition

    // Unchecking: "<Disabled>" in both cells, the choices kept.
    dynamic_cast<CGridCellCheck*>(g.GetCell(1, 1))->SetCheck(false);
    page->OnEndEditGrid(1, 1);
    EXPECT_FALSE(f.Fire(1).Enabled);
    EXPECT_EQ(g.GetItemText(1, 3), "<Disabled>");
    EXPECT_EQ(f.Fire(1).TargetObservationId, 9);
}

TEST(EventingSetupPage, WithoutDredgingOrWhenTheDriverDecides)
{
    {
        EventingFixture f(false, false);
        CSessionEventingSetup* page = f.Open();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Options(page->Grid(), 1, 2), QStringList{"Fix is generated"});
    }
    EventingFixture f(true, true);
    // A stored dredging condition is the driver's and stays.
    f.Fire(1).FireType = Rux::Event::FireDredgerDredging;
    CSessionEventingSetup* page = f.Open();
    ASSERT_NE(page, nullptr);
    QGridCtrl& g = page->Grid();
    EXPECT_TRUE(page->DriverDecides());
    EXPECT_EQ(g.GetItemText(1, 2), "<Decided in Driver>");
    EXPECT_FALSE(dynamic_cast<CGridCellCheck*>(g.GetCell(1, 1))->IsToggleEnabled());
    EXPECT_EQ(f.Fire(1).FireType, Rux::Event::FireDredgerDredging);
    // The place stays editable: the observations of the driver's condition.
    EXPECT_EQ(Options(g, 1, 3), (QStringList{"Draught", "Load"}));
    Pick(g, 1, 3, "Load");
    page->OnEndEditGrid(1, 3);
    EXPECT_EQ(f.Fire(1).TargetObservationId, 9);
    EXPECT_EQ(f.Fire(1).FireType, Rux::Event::FireDredgerDredging);
}
