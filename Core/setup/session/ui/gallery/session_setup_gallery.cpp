// Writes pictures of the session setup dialog into a folder: the Planning
// group open on its " Settings" page, the line information window on a
// route of the session, and the operations pages. Run by scripts/screenshots.
#include "Core/session/History.h"
#include "Core/session/Session.h"
#include "Core/setup/session/ui/DiaSessionSetup.h"
#include "Core/setup/session/ui/SessionProperty.h"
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
    // The operations pages' copies.
    Rux::App::sSessionSetupRun run;
    run.eventingSettings = Rux::Event::DefaultEventingSettings();
    Rux::Event::SetEventingText(run.eventingSettings.database, "/survey/LogFiles/20240331_Harbour.evtdb");
    run.dredgingSetup.Production.VolumeMode = 1;
    dialog.m_pRun = &run;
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
    // The operations pages.
    const struct
    {
        int group, page;
        const char* file;
    } operations[] = {
        {17, -1, "session-setup-fixing.png"},
        {24, -1, "session-setup-batch-information.png"},
        {25, 27, "session-setup-dredging-emergency-hoist.png"},
        {25, 28, "session-setup-dredging-production.png"},
        {25, 30, "session-setup-dredging-various.png"},
        {31, 32, "session-setup-eventing-general.png"},
    };
    for (const auto& o : operations)
    {
        dialog.Property().ShowPage(o.group, o.page, 0, true);
        Save(dialog, dir, o.file);
    }
    dialog.OnCancel();
    return 0;
}
