#pragma once
// Chains of stand-ins and worker runs on the fakes of the document's parts:
// the survey comes in every plan the fake template makes.
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/worker_fixture.h"
#include "Core/worker/tests/worker_run_fixture.h"
#include "libraries/database/AdjustDef.h"

template <> struct worker_fixture::ChainDocument<worker_fakes::FakeDocument>
{
    static void Prepare(worker_fakes::FakeDocument& doc, int runMode)
    {
        doc.runState.runMode = runMode;
        doc.setup.online = runMode == Rux::App::RunModeOnline;
        doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) { FillSurvey(plan); };
    }
    static const Rux::Worker::sWorkerDocument& View(worker_fakes::FakeDocument& doc) { return doc.View(); }
};

template <> struct worker_run_fixture::RunDocument<worker_fakes::FakeDocument>
{
    static void Prepare(worker_fakes::FakeDocument& doc, int runMode)
    {
        worker_fixture::ChainDocument<worker_fakes::FakeDocument>::Prepare(doc, runMode);
        // Computation 9, active (status 0), as the document counts it.
        doc.setup.fillPlan = [](Rux::Worker::sRunPlan& plan) {
            worker_fixture::FillSurvey(plan);
            auto* computation = new CAdjustDef(9, CString("Trigger test"));
            computation->Record().status = 0;
            computation->Record().triggerSystem = 1;
            computation->Record().maxTriggerRate = 0;
            computation->AddEntry(plan.observations.GetAt(0), nullptr);
            plan.computations.AddTail(computation);
            plan.computationActive.push_back(true);
            plan.activeComputations = 1;
        };
        doc.setup.activeComputations = 1;
        doc.runState.timeouts.exit = 1500;
        // A dozen sanitized stand-ins start at once: on a loaded machine one
        // may take longer than the program's 8 s for its first answer, which
        // the worker takes as a crash. The wait ends at the answer; no run
        // here tests the missed first answer.
        doc.runState.timeouts.init = 60000;
    }
    static const Rux::Worker::sWorkerDocument& View(worker_fakes::FakeDocument& doc) { return doc.View(); }
};

namespace worker_fixture
{
using FakeChain = ChainOf<worker_fakes::FakeDocument>;
} // namespace worker_fixture

namespace worker_run_fixture
{
using FakeRun = WorkerRunOf<worker_fakes::FakeDocument>;
} // namespace worker_run_fixture
