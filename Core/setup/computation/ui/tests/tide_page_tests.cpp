// The tide page in the object's sheet: adding, removing and moving
// strategies of the priority list, the strategy rows' limits, the question
// when a shared source is unticked, and an invalid page that keeps the
// dialog's navigation off and refuses to be left.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "Core/dialogs/ui/DiaTideSource.h"
#include "Core/setup/computation/TideFileCheck.h"
#include "Core/setup/computation/ui/PageObjectTide.h"
#include "Core/setup/computation/ui/tests/page_fixture.h"
#include "libraries/database/AdjustDef.h"
#include "libraries/ui/FileDialog.h"
#include "libraries/ui/MessageBoxWithCheck.h"
#include "libraries/ui/TooltipButton.h"
#include "platform/win32/MessageBox.h"

namespace Rux::ComputationSetup
{
namespace
{
using namespace Testing;
using namespace Rux::Tides;

// Answers every box with a scripted button (and check bits) and records it.
struct ScriptedBoxes : IMessageBoxService
{
    // May carry flag bits beside the button, as in IDNO | MBX_DONTASKAGAIN.
    int answer = IDOK;
    // One text per box shown, so its size also tells how often the page asked.
    std::vector<std::string> texts;
    std::vector<std::string> captions;
    int Show(const MessageBoxRequest& r) override
    {
        texts.push_back(r.text);
        captions.push_back(r.caption);
        return answer;
    }
};

// Builds two tide gauges with entries in every computation, but makes a source of Gauge North
// only. Tests that need Gauge South call Observation(1000012) first; the two sources then have the
// ids 1 and 2, which the tests write out as numbers.
struct TideFixture : PageFixture
{
    // Shared with the message box service, so the record can still be read here while the service
    // uses it.
    std::shared_ptr<ScriptedBoxes> boxes = std::make_shared<ScriptedBoxes>();
    CPageObjectTide* page = nullptr;
    TideFixture()
    {
        // The service is global to the process. It is installed before a page can ask anything and
        // cleared in the destructor.
        SetMessageBoxService(boxes);
        System(8, "Tide Gauges", 22);
        Obs(1000011, "Gauge North", 59, 8, 40001, 0);
        Obs(1000012, "Gauge South", 59, 8, 40001, 0);
        for (int i = 0; i < computations.GetCount(); ++i)
            for (int id : {1000011, 1000012})
                computations.GetAt(i)->AddEntry(observations.FindById(id), nullptr);
        Observation(1000011);
    }
    ~TideFixture() { SetMessageBoxService(nullptr); }
    uint32_t Observation(uint32_t obs)
    {
        // The source is moved into the tide settings, which own it from then on; callers keep just
        // the id.
        auto s = std::make_unique<CTideSourceObservation>();
        s->set_observation_id(obs);
        return tides.get_sources().add(std::move(s));
    }
    // Defines a strategy and, if listed, puts its id into the first free slot of object 1. With
    // all slots taken it is defined but not listed. Sources are dropped silently for a type that
    // isn't a CTideStrategyWithSources.
    uint32_t Strategy(int type, const char* name, std::vector<uint32_t> sources = {}, bool listed = true)
    {
        auto s = CreateTideStrategy(type);
        s->set_name(name);
        if (auto* w = dynamic_cast<CTideStrategyWithSources*>(s.get()))
            for (uint32_t id : sources)
                w->add_source_id(id);
        // The move empties s, so the name and the sources have to be set before it.
        const uint32_t id = tides.get_strategies().add(std::move(s));
        if (listed)
            for (int32_t& slot : objects.FindById(1)->tidePriority)
                if (slot == 0)
                {
                    // Slot value 0 means free. Without the break below, the id would fill every
                    // free slot.
                    slot = int32_t(id);
                    break;
                }
        return id;
    }
    // Strategy() writes to the settings and not to an open page, so a test that adds strategies
    // later has to open again and use the new page pointer.
    CPageObjectTide* Open()
    {
        EXPECT_EQ(ShowObject(1, 1, 752), 1);
        page = PageOf<CPageObjectTide>();
        return page;
    }
    // Reads the ten slots from the object's definition, that is, what was stored, while
    // Priorities() shows what the page holds.
    std::vector<int> Listed() const
    {
        const sObjDef* v = objects.FindById(1);
        return std::vector<int>(v->tidePriority, v->tidePriority + 10);
    }
};

TEST(ObjectTidePage, AddsTheOnlyChoiceAtOnceAndInsertsBeforeTheSelection)
{
    TideFixture f;
    const uint32_t gauge = f.Strategy(kTideStrategyGauge, "North", {1});
    ASSERT_NE(f.Open(), nullptr);
    EXPECT_EQ(CellText(f.page->PriorityGrid(), 1, 1), "North");
    // One observation candidate and no fixed node: only a gauge strategy.
    f.page->SelectPriorityRow(1);
    f.page->OnAdd();
    EXPECT_TRUE(f.page->AddMenu().empty());
    ASSERT_EQ(f.page->Priorities().GetCount(), 2);
    // The list counts from 0 and the grid from 1, so inserting before selected grid row 1 puts the
    // new strategy at index 0.
    const int added = f.page->Priorities().GetId(0);
    EXPECT_NE(added, int(gauge));
    EXPECT_EQ(f.Listed()[0], added);
    EXPECT_EQ(f.Listed()[1], int(gauge));
    EXPECT_EQ(f.page->Strategy().GetId(), added);
    EXPECT_EQ(f.owner.modified, 1);
    // With "Sync Tide Settings" the list goes to every object.
    EXPECT_EQ(f.objects.FindById(2)->tidePriority[0], added);
    // Move the new one down, then remove it: the strategy stays defined.
    f.page->OnMove(+1);
    EXPECT_EQ(f.Listed()[1], added);
    // The moved strategy stays selected, so the removal takes that one. The slots go from {added,
    // gauge} through {gauge, added} to {gauge, 0}.
    f.page->OnRemove();
    EXPECT_EQ(f.Listed()[0], int(gauge));
    EXPECT_EQ(f.Listed()[1], 0);
    EXPECT_NE(f.tides.find_strategy_by_id(uint32_t(added)), nullptr);
}

TEST(ObjectTidePage, ButtonsFollowTheListAndTheStrategyType)
{
    TideFixture f;
    // Creates source 2, which the closest-gauge strategy below refers to.
    f.Observation(1000012);
    f.Strategy(kTideStrategyClosest, "Closest", {1, 2});
    f.Strategy(kTideStrategyDisabled, "Off");
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    EXPECT_FALSE(f.page->RemoveButton().isEnabled()); // the only closest-gauge strategy
    EXPECT_FALSE(f.page->UpButton().isEnabled());
    EXPECT_TRUE(f.page->DownButton().isEnabled());
    // The suffix belongs to the display: the strategy itself is named just "Off".
    EXPECT_EQ(CellText(f.page->PriorityGrid(), 2, 1), "Off (Strategies below are Disabled)");
    f.page->SelectPriorityRow(2);
    EXPECT_FALSE(f.page->RemoveButton().isEnabled()); // not an addable type
    // A menu entry before the menu was built does nothing.
    f.page->OnAddMenuCommand(0);
    EXPECT_EQ(f.page->Priorities().GetCount(), 2);

    // Two strategies are listed already, so eight more fill all ten slots.
    for (int i = 0; i < 8; ++i)
        f.Strategy(kTideStrategyGauge, "G", {1});
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    EXPECT_FALSE(f.page->AddButton().isEnabled());
    EXPECT_EQ(f.page->AddButton().GetTooltipText(), "Maximum number of strategies reached.");
    // Called directly, past the disabled button: OnAdd has to refuse by itself, and the count
    // stays at 10.
    f.page->OnAdd();
    EXPECT_EQ(f.page->Priorities().GetCount(), 10);
}

TEST(ObjectTidePage, StrategyRowsRejectShortAges)
{
    TideFixture f;
    f.Strategy(kTideStrategyGauge, "North", {1});
    f.computations.GetAt(1)->Record().triggerSystem = 0;
    ASSERT_NE(f.Open(), nullptr);
    QGridCtrl& g = f.page->StrategyGrid();
    const int age = f.page->StrategyRowOf(kTideRowMaxAge);
    // Row 0 of this grid holds the strategy's name, so an age row must lie below it.
    ASSERT_GT(age, 0);
    // Column 0 switches the limit on and column 1 holds its value; nothing is stored until
    // OnStrategyEndEdit takes the grid.
    Tick(g, age, 0, true);
    g.SetItemText(age, 1, "3");
    f.page->OnStrategyEndEdit();
    ASSERT_EQ(f.boxes->texts.size(), 1u);
    EXPECT_EQ(f.boxes->texts[0], "Maximum age cannot be lower then 5 seconds");
    // The refused 3 seconds must not reach the observation's entry, which still has its initial 0.
    EXPECT_EQ(f.computations.GetAt(1)->FindEntry(1000011)->maxAge, 0.0f);
    Tick(f.page->StrategyGrid(), age, 0, true);
    f.page->StrategyGrid().SetItemText(age, 1, "30");
    f.page->OnStrategyEndEdit();
    // A strategy's age is stored in the computation's entry of its source's observation, here
    // Gauge North.
    EXPECT_EQ(f.computations.GetAt(0)->FindEntry(1000011)->maxAge, 30.0f);
    EXPECT_EQ(CellText(f.page->StrategyGrid(), age, 1), "30.00 [s]");
    // "Not Used" keeps the age and stores the check state only.
    Tick(f.page->StrategyGrid(), age, 0, true);
    f.page->StrategyGrid().SetItemText(age, 1, "Not Used");
    f.page->OnStrategyEndEdit();
    EXPECT_EQ(f.computations.GetAt(0)->FindEntry(1000011)->maxAge, 30.0f);
    // Still the one box from the 3 seconds: "Not Used" must not be read as an age of 0, which
    // would be below 5 and bring up a second one.
    EXPECT_EQ(f.boxes->texts.size(), 1u);
}

TEST(ObjectTidePage, UntickingASharedSourceAsksOnce)
{
    TideFixture f;
    f.Observation(1000012);
    f.Strategy(kTideStrategyClosest, "Closest", {1, 2});
    // Shares source 1 with the strategy above, which is what makes the page ask when that source
    // is unticked there.
    const uint32_t gauge = f.Strategy(kTideStrategyGauge, "North", {1});
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    // "Don't ask me again" with No: nothing is unticked elsewhere, now or later.
    f.boxes->answer = IDNO | MBX_DONTASKAGAIN;
    Tick(f.page->SourcesGrid(), 1, 0, false);
    // The argument is the grid row, counted from 1 below the header: row 1 is Gauge North.
    f.page->OnSourcesEndEdit(1);
    ASSERT_EQ(f.boxes->texts.size(), 1u);
    EXPECT_EQ(f.boxes->texts[0], "Do you want to disable 'Gauge North' for all other strategies?");
    EXPECT_EQ(f.boxes->captions[0], QCoreApplication::applicationName().toStdString()) << "the application's title";
    auto* g = static_cast<CTideStrategyWithSources*>(f.tides.find_strategy_by_id(gauge));
    EXPECT_EQ(g->get_source_count(), 1u);
    // Ticking and unticking again repeats the situation that raised the question. The remembered
    // No must settle it, so the number of boxes stays 1 and the other strategy keeps its source.
    Tick(f.page->SourcesGrid(), 1, 0, true);
    f.page->OnSourcesEndEdit(1);
    Tick(f.page->SourcesGrid(), 1, 0, false);
    f.page->OnSourcesEndEdit(1);
    EXPECT_EQ(f.boxes->texts.size(), 1u);
    EXPECT_EQ(g->get_source_count(), 1u);

    // From here the boxes of this second fixture answer, although f still exists, so f.boxes
    // records nothing more.
    TideFixture yes;
    yes.Observation(1000012);
    yes.Strategy(kTideStrategyClosest, "Closest", {1, 2});
    const uint32_t other = yes.Strategy(kTideStrategyGauge, "North", {1});
    ASSERT_NE(yes.Open(), nullptr);
    yes.page->SelectPriorityRow(1);
    yes.boxes->answer = IDYES;
    Tick(yes.page->SourcesGrid(), 1, 0, false);
    yes.page->OnSourcesEndEdit(1);
    // The count falls from 1 to 0. This also shows that the No remembered on the first page
    // doesn't carry over to this one.
    EXPECT_EQ(static_cast<CTideStrategyWithSources*>(yes.tides.find_strategy_by_id(other))->get_source_count(), 0u);
}

TEST(ObjectTidePage, ClippingAndFilterDialogsWriteTheSharedSource)
{
    TideFixture f;
    f.Observation(1000012);
    f.Strategy(kTideStrategyGauge, "Both", {1, 2});
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    // Sources() counts data rows without the header, so its row 0 is row 1 of the grid.
    ASSERT_EQ(f.page->Sources().GetRowCount(), 2);
    // Clipping -1 .. 2 on the first gauge, applied to every enabled source.
    f.page->SetDialogRunner([](QDialog& d) {
        // The runner takes the place of the modal loop: it gets the dialog as the page filled it,
        // changes its members and returns the result. The cast to a reference throws std::bad_cast
        // if the page opened a different dialog.
        auto& clipping = dynamic_cast<DiaTideSourceClipping&>(d);
        EXPECT_EQ(clipping.m_dMinimum, -10.0);
        clipping.m_bEnabled = 1;
        clipping.m_dMinimum = -1.0;
        clipping.m_dMaximum = 2.0;
        clipping.m_bApplyToEnabled = 1;
        return int(QDialog::Accepted);
    });
    // Row 1, column 2 is the clipping button of the first gauge; column 3 opens the filter. Both
    // sources are ticked, so applying to the enabled ones must reach source 2 as well.
    f.page->OnSourcesButton(1, 2);
    for (uint32_t id : {1u, 2u})
    {
        const auto* s = static_cast<const CTideSourceObservation*>(f.tides.find_source_by_id(id));
        EXPECT_TRUE(s->get_clipping().get_enabled()) << id;
        EXPECT_EQ(s->get_clipping().get_minimum(), -1.0) << id;
        EXPECT_EQ(s->get_clipping().get_maximum(), 2.0) << id;
    }
    EXPECT_TRUE(CellText(f.page->SourcesGrid(), 2, 2).startsWith("-1.00 | 2.00 ["));
    // A gate filter on the second only.
    f.page->SetDialogRunner([](QDialog& d) {
        auto& filter = dynamic_cast<DiaTideSourceFiltering&>(d);
        EXPECT_EQ(filter.m_nFilterType, -1); // off so far
        filter.m_nFilterType = 2;
        filter.m_dGateWidth = 0.5;
        return int(QDialog::Accepted);
    });
    // Nothing is applied to the other sources this time, so source 1 must keep its filter off.
    f.page->OnSourcesButton(2, 3);
    const auto* second = static_cast<const CTideSourceObservation*>(f.tides.find_source_by_id(2));
    EXPECT_TRUE(second->get_filtering().get_enabled());
    EXPECT_EQ(second->get_filtering().get_gate_width(), 0.5);
    EXPECT_FALSE(
        static_cast<const CTideSourceObservation*>(f.tides.find_source_by_id(1))->get_filtering().get_enabled());
    // Cancel changes nothing.
    f.page->SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    f.page->OnSourcesButton(1, 3);
    EXPECT_FALSE(
        static_cast<const CTideSourceObservation*>(f.tides.find_source_by_id(1))->get_filtering().get_enabled());
}

// A grid that gets the focus has the other one rebuilt from the strategy:
// text typed but not yet taken in the one left is shown as stored again.
TEST(ObjectTidePage, TheFocusedGridRefreshesTheOther)
{
    TideFixture f;
    f.Observation(1000012);
    const uint32_t both = f.Strategy(kTideStrategyGauge, "Both", {1, 2});
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    const QString name = CellText(f.page->StrategyGrid(), 0, 1);
    ASSERT_EQ(name, "Both");
    // Without OnStrategyEndEdit the text is in the cell only; the strategy is still named "Both".
    f.page->StrategyGrid().SetItemText(0, 1, "typed, not taken");
    QFocusEvent in(QEvent::FocusIn);
    // sendEvent delivers the event before it returns, so the rebuilt grid can be checked on the
    // next line without a window having to become active.
    QApplication::sendEvent(&f.page->SourcesGrid(), &in);
    EXPECT_EQ(CellText(f.page->StrategyGrid(), 0, 1), name);

    // Fetches the cell on each call, since a rebuilt grid may hold new cells. A cell that isn't a
    // check box counts as not ticked.
    const auto ticked = [&](int row) {
        auto* c = dynamic_cast<CGridCellCheck*>(f.page->SourcesGrid().GetCell(row, 0));
        return c && c->GetCheck();
    };
    ASSERT_TRUE(ticked(2));
    Tick(f.page->SourcesGrid(), 2, 0, false);
    QApplication::sendEvent(&f.page->StrategyGrid(), &in);
    EXPECT_TRUE(ticked(2));
    // Both sources are still there, so the tick came back from the stored strategy and the
    // unticking was never taken.
    EXPECT_EQ(static_cast<CTideStrategyWithSources*>(f.tides.find_strategy_by_id(both))->get_source_count(), 2u);
}

// A file strategy's file is chosen in the tide folder when the frame's
// "TideDataDefaultTideFolder" is on, else in the project folder; once a file
// was chosen, in that file's folder.
TEST(ObjectTidePage, TideFilesStartInTheFolderTheSettingNames)
{
    // Records the presets of each file dialog and answers with the same file every time, so the
    // second request shows what the first choice changed.
    struct Dialogs : IFileDialogService
    {
        std::vector<sFileDialogPresets> seen;
        int RunFileDialog(CRUXFileDialog& dialog) override
        {
            seen.push_back(dialog.GetPresets());
            dialog.SetResult({CString("/data/tides/harbour.txt")});
            return IDOK;
        }
        bool BrowseForFolder(CString&, const CString&, QWidget*, bool) override { return false; }
    };
    // Each pair is the folder setting and the file type expected in the presets of the first
    // dialog.
    for (const auto& [setting, kind] : {std::pair{1, 16u}, std::pair{0, 2048u}})
    {
        auto dialogs = std::make_shared<Dialogs>();
        SetFileDialogService(dialogs);
        TideFixture f;
        // The file strategy gets one row per fixed node, and this is the only one, so row 1 is the
        // quay.
        f.Node(20001, "Quay", 2, 0);
        f.Strategy(kTideStrategyFile, "From file");
        // Set before Open, which hands the context to the page.
        f.context.settings.tideDefaultFolder = setting;
        ASSERT_NE(f.Open(), nullptr);
        f.page->SelectPriorityRow(1);
        ASSERT_EQ(f.page->Sources().GetRowCount(), 1) << "the fixed node";
        // The column is found by its kind. The check below rejects both a missing one (-1) and
        // column 0, which holds the tick boxes.
        int column = -1;
        for (int c = 0; c < f.page->Sources().GetColumnCount(); ++c)
            if (f.page->Sources().GetColumnKind(c) == kTideColSystemOrFile)
                column = c;
        ASSERT_GE(column, 1);
        f.page->OnSourcesButton(1, column);
        // The second press comes after a file was chosen: its presets have file type 0 and name
        // that file's folder, with the closing slash, instead.
        f.page->OnSourcesButton(1, column);
        ASSERT_EQ(dialogs->seen.size(), 2u) << setting;
        EXPECT_EQ(dialogs->seen[0].fileType, kind) << setting;
        EXPECT_EQ(dialogs->seen[1].fileType, 0u) << setting;
        EXPECT_EQ(dialogs->seen[1].initialFolder, CString("/data/tides/")) << setting;
        EXPECT_EQ(f.page->Sources().Row(0).filePath, CString("/data/tides/harbour.txt"));
        // The strategy was created without sources; choosing a file must also select the node's
        // row.
        EXPECT_TRUE(f.page->Sources().Row(0).selected);
        SetFileDialogService(nullptr);
    }
}

TEST(ObjectTidePage, AnInvalidPageKeepsTheSheetOnItsTab)
{
    TideFixture f;
    f.Node(20001, "Harbour", 2, 0);
    const std::string file = (std::filesystem::temp_directory_path() / "e08_tide_many.tid").string();
    {
        std::ofstream out(file);
        // 4501 entries are enough for the check to call the file too long. The block around the
        // stream closes it, so all lines are on disk before the page validates.
        for (int i = 0; i < 4501; ++i)
            out << "2026-12-19 12:00:00 1.25\n";
    }
    // Clears results kept from earlier checks, so the verdict comes from the file just written.
    ClearTideFileCheckCache();
    auto source = std::make_unique<CTideSourceFile>();
    source->set_node_id(20001);
    source->set_file_path(file);
    // The fixture already added a gauge source, so this id isn't 1; the returned value is used for
    // the strategy.
    const uint32_t sourceId = f.tides.get_sources().add(std::move(source));
    f.Strategy(kTideStrategyFile, "Harbour file", {sourceId});
    ASSERT_NE(f.Open(), nullptr);
    f.page->SelectPriorityRow(1);
    EXPECT_FALSE(f.page->Validate());
    // Validate does more than return false: it also switches the owner's navigation off and writes
    // the warning, which names the file without its folder.
    EXPECT_FALSE(f.owner.navigation);
    EXPECT_TRUE(f.page->WarningLabel().text().startsWith("Tide file 'e08_tide_many.tid' contains too many entries."));
    EXPECT_FALSE(f.page->OnKillActive());

    auto* sheet = dynamic_cast<QTabWidget*>(f.host->GetContent());
    ASSERT_NE(sheet, nullptr);
    const int tide = sheet->indexOf(f.page);
    sheet->setCurrentIndex(tide);
    f.page->Validate();
    // The tab change is tried and must be undone, because the page refuses to be left as long as
    // it is invalid.
    sheet->setCurrentIndex(0);
    EXPECT_EQ(sheet->currentIndex(), tide);

    // A short file passes without being read, and the page may be left.
    std::ofstream(file, std::ios::trunc) << "2026-12-19 12:00:00 1.25\n";
    // The temporary stream above closes at the end of its statement, so the single line is on disk
    // by now. The cache isn't cleared this time: the changed file must get a new verdict under the
    // same path.
    EXPECT_TRUE(f.page->Validate());
    EXPECT_TRUE(f.owner.navigation);
    sheet->setCurrentIndex(0);
    EXPECT_EQ(sheet->currentIndex(), 0);
    std::filesystem::remove(file);
}

} // namespace
} // namespace Rux::ComputationSetup

namespace Rux::ComputationSetup
{
namespace
{
// Systems whose page is an object page of the object that carries them.
TEST(ObjectPagesOfSystems, ASystemShowsThePageOfItsCarrier)
{
    struct Case
    {
        int systemType;
        // Decides together with the system type: type 31 gets the tide page with observation 51
        // and no page with 50.
        int observationType;
        int pageKind;
    } cases[] = {
        {46, 32, kPageObjectTide},    // computed height
        {31, 51, kPageObjectTide},    // underwater sensor with a depth
        {3, 46, kPageObjectAttitude}, // motion sensor
        {5, 10, kPageObjectAttitude}, // gyro
        {31, 50, kPageNone},          // underwater sensor without depth or altitude
    };
    for (const Case& c : cases)
    {
        TideFixture f;
        sSysDef* system = f.System(20, "Sensor", c.systemType);
        f.Obs(1000050, "Reading", c.observationType, 20, 40001, 0);
        // The lists are taken after the system and its observation were added, and the context is
        // set before the page is requested.
        f.context.lists = f.All();
        f.context.viewFilter = 752;
        f.host->SetContext(f.context);
        const int shown = f.host->ShowSystemPage(system, 1);
        const auto* page = dynamic_cast<const IComputationPage*>(f.host->GetContent());
        // Both conditions count: if nothing was shown, or the content isn't a computation page,
        // the result is kPageNone, so the last case is compared in the same way as the others.
        EXPECT_EQ(shown == 1 && page ? page->PageKind() : kPageNone, c.pageKind) << c.systemType;
    }
}
} // namespace
} // namespace Rux::ComputationSetup
