// Pictures of the computation setup dialog on the demonstration survey, as
// the Controller opens it (scripts/screenshots writes docs/screenshots with
// them): the properties page of the survey's computation, the position view
// with the receiver's observations and with the vessel's position filter and
// results, and the output system's page with the tree in output-node view.
//   computation_setup_gallery <folder>
#include "Core/app/tests/demo_survey.h"
#include "Core/setup/computation/ComputationTree.h"
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/computation/ui/DORVuTree.h"
#include "Core/setup/computation/ui/DiaAdjustmentSetup.h"
#include "Core/shell/ui/ComputationSetupHost.h"
#include "Core/shell/ui/MainFrame.h"
#include "libraries/database/SysDefList.h"
#include "libraries/ui/ShortcutBarCtrl.h"
#include "platform/suite/qt/OffscreenApplication.h"

#include <string>
#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using Rux::ComputationSetup::CDiaAdjustmentSetup;
namespace cs = Rux::ComputationSetup;

namespace
{
bool Save(QWidget& w, const std::string& dir, const char* name)
{
    QApplication::processEvents();
    const bool saved = w.grab().save(QDir(QString::fromStdString(dir)).filePath(name));
    if (!saved)
        std::fprintf(stderr, "cannot write %s\n", name);
    return saved;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: computation_setup_gallery [FOLDER]\n\nWrites pictures of the computation setup dialog into "
                    "FOLDER (the current folder without one).\n");
        return 0;
    }
    // Settings of this run only.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "computation-setup-gallery";
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    ::setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    Rux::Testing::OffscreenApplication app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : ".";
    const std::string database = (scratch / "Demo.db").string();
    // With the generic logger's output system, whose page shows the tree in
    // output-node view.
    doctest_template::sTemplateOptions options;
    options.withLogger = true;
    if (!demo_survey::WriteDemoSurvey(database, options))
        return 1;

    Rux::Shell::CControllerApp controller;
    controller.m_options.advancedUserSupport = 1; // the receiver's observations are listed
    Rux::Shell::CMainFrame frame(controller);
    if (!frame.Create(controller.Document()) ||
        !controller.Document().OnOpenDocument(database, Rux::App::sOpenOptions{Rux::App::RunModeNone, false, false}))
        return 1;
    controller.Document().RunState().SetStarted(true);
    bool ok = true;
    frame.ComputationSetup()->m_runModal = [&](CDiaAdjustmentSetup& d) {
        d.show();
        QApplication::processEvents();
        d.resize(1000, 640);
        const CAdjDefList& computations = d.Copies().computations;
        if (computations.GetCount() > 0)
        {
            const int id = computations.GetAt(0)->GetId();
            d.Tree()->SelectItem(cs::kKindComputation, id, id);
        }
        ok = Save(d, dir, "computation-setup-properties.png") && ok;
        const int shortcuts = d.Bar()->FindGroupById(CDiaAdjustmentSetup::kGroupShortcuts);
        d.Bar()->SelectItem(shortcuts, d.Bar()->FindItemById(shortcuts, cs::kViewPosition));
        d.Tree()->expandAll();
        ok = Save(d, dir, "computation-setup-position.png") && ok;
        // The survey's vessel in the position view: its position filter
        // and position results tabs.
        if (computations.GetCount() > 0 && d.Copies().objects.GetCount() > 0 &&
            d.Tree()->SelectItem(cs::kKindObject, d.Copies().objects.GetAt(0)->id, computations.GetAt(0)->GetId()))
            if (auto* sheet = qobject_cast<QTabWidget*>(d.Property()->GetContent()))
                for (int tab = 0; tab < sheet->count() && tab < 2; ++tab)
                {
                    sheet->setCurrentIndex(tab);
                    ok = Save(d, dir,
                              tab == 0 ? "computation-setup-position-filter.png"
                                       : "computation-setup-position-results.png") &&
                         ok;
                }
        d.Bar()->SelectItem(shortcuts, d.Bar()->FindItemById(shortcuts, cs::kViewOverview));
        for (sSysDef* s : d.Copies().systems)
            if (s->type == 15 && computations.GetCount() > 0 &&
                d.Property()->ShowSystemPage(s, computations.GetAt(0)->GetId()))
            {
                ok = Save(d, dir, "computation-setup-output.png") && ok;
                break;
            }
        d.OnCancel();
        return d.result();
    };
    frame.RunCommand(Rux::Shell::Cmd::ComputationSetup);
    controller.Document().OnCloseDocument();
    std::filesystem::remove_all(scratch);
    return ok ? 0 : 1;
}
