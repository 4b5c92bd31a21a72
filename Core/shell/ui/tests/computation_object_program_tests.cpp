// The object pages of the computation setup in the running program: the
// Controller started online on the demonstration project with the stand-in
// modules. A filter model chosen on the vessel's filter page and OK are
// saved with the survey; the position filter's stand-in writes its filter
// block (block 10) to the transcript. The block carries the definitions of
// computations that are not active, and all of them before the first
// computation blocks were written: so the next start hands the module the
// vessel's filter with the chosen model. The tide settings it reads are the
// document's: in a survey with a tide gauge, a gauge strategy added on the
// vessel's tide page and OK reach the document, the saved survey and, at the
// next start, the tide settings buffer.
#include "Core/app/tests/doc_access.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/setup/computation/ui/PageObjectTide.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ui/QGridCtrl.h"
#include "platform/kits/grid/GridCell.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>

namespace
{
const auto* g_objectProgramHome = ::testing::AddGlobalTestEnvironment(new shell_test::PrivateHome);
using controller_in_process::ReadText;
using controller_in_process::RunUntil;
using namespace Rux::ComputationSetup;

struct ObjectPagesRun : controller_in_process::RunningController
{
    explicit ObjectPagesRun(bool restart = false) : RunningController("computation-objects", restart) {}
    Rux::Shell::CComputationSetupHost& Host() { return *frame->ComputationSetup(); }
};

// A field of the position filter module's last settings read ("" when none).
std::string LastFilterModuleField(const std::string& transcript, const std::string& key)
{
    std::istringstream in(ReadText(transcript));
    std::string line, last;
    const std::string field = " " + key + "=";
    while (std::getline(in, line))
    {
        if (line.find("role=PositionFilter") == std::string::npos)
            continue;
        const size_t at = line.find(field);
        if (at != std::string::npos)
            last = line.substr(at + field.size(), line.find(' ', at + field.size()) - at - field.size());
    }
    return last;
}

// The document's tide strategies as the stand-in writes them.
std::string TideText(Rux::App::CControllerDoc& doc)
{
    // The worker may hold the document longer than one wait on a loaded
    // machine: the test waits again until it has it.
    std::optional<Rux::App::CDocumentLock> lock;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);;)
    {
        lock.reset();
        lock.emplace(doc.Mutex(), false);
        if (lock->Owns() || std::chrono::steady_clock::now() > end)
            break;
    }
    EXPECT_TRUE(lock->Owns());
    std::string text;
    for (const auto& s : doc.ComputationLists().Tides().get_strategies())
    {
        std::string name = s->get_name();
        std::replace(name.begin(), name.end(), ' ', '_');
        text +=
            (text.empty() ? "" : "|") + std::to_string(s->get_id()) + ":" + std::to_string(s->get_type()) + ":" + name;
    }
    return text.empty() ? "-" : text;
}

int DocumentFilterModel(Rux::App::CControllerDoc& doc, int computation, int object)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    const sFiltDef* f = doc.ComputationLists().PositionFilters().Find(computation, object);
    return f ? f->dynamicModel : -1;
}

} // namespace

TEST(ComputationObjectProgram, AFilterModelReachesTheFilterModuleAfterARestart)
{
    std::string expected;
    {
        ObjectPagesRun c;
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] {
            return c.Doc().RunState().IsStarted() && !LastFilterModuleField(c.transcript, "filters").empty();
        })) << ReadText(c.transcript);
        // The module reads the document's tide settings.
        EXPECT_EQ(LastFilterModuleField(c.transcript, "tides"), TideText(c.Doc()));
        // Auto-save on: OK saves the survey at once.
        ASSERT_TRUE(c.frame->RunCommand(32851));
        const int modelBefore = DocumentFilterModel(c.Doc(), 1, 1);
        ASSERT_GE(modelBefore, 0) << "the vessel's filter in the demonstration computation";
        const int model = modelBefore == 2 ? 3 : 2;

        bool reached = false;
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            CAdjustmentProperty* host = d.Property();
            host->SetViewFilter(752);
            host->ShowObjectPages(d.Copies().objects.FindById(1), 1);
            auto* filter = setup_steps::ShowTab<CPageObjectFilter>(host->GetContent());
            if (!filter)
            {
                d.OnCancel();
                return d.result();
            }
            reached = true;
            filter->OnSetActive();
            filter->GridAt(CPageObjectFilter::kGeneral).SelectComboItemData(1, 1, uint32_t(model));
            filter->OnEndEdit(CPageObjectFilter::kGeneral, 1, 1);
            d.OkButton()->click();
            return d.result();
        };
        QTest::keyClick(c.frame.get(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_TRUE(reached) << "Ctrl+C opens the vessel's object sheet";
        EXPECT_EQ(DocumentFilterModel(c.Doc(), 1, 1), model);
        expected = "1:1:" + std::to_string(model);
        // The active computation's filter travels with its computation, not
        // in block 10, while the chain runs.
        EXPECT_TRUE(RunUntil([&] { return c.frame->ToolBars().m_computationCombo.isEnabled(); }));
    }
    ObjectPagesRun again(true);
    ASSERT_TRUE(again.started);
    EXPECT_TRUE(RunUntil([&] {
        return LastFilterModuleField(again.transcript, "filters").find(expected) != std::string::npos;
    })) << "block 10 after the restart: "
        << LastFilterModuleField(again.transcript, "filters") << "\n"
        << ReadText(again.transcript);
    EXPECT_EQ(DocumentFilterModel(again.Doc(), 1, 1), std::stoi(expected.substr(4)));
    EXPECT_EQ(LastFilterModuleField(again.transcript, "tides"), TideText(again.Doc()));
}

namespace
{
// The demonstration with a tide gauge, system 3, whose gauge observation is
// a tide source.
struct TidePageRun : controller_in_process::RunningController
{
    TidePageRun() : RunningController("computation-tide", std::vector<std::string>{"--tide-gauge", "3"}) {}
    explicit TidePageRun(bool restart) : RunningController("computation-tide", restart) {}
    Rux::Shell::CComputationSetupHost& Host() { return *frame->ComputationSetup(); }
};

// The vessel's tide priorities under the document lock.
std::vector<int> VesselTidePriority(Rux::App::CControllerDoc& doc)
{
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    EXPECT_TRUE(lock.Owns()) << "held by " << doc.Mutex().Holder();
    const sObjDef* vessel = doc.Template().objects.FindById(1);
    if (!vessel)
        return {};
    std::vector<int> ids;
    for (int id : vessel->tidePriority)
        if (id != 0)
            ids.push_back(id);
    return ids;
}
} // namespace

TEST(ComputationObjectProgram, AGaugeStrategyAddedOnTheTidePageReachesTheRunAndAStart)
{
    int added = 0;
    std::string tides;
    {
        TidePageRun c;
        ASSERT_TRUE(c.started);
        ASSERT_TRUE(RunUntil([&] {
            return c.Doc().RunState().IsStarted() && !LastFilterModuleField(c.transcript, "filters").empty();
        })) << ReadText(c.transcript);
        const std::vector<int> before = VesselTidePriority(c.Doc());
        // Auto-save on: OK saves the survey at once.
        ASSERT_TRUE(c.frame->RunCommand(32851));

        std::vector<std::string> offered;
        c.Host().m_runModal = [&](CDiaAdjustmentSetup& d) {
            CAdjustmentProperty* host = d.Property();
            host->SetViewFilter(752);
            host->ShowObjectPages(d.Copies().objects.FindById(1), 1);
            auto* tide = setup_steps::ShowTab<CPageObjectTide>(host->GetContent());
            QPushButton* add = nullptr;
            if (tide)
                for (QPushButton* b : tide->findChildren<QPushButton*>())
                    if (b->text() == "&Add")
                        add = b;
            if (!tide || !add)
            {
                d.OnCancel();
                return d.result();
            }
            // The operator takes the new gauge strategy from the Add menu.
            tide->SetMenuChooser([&](const std::vector<sTideAddMenuEntry>& entries, int) {
                int chosen = -1;
                for (size_t k = 0; k < entries.size(); ++k)
                {
                    offered.push_back(entries[k].text.GetString());
                    if (entries[k].isNew && entries[k].value == Rux::Tides::kTideStrategyGauge)
                        chosen = int(k);
                }
                return chosen;
            });
            tide->SelectPriorityRow(1);
            EXPECT_TRUE(add->isEnabled()) << "the gauge is a source a strategy can read";
            add->click();
            if (tide->Strategy().GetType() == Rux::Tides::kTideStrategyGauge)
                added = tide->Strategy().GetId();
            // It reads the harbour gauge, the first source row.
            for (int r = 1; r < tide->SourcesGrid().GetRowCount(); ++r)
                if (auto* check = dynamic_cast<CGridCellCheck*>(tide->SourcesGrid().GetCell(r, 0)))
                    check->SetCheck(r == 1);
            tide->OnSourcesEndEdit(1);
            EXPECT_TRUE(tide->Validate());
            d.OkButton()->click();
            return d.result();
        };
        QTest::keyClick(c.frame.get(), Qt::Key_C, Qt::ControlModifier);
        ASSERT_NE(added, 0) << "menu offered: " << ::testing::PrintToString(offered);

        // The document's tides, which the run plan hands the modules, hold
        // the strategy with its one source, first in the vessel's list.
        {
            Rux::App::CDocumentLock lock(c.Doc().Mutex(), false);
            ASSERT_TRUE(lock.Owns());
            const auto* gauge = dynamic_cast<const Rux::Tides::CTideStrategyGauge*>(
                c.Doc().ComputationLists().Tides().find_strategy_by_id(uint32_t(added)));
            ASSERT_NE(gauge, nullptr);
            EXPECT_EQ(gauge->get_source_count(), 1u);
        }
        std::vector<int> expected = before;
        expected.insert(expected.begin(), added);
        EXPECT_EQ(VesselTidePriority(c.Doc()), expected);
        tides = TideText(c.Doc());
        EXPECT_NE(tides.find(std::to_string(added) + ":" + std::to_string(Rux::Tides::kTideStrategyGauge) + ":"),
                  std::string::npos)
            << tides;
    }
    // The next start opens the saved survey: the strategy is the vessel's
    // first, and the tide settings buffer the modules read carries it.
    TidePageRun again(true);
    ASSERT_TRUE(again.started);
    // The chain's start holds the document while each module comes up.
    ASSERT_TRUE(RunUntil([&] { return again.Doc().RunState().IsStarted(); }));
    ASSERT_FALSE(VesselTidePriority(again.Doc()).empty());
    EXPECT_EQ(VesselTidePriority(again.Doc()).front(), added);
    EXPECT_EQ(TideText(again.Doc()), tides);
    EXPECT_TRUE(RunUntil([&] { return LastFilterModuleField(again.transcript, "tides") == tides; }))
        << "the buffer after the restart: " << LastFilterModuleField(again.transcript, "tides") << "\n"
        << ReadText(again.transcript);
}
