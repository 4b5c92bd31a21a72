/*
 * Fills a controller document with the small chain survey, one trigger computation and a short
 * exit timeout, and hands out the document's worker view, so that the generic worker run can be
 * instantiated for it as WorkerRun.
 */
#pragma once
// The worker run on the document, as the application runs it.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/tests/worker_run_fixture.h"
#include "libraries/database/AdjustDef.h"

template <> struct worker_run_fixture::RunDocument<Rux::App::CControllerDoc>
{
    static void Prepare(Rux::App::CControllerDoc& doc, int runMode)
    {
        chain_fixture::FillSurvey(doc, runMode);
        auto* computation = new CAdjustDef(9, CString("Trigger test"));
        computation->Record().status = 0;
        computation->Record().triggerSystem = 1;
        computation->Record().maxTriggerRate = 0;
        // GetAt(0) needs the observations that FillSurvey puts into the document, so the survey
        // has to be filled first.
        computation->AddEntry(DocAccess::observations(doc).GetAt(0), nullptr);
        DocAccess::computations(doc).AddTail(computation);
        DocAccess::timeouts(doc).exit = 1500;
    }
    static const Rux::Worker::sWorkerDocument& View(Rux::App::CControllerDoc& doc) { return doc.Exchange().View(); }
};

namespace worker_run_fixture
{
using WorkerRun = WorkerRunOf<Rux::App::CControllerDoc>;
} // namespace worker_run_fixture
