#pragma once
// Event definitions of an older event driver whose definition is still a
// driver INI file: its Class and Event sections become the same classes and
// templates the event-definition XML file gives.
//
// Icon paths in the file are resolved here, not against the process's
// current folder: a relative path is taken against the installation folder,
// and an icon outside the installation, the machine's data folders and the
// INI file's own folder is not read (it counts as a missing icon). Icons are
// read whole, so their size is capped (kMaxSymbolFileBytes).
#include <string>

#include "libraries/drivers/EventDefinition.h"

class CGenericEvent;

namespace Rux::Event
{

class IniFileImport
{
public:
    enum Result : int
    {
        NoFile = 1,
        NotADriverDefinition = 2, // the General section names no executable
        IconsMissing = 10,
        Imported = 100,
    };

    // Fills the lists; does not own them.
    IniFileImport(TemplateCollection& templates, TemplateClassCollection& classes)
        : m_templates(templates), m_classes(classes)
    {}
    virtual ~IniFileImport() = default;

    // Appends the file's classes and templates to the lists.
    int Import(const std::string& path);
    // The template fields of a generic event, with default draw options.
    bool FillTemplate(Template& t, const CGenericEvent& event);

private:
    // Loads an icon named in the file; false when it is missing or refused.
    // An icon that exists but cannot be read counts as present.
    bool LoadIcon(CSymbol& symbol, const std::string& iconPath) const;

    TemplateCollection& m_templates;
    TemplateClassCollection& m_classes;
    std::string m_iniFolder;
};

} // namespace Rux::Event
