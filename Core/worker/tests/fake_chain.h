#pragma once
// A chain of stand-ins run by the worker on the fakes of the document's
// parts: the survey comes in every plan the fake template makes.
#include "Core/worker/tests/fake_document.h"
#include "Core/worker/tests/worker_fixture.h"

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

namespace worker_fixture
{
using FakeChain = ChainOf<worker_fakes::FakeDocument>;
} // namespace worker_fixture
