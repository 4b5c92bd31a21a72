#pragma once
// A recording control on a fake host: the run state, the storage path and the
// project folders are plain fields a test sets, and the requests to the
// worker and the view updates are written down. The template lists, the
// session, the mutex and the storage checks are the fixture's own, so a test
// of the part's own logic builds no document.
#include "Core/app/DatabaseFolders.h"
#include "Core/app/SessionRecording.h"
#include "Core/session/Session.h"
#include "Core/worker/WorkerDocument.h"
#include "Core/app/tests/fake_document_port.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/SysDefList.h"

#include <memory>
#include <string>
#include <vector>

namespace Rux::App::Testing
{
class FakeRecordingHost : public ISessionRecordingHost, public CFakeDocumentPort
{
public:
    sRecordingRunState run;
    int multibeamVariant = 0;
    int steeredNode = 0;
    std::string storagePath;
    std::string databasePath;
    FakeRecordingHost() { folders = std::make_shared<CDatabaseFolders>("."); }
    // What the part asked for, in order.
    std::vector<int> viewHints;
    std::vector<int> qualityEntries;

    sRecordingRunState RunState() const override { return run; }
    int MultibeamVariant() const override { return multibeamVariant; }
    int SteeredNode() const override { return steeredNode; }
    std::string StoragePath() const override { return storagePath; }
    void SetStoragePath(std::string path) override { storagePath = std::move(path); }
    std::string DatabasePath() const override { return databasePath; }
    void UpdateAllViews(int hint) override { viewHints.push_back(hint); }
    void WriteQualityReportEntry(int kind) override { qualityEntries.push_back(kind); }
};

// The part with everything it reads; `part` is ready once constructed.
struct FakeRecordingFixture
{
    FakeRecordingHost host;
    CDocumentMutex mutex;
    CSession session;
    CHdrList header;
    CSysDefList systems;
    CObjDefList objects;
    CObsDefList observations;
    CNodeDefList nodes;
    CAdjDefList computations;
    CDocumentBoxes boxes;
    CStorageChecks storage{boxes, header, [this] { return host.folders; }};
    CSessionRecording part{host,   host, mutex, session, {header, systems, objects, observations, nodes, computations},
                           storage};
};
} // namespace Rux::App::Testing
