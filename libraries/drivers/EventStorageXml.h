#pragma once
// The event-definition file: an event output driver's classes and templates
// as an XML document (ISO-8859-1, one leaf element per value, symbols in
// base64). The controller only reads it; the driver editor writes it. The
// reader is lenient the way the files in the field need: leaf values are
// found in any order within their element, a missing leaf reads as 0 or
// empty, and a class or event that lacks a required element is left out
// while the others are kept.
#include <cstddef>
#include <string>
#include <vector>

#include "libraries/drivers/EventDefinition.h"

class CQMarkup;

namespace Rux::Event
{

class StorageXml
{
public:
    // Fills or writes the lists; does not own them.
    StorageXml(TemplateCollection& templates, TemplateClassCollection& classes)
        : m_templates(templates), m_classes(classes)
    {}
    virtual ~StorageXml() = default;

    // Empties both lists, then reads the file; true when at least one class
    // or template was read. The lists' observation ids are left alone. Of a
    // file that is there but is no well-formed document (cut short, say)
    // nothing is read, and Damage() says why.
    bool Load(const std::string& path);
    // Why the last Load read nothing of a file that is there; empty otherwise.
    const std::string& Damage() const { return m_damage; }
    // Writes both lists (through the atomic save); true when the file was written.
    bool Save(const std::string& path);

private:
    bool ReadClass(CQMarkup& xml, Class& c);
    bool ReadEvent(CQMarkup& xml, Template& t);
    bool ReadProperty(CQMarkup& xml, TemplateProperty& p);
    bool ReadSymbol(CQMarkup& xml, const char* element, CSymbol& symbol);
    void WriteSymbol(CQMarkup& xml, const char* element, const CSymbol& symbol);

    TemplateCollection& m_templates;
    TemplateClassCollection& m_classes;
    std::string m_damage;
};

// The path of an event-definition file by its name. Writable: in the
// machine's eventing folder (created when missing), true when that folder is
// known. Otherwise the event-definition folders are searched from the last
// to the first and the first existing file wins. A name that is not a plain
// file name (a separator, "..") is refused: it comes from the survey
// database and must not lead out of these folders.
bool FindDefinitionFile(const std::string& fileName, std::string& path, bool writable);

// True when the file's root element holds the definition version element:
// what tells an event-definition file from any other XML file. Only the head
// of the file is read (the version comes first in every written file), so a
// list of large definitions is not parsed whole; a file whose version does
// not show within that head is loaded whole instead.
bool IsEventDefinitionXml(const std::string& path);
inline constexpr std::size_t kDefinitionHeadBytes = 64 * 1024;

// Symbol files beside the definitions: the ".ico" icons and ".pro" CAD blocks
// of the icon folder. Symbols are found by file name without regard to case.
std::string FindFileByName(const std::vector<std::string>& paths, const std::string& name);
// Refreshes the classes' and events' symbols from the folder's files; the
// number of symbols loaded. A symbol whose file is missing keeps its bytes.
int LoadSymbolFilesFromFolder(TemplateCollection& templates, TemplateClassCollection& classes,
                              const std::string& folder);
// Writes the stored symbols into the folder (an existing file only with
// overwrite); the number of files written. A symbol name comes from a
// definition file: only a plain file name is used, and a name with a folder
// part, "..", or nothing is refused.
int CopySymbolFilesToFolder(const TemplateCollection& templates, const TemplateClassCollection& classes,
                            const std::string& folder, bool overwrite);

} // namespace Rux::Event
