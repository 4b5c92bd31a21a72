// Pictures of the driver editor for docs/screenshots: the input-driver
// wizard's pages, the event setup dialog and the event edit sheet's pages,
// drawn offscreen on the installation the environment names
// (scripts/screenshots runs it on the demonstration installation):
//   wendrel_gallery <folder>
#include <QApplication>
#include <QTreeWidget>

#include <cstdio>
#include <string>

#include "Utilities/Wendrel/DiaClassEdit.h"
#include "Utilities/Wendrel/DiaEventSetup.h"
#include "Utilities/Wendrel/InputSheetSetup.h"
#include "Utilities/Wendrel/PropItems.h"
#include "Utilities/Wendrel/PropOpc.h"
#include "Utilities/Wendrel/SheetEventEdit.h"
#include "libraries/drivers/DriverInstallation.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/drivers/RUXIniFile.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf("usage: wendrel_gallery <folder>\n\nWrites pictures of the driver editor on the installation the "
                    "environment names into the folder.\n");
        return 0;
    }
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: wendrel_gallery <folder>\n");
        return 2;
    }
    QApplication app(argc, argv);
    DriversIO::Installation::Reload();
    const std::string folder = argv[1];
    std::string path;
    if (!CRUXIniFile::FindDriverIniFile("DemoOpc.ini", path))
    {
        std::fprintf(stderr, "wendrel_gallery: the demonstration's DemoOpc.ini is not installed\n");
        return 1;
    }
    CInputSheetSetup sheet;
    LoadInputDefinition(path, sheet.Definition());
    sheet.resize(720, 520);
    sheet.show();
    const char* names[] = {"wendrel-wizard-general.png", "wendrel-wizard-decoding.png", "wendrel-wizard-opc.png",
                           "wendrel-wizard-items.png"};
    bool ok = true;
    for (int page = 0; page < 4; ++page)
    {
        if (page == CInputSheetSetup::PageOpc)
        {
            // The scan of the stand-in's address space, as a user starts it.
            QEventLoop loop;
            QObject::connect(sheet.Opc(), &CPropOpc::scanFinished, &loop, &QEventLoop::quit);
            sheet.Opc()->OnBnClickedScan();
            if (sheet.Opc()->IsScanning())
                loop.exec();
        }
        if (page == CInputSheetSetup::PageItems)
            sheet.Items()->SelectItem(1); // the first observation, as a user picks it
        QApplication::processEvents();
        ok = sheet.grab().save(QString::fromStdString(folder + "/" + names[page])) && ok;
        if (page < 3)
            sheet.next();
    }
    sheet.reject();

    // The event setup dialog and its class dialog on the demonstration's
    // event definition.
    std::string events;
    if (!Rux::Event::FindDefinitionFile("DemoEvents.xml", events, false))
    {
        std::fprintf(stderr, "wendrel_gallery: the demonstration's DemoEvents.xml is not installed\n");
        return 1;
    }
    CDiaEventSetup setup;
    Rux::Event::StorageXml(setup.events, setup.classes).Load(events);
    setup.driverDescription = "DemoEvents";
    setup.iconFolder = folder;
    setup.OnInitDialog();
    setup.resize(760, 480);
    setup.show();
    QApplication::processEvents();
    ok = setup.grab().save(QString::fromStdString(folder + "/wendrel-event-setup.png")) && ok;
    CDiaClassEdit classes(setup.IconFiles());
    classes.classes = setup.classes;
    classes.OnInitDialog();
    classes.show();
    QApplication::processEvents();
    ok = classes.grab().save(QString::fromStdString(folder + "/wendrel-event-classes.png")) && ok;

    // The edit sheet's four pages on the first event that has properties.
    if (setup.events.Templates.empty())
        return ok ? 0 : 1;
    const Rux::Event::Template* shown = &setup.events.Templates.front();
    for (const Rux::Event::Template& t : setup.events.Templates)
        if (t.Properties.GetCount() > 0)
        {
            shown = &t;
            break;
        }
    std::vector<std::string> icons = setup.IconFiles();
    CSheetEventEdit edit(0, icons, setup.BlockFiles(), setup.events);
    edit.eventTemplate = *shown;
    edit.classes = setup.classes;
    edit.OnInitDialog();
    edit.show();
    const char* pages[] = {"wendrel-event-general.png", "wendrel-event-type.png", "wendrel-event-action.png",
                           "wendrel-event-view.png"};
    for (int page = 0; page < 4; ++page)
    {
        edit.SetActivePage(page);
        QApplication::processEvents();
        ok = edit.grab().save(QString::fromStdString(folder + "/" + pages[page])) && ok;
    }
    return ok ? 0 : 1;
}
