#pragma once
// A small survey and a module chain of stand-ins: every role of the
// configuration and every driver of the test catalogue is the stand-in module
// program, told its role and a transcript file that all of them share.
#include "Core/app/ControllerDoc.h"
#include "Core/app/tests/doc_access.h"
#include "Core/worker/Worker.h"
#include "Core/worker/tests/worker_fixture.h"
#include "libraries/core/QLog.h"
#include "libraries/database/SysDefList.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include <signal.h>
#include <stdlib.h>

namespace chain_fixture
{
using worker_fixture::AddObservation;
using worker_fixture::AddSystem;
using worker_fixture::CommandOutput;
using worker_fixture::StandInCatalogue;
using worker_fixture::StandInFolder;
using worker_fixture::StandInName;

// The survey: a GNSS receiver, a gyro with a height-aiding observation, a
// time-sync receiver and an internal computed-height system; one vessel
// with two nodes; a header list of three entries of 10, 20 and 30 bytes.
inline void FillSurvey(Rux::App::CControllerDoc& doc, int runMode)
{
    doc.SetRunMode(runMode);
    worker_fixture::FillSurveyLists(DocAccess::systems(doc), DocAccess::observations(doc), DocAccess::objects(doc),
                                    DocAccess::nodes(doc), DocAccess::header(doc));
}

using worker_fixture::LogCapture;

using worker_fixture::ProcessAlive;
using worker_fixture::ReadTranscript;
using worker_fixture::RolesReceiving;
using worker_fixture::sTranscriptLine;
} // namespace chain_fixture

// The document the application's chains run on: the survey above, and the
// document's own view for the worker.
template <> struct worker_fixture::ChainDocument<Rux::App::CControllerDoc>
{
    static void Prepare(Rux::App::CControllerDoc& doc, int runMode)
    {
        chain_fixture::FillSurvey(doc, runMode);
        // A dozen sanitized stand-ins start at once: on a loaded machine one
        // may take longer than the program's 8 s for its first answer, and
        // the worker ends it. The wait ends at the answer; no chain here
        // tests the missed first answer.
        DocAccess::timeouts(doc).init = 60000;
    }
    static const Rux::Worker::sWorkerDocument& View(Rux::App::CControllerDoc& doc) { return doc.Exchange().View(); }
};

namespace chain_fixture
{
// A document, a catalogue and a worker over stand-ins, with a fresh transcript.
using Chain = worker_fixture::ChainOf<Rux::App::CControllerDoc>;
} // namespace chain_fixture
