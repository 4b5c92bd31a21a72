/*
 * Turns the Class and Event sections of a driver INI file into the classes and templates held in
 * two caller-owned lists. Import reads the General section first, remembers the file's folder,
 * then converts each class and event and loads its icon. That folder has to be set before any icon
 * is loaded, because it is one of the places icons may come from. A missing icon changes only the
 * result code: its class or template is still appended.
 */
#include "libraries/drivers/EventIniImport.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "libraries/drivers/GenericEvent.h"
#include "libraries/drivers/RUXIniFile.h"
#include "libraries/util/DataFolders.h"
#include "libraries/util/Paths.h"

namespace Rux::Event
{
namespace
{
namespace fs = std::filesystem;

// Compares whole path components, not text, so "/data/icons2/a.ico" is not inside "/data/icons".
bool IsInside(const fs::path& file, const fs::path& folder)
{
    // An empty folder has no components, so the loop would not run and any file would count as
    // inside.
    if (folder.empty())
        return false;
    auto f = file.begin();
    for (auto part = folder.begin(); part != folder.end(); ++part, ++f)
    {
        if (part->empty() && std::next(part) == folder.end())
            return true; // a trailing separator
        if (f == file.end() || *f != *part)
            return false;
    }
    return true;
}

fs::path Canonical(const std::string& path)
{
    // An error becomes an empty path, which LoadIcon and IsInside both refuse.
    std::error_code error;
    fs::path p = fs::weakly_canonical(fs::path(path), error);
    return error ? fs::path() : p;
}
} // namespace

bool IniFileImport::LoadIcon(CSymbol& symbol, const std::string& iconPath) const
{
    std::string path = iconPath;
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string install;
    GetRootFolder(kDataRootInstallation, install);
    if (!path.empty() && fs::path(path).is_relative() && !install.empty())
        path = install + "/" + path;

    // Links and ".." are resolved before the comparison, so "../x/a.ico" is judged by where it
    // leads.
    const fs::path file = Canonical(path);
    std::vector<fs::path> allowed = {Canonical(m_iniFolder)};
    for (int root : {kDataRootMachine, kDataRootInstallation, kDataRootShared})
    {
        std::string folder;
        if (GetRootFolder(root, folder) && !folder.empty())
            allowed.push_back(Canonical(folder));
    }
    const bool inside = !file.empty() && std::any_of(allowed.begin(), allowed.end(),
                                                     [&](const fs::path& folder) { return IsInside(file, folder); });
    if (!inside || !FileExists(path.c_str()))
    {
        // As for a missing file: the name is kept, there are no bytes.
        symbol.SymbolName = GetFileNameFromPath(iconPath.c_str());
        return false;
    }
    // Present: an unreadable or oversized file still leaves the symbol empty.
    symbol.LoadFromFile(path.c_str(), "");
    return true;
}

// Links are added to those t already holds, so pass a fresh Template as Import does.
bool IniFileImport::FillTemplate(Template& t, const CGenericEvent& event)
{
    t.ID.EventID = event.id;
    t.ID.ClassID = event.classId;
    t.ID.Code = event.eventCode.c_str();
    t.ID.Abbreviation = event.abbreviation.c_str();
    t.ID.Description = event.description.c_str();
    t.Type.SupportedTypes = event.type;
    t.Action = event.action;
    t.SequenceNumber = event.sequenceNr;
    for (int id : event.linkedIds)
        t.Links.AddUnique(id);
    // A template used before would otherwise keep its old drawing settings.
    t.DrawOptions = CDrawOptions();
    return true;
}

// The first two failure results leave both lists untouched. A second call on the same lists
// appends the entries again.
int IniFileImport::Import(const std::string& path)
{
    if (!FileExists(path.c_str()))
        return NoFile;
    CRUXIniFile ini(path, false);
    CRUXIniFile::General general;
    ini.ReadGeneral(general);
    if (general.executable.empty())
        return NotADriverDefinition;
    m_iniFolder = GetFolderFromPath(path.c_str()).GetString();

    // One read of the file, with the counts bounded by the sections present.
    CGenericEventClassList genericClasses;
    CGenericEventList genericEvents;
    ini.ReadEventDefinitions(genericClasses, genericEvents);
    bool allIcons = true;
    for (size_t n = 0; n < genericClasses.GetCount(); ++n)
    {
        const CGenericEventClass& g = *genericClasses.GetAt(n);
        Class c;
        c.ClassId = g.id;
        c.ClassCode = g.code.c_str();
        c.ClassName = g.name.c_str();
        c.ClassSequential = g.sequential ? 1 : 0;
        if (!LoadIcon(c.ClassIcon, g.icon))
            allIcons = false;
        m_classes.Classes.push_back(std::move(c));
    }
    for (size_t n = 0; n < genericEvents.GetCount(); ++n)
    {
        const CGenericEvent& g = *genericEvents.GetAt(n);
        Template t;
        FillTemplate(t, g);
        if (!LoadIcon(t.Icon, g.icon))
            allIcons = false;
        m_templates.Templates.push_back(std::move(t));
    }
    return allIcons ? Imported : IconsMissing;
}

} // namespace Rux::Event
