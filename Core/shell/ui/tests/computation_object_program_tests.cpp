// The object pages of the computation setup in the running program: the
// Controller started online on the demonstration project with the stand-in
// modules. A filter model chosen on the vessel's filter page and OK are
// saved with the survey; the position filter's stand-in writes its filter
// block (block 10) to the transcript. The block carries the definitions of
// computations that are not active, and all of them before the first
// computation blocks were written: so the next start hands the module the
// vessel's filter with the chosen model. The tide settings it reads are the
// document's.
#include "Core/app/tests/doc_access.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/setup/computation/ui/PageObjectFilter.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/tests/controller_in_process.h"
#include "Core/shell/ui/tests/setup_dialog_steps.h"
#include "Core/worker/DocumentMutex.h"
#include "libraries/database/FilterDefs.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/ui/QGridCtrl.h"

#include <QPushButton>

#include <gtest/gtest.h>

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
    Rux::App::CDocumentLock lock(doc.Mutex(), false);
    EXPECT_TRUE(lock.Owns());
    std::string text;
    for (const auto& s : doc.Tides().get_strategies())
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
    const sFiltDef* f = doc.PositionFilters().Find(computation, object);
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
            return c.Doc().IsStarted() && !LastFilterModuleField(c.transcript, "filters").empty();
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
