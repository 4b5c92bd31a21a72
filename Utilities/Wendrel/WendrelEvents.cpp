// Opening an event definition from the main dialog: an old event INI file is
// imported, an XML definition loaded; either way the edited definition is
// saved as XML into the shared eventing folder, and a converted INI file is
// renamed to ".converted_ini" only once that XML is safely written.
#include <QApplication>

#include <filesystem>

#include "Utilities/Wendrel/DiaEventSetup.h"
#include "Utilities/Wendrel/WendrelDlg.h"
#include "libraries/drivers/EventIniImport.h"
#include "libraries/drivers/EventStorageXml.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/Paths.h"
#include "platform/win32/MessageBox.h"

namespace fs = std::filesystem;

namespace
{
bool ExtensionIs(const std::string& a, const char* b)
{
    return QString::fromStdString(a).compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0;
}

struct EventWaitCursor
{
    EventWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~EventWaitCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

bool ImportEventIni(const std::string& path, Rux::Event::TemplateCollection& events,
                    Rux::Event::TemplateClassCollection& classes)
{
    const int result = Rux::Event::IniFileImport(events, classes).Import(path);
    if (result != Rux::Event::IniFileImport::Imported && result != Rux::Event::IniFileImport::IconsMissing)
        return false;
    // The old files mark comments and target sizes with type bits; the XML
    // keeps them as properties, and a reader of a file with properties no
    // longer looks at those bits.
    for (Rux::Event::Template& t : events.Templates)
    {
        t.Properties.AddLegacyProperties(t.Type.SupportedTypes);
        t.Type.SupportedTypes &= ~Rux::Event::LegacyPropertyBits;
    }
    return true;
}

void CWendrelDlg::EditEventDriver(bool newDefinition)
{
    CDiaEventSetup dlg;
    const std::string opened = newDefinition ? std::string() : m_lastUsedFile;
    dlg.driverDescription = GetFileNameFromPath(RemoveFileExtension(opened.c_str())).GetString();
    if (dlg.driverDescription.empty())
        dlg.driverDescription = "NewFile";
    dlg.NewDefinition = newDefinition;
    std::string extension;
    if (!newDefinition)
    {
        extension = GetFileExtension(opened.c_str()).GetString();
        if (!ExtensionIs(extension, "xml"))
        {
            if (!ImportEventIni(opened, dlg.events, dlg.classes))
            {
                AfxMessageBox("Ini file Import Failed.", MB_OK | MB_ICONERROR);
                return;
            }
        }
        else
        {
            EventWaitCursor wait;
            if (!Rux::Event::StorageXml(dlg.events, dlg.classes).Load(opened))
            {
                AfxMessageBox("Unable to read XML file with event settings. Please check format.",
                              MB_OK | MB_ICONERROR);
                return;
            }
        }
    }
    dlg.iconFolder = m_iconLocation;
    if (m_closing || dlg.exec() != QDialog::Accepted)
        return;
    m_iconLocation = dlg.iconFolder;

    // The description names the file: reserved characters are replaced and a
    // name that would not be a file of the folder is refused.
    const std::string name = DefinitionFileName(dlg.driverDescription);
    std::string target;
    if (name.empty() || !GetFolderPath(kDataFolderMachineEventing, target, true, true))
    {
        AfxMessageBox(("Unable to write Event Template Xml \"" + dlg.driverDescription + ".xml\"").c_str(),
                      MB_OK | MB_ICONERROR);
        return;
    }
    target += name + ".xml";

    const bool converting = !newDefinition && ExtensionIs(extension, "ini");
    if (converting &&
        AfxMessageBox(("Note that the changes will be stored in XML file: " + target +
                       ".\nThe ini file will only be supported by Dorvu for backward compatibility but changes can no "
                       "longer be saved to an eventing ini file,  instead a new XML format is used that contains all "
                       "icons, event setup and optional cad blocks.\nThe old eventing ini file will be renamed so it "
                       "can no longer be used.")
                          .c_str(),
                      MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;

    Rux::Event::LoadSymbolFilesFromFolder(dlg.events, dlg.classes, dlg.iconFolder);
    std::error_code error;
    if (fs::exists(target, error) && target != opened &&
        AfxMessageBox(("The Xml File \"" + target + "\" already exists. Overwrite File?").c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (m_closing)
        return; // closed while a question was shown

    EventWaitCursor wait;
    if (!Rux::Event::StorageXml(dlg.events, dlg.classes).Save(target))
    {
        AfxMessageBox(("Unable to write Event Template Xml \"" + target + "\"").c_str(), MB_OK | MB_ICONERROR);
        return;
    }
    if (converting)
    {
        CString renamed = opened.c_str();
        SetFileExtension(renamed, "converted_ini");
        fs::rename(opened, renamed.GetString(), error); // a failed rename is not reported
    }
    ReloadDriverList();
}
