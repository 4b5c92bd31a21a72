// Writes pictures of the session setup dialog into a folder: the Planning
// group open on its " Settings" page, the line information window on a
// route of the session, and the anchor and barge-track pages on a rig with
// three anchors. Run by scripts/screenshots.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/AnchorPages.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "Core/setup/session/ui/SessionInfo.h"
#include "libraries/geometry/SurveyLine.h"
#include "platform/suite/UnitLibrary.h"
#include "platform/suite/qt/OffscreenApplication.h"
#include "platform/win32/Registry.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace Rux::SessionSetup;

namespace
{
void Save(QWidget& w, const QString& dir, const char* name)
{
    w.show();
    QApplication::processEvents();
    if (!w.grab().save(QDir(dir).filePath(name)))
        std::fprintf(stderr, "cannot write %s\n", name);
}

// The document side of the anchor pages for the pictures: a rig with two
// winches, never busy.
class GalleryAnchorDocument : public IAnchorDocument
{
public:
    GalleryAnchorDocument()
    {
        auto rig = CObjDefList::NewRecord();
        rig->id = 1;
        std::snprintf(rig->name, sizeof rig->name, "Pipelay Barge");
        objects.AddTail(rig.release());
        for (int i = 0; i < 2; ++i)
        {
            auto n = CNodeDefList::NewRecord();
            n->id = 10001 + i;
            n->objectId = 1;
            n->x = i == 0 ? -12.0 : 12.0;
            n->y = 30.0;
            std::snprintf(n->name, sizeof n->name, "Fairlead %s", i == 0 ? "PS" : "SB");
            nodes.AddTail(n.release());
        }
    }
    bool WaitDocumentMutex(const char*, int, int) override { return true; }
    void ReleaseDocumentMutex() override {}
    void RequestWorker(std::uint64_t) override {}
    void RecordAnchorAction(sAnchorDef&, bool) override {}
    std::vector<std::string>& AnchorMessages() override { return messages; }
    const CObjDefList& Objects() const override { return objects; }
    const CNodeDefList& Nodes() const override { return nodes; }
    const CAdjDefList& Computations() const override { return computations; }
    std::vector<std::string> messages{"[I] 10:02:11 : [ID1] Anchor Bow PS is racked on Pipelay Barge",
                                      "[I] 10:14:40 : [ID2] Anchor Bow SB is dropped on seabed"};
    CObjDefList objects;
    CNodeDefList nodes;
    CAdjDefList computations;
};

void SaveAnchorPages(const QString& dir, CSession& session, SessionHistory::CHistory& history,
                     sPlanningPageSettings& planning)
{
    using namespace Rux::Anchor;
    GalleryAnchorDocument doc;
    CAnchors anchors;
    anchors.Rig.object_id = 1;
    anchors.winches.resize(2);
    for (int i = 0; i < 2; ++i)
    {
        anchors.winches[size_t(i)].object_id = 1;
        anchors.winches[size_t(i)].node_id = 10001 + i;
    }
    const char* names[3] = {"Bow PS", "Bow SB", "Stern PS"};
    for (int i = 0; i < 3; ++i)
    {
        sAnchorDef a{};
        a.anchorId = i + 1;
        std::snprintf(a.name, sizeof a.name, "%s", names[i]);
        WinchNodeId(a) = 10001 + i % 2;
        TugObjectId(a) = TugComputationId(a) = TugNodeId(a) = kNoTug;
        SetPlannedLocation(a, 500100.0 + 150.0 * i, 6000300.0 - 90.0 * i);
        SetAnchorRadius1(a, 25.0);
        SetPennantLength(a, 30.0);
        SetWaterDepth(a, 18.0);
        ParseBuoyDistances("50,100", a);
        if (i == 1)
        {
            SetAnchorDropped(a.flags);
            SetDropLocation(a, 500251.2, 6000209.8);
        }
        else
            SetAnchorRacked(a.flags);
        anchors.anchor_defs.AddTail(a);
    }
    anchors.UpdateFromDefinitions(doc.objects, doc.computations, doc.nodes);
    anchors.generator.reference_easting = 500000.0;
    anchors.generator.reference_northing = 6000000.0;

    Rux::App::sSessionSetupRun run;
    Rux::Pipe::sTouchdownSettings& td = run.bargetrack.catenary_settings.touchdown_settings;
    td.method = 3;
    td.stinger_length = 14.0; // longer than a quarter circle of the radius: shown in red

    CDiaSessionSetup dialog(2, 1);
    dialog.m_nRunMode = 2;
    dialog.m_nShowSessionFlags = 973 | 0x200 | 0x40 | 0x10 | 0x20;
    dialog.m_pSession = &session;
    dialog.m_pHistory = &history;
    dialog.m_pPlanningPageSettings = &planning;
    dialog.m_pAnchors = &anchors;
    dialog.m_pAnchorDoc = &doc;
    dialog.m_pRun = &run;
    dialog.m_nInitialGroup = 18;
    dialog.m_nInitialPage = 21;
    dialog.resize(900, 720);
    dialog.OnInitDialog();
    const struct
    {
        int group, page;
        const char* file;
    } pages[] = {{18, 21, "session-setup-anchor-setup.png"},
                 {18, 20, "session-setup-anchor-rig-and-tugs.png"},
                 {18, 19, "session-setup-anchor-settings.png"},
                 {18, 22, "session-setup-anchor-generate.png"},
                 {23, -1, "session-setup-bargetrack.png"}};
    for (const auto& p : pages)
    {
        dialog.Property().ShowPage(p.group, p.page, 0, true);
        Save(dialog, dir, p.file);
    }
    dialog.OnCancel();
}
} // namespace

int main(int argc, char** argv)
{
    Rux::Testing::OffscreenApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QTemporaryDir scratch;
    Rux::Registry::SetRootFile(HKEY_CURRENT_USER, scratch.filePath("registry.db").toStdString());
    SetUnit(UNIT_METERS);

    CSession session;
    CSurveyLine route(sLineInfo{"/survey/LineData/Harbour.pro", "Route A", 2, 5, 12});
    route.AppendVertex(500000, 6000000, 0, 0, 0, 0);
    route.AppendVertex(500000, 6000400, 0, 400, 0, 0);
    route.AppendVertex(500300, 6000800, 0, 900, 0, 0);
    route.SetFlags(0x5);
    session.AddLineCopy(route, false);
    SessionHistory::CHistory history;
    SessionHistory::CStats stats = history.GetStats();
    stats.SpeedMode = 1;
    stats.Values[SessionHistory::CStats::SetSpeed] = 2.5;
    history.SetStats(stats);
    sPlanningPageSettings planning;
    planning.nPlanningFlags |= kPlanningHistoryMayBeOff;

    CDiaSessionSetup dialog(2, 1);
    dialog.m_nRunMode = 2;
    dialog.m_nShowSessionFlags = 973 | 0x200 | 0x40;
    dialog.m_pSession = &session;
    dialog.m_pHistory = &history;
    dialog.m_pPlanningPageSettings = &planning;
    dialog.m_bFullSearch = false;
    dialog.m_nInitialGroup = 0;
    dialog.m_nInitialPage = 8;
    dialog.resize(900, 600);
    dialog.OnInitDialog();
    Save(dialog, dir, "session-setup-planning-settings.png");

    dialog.ShowLineInfo(true);
    if (CSessionInfo* info = dialog.InfoWindow())
    {
        info->resize(760, 260);
        info->ShowLine(0);
        Save(*info, dir, "session-setup-line-information.png");
    }
    dialog.OnCancel();
    SaveAnchorPages(dir, session, history, planning);
    return 0;
}
