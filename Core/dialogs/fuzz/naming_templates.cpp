// Arbitrary naming templates expanded through the document's and the session
// setup's value sources, then made file names as the event database and
// dynamic surface dialogs make them: no expansion fails, and no name keeps
// a character that could add a folder.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Core/app/RecordingNames.h"
#include "Core/dialogs/SessionSetupSource.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/util/Paths.h"

namespace
{
// A setup filled with characters that file names cannot hold: a slash and a colon in the vessel
// name, a backslash in the job number, two dots as the user, a pipe in the material and a question
// mark in the storage path. It has no document, so the source must answer without one.
class Setup : public Rux::FormatSpecifier::ISessionSetupValues
{
public:
    Setup()
    {
        sObjDef vessel{};
        vessel.id = 1;
        std::strcpy(vessel.name, "Sea/horse:1");
        objects.AddTail(new sObjDef(vessel));
        project.SetJobNumber("24\\117");
        project.SetUser("..");
    }
    const CSession& SetupSession() const override { return session; }
    const CNodeDefList& SetupNodes() const override { return nodes; }
    const CObjDefList& SetupObjects() const override { return objects; }
    const CProjectSettings* SetupProjectSettings() const override { return &project; }
    const Rux::App::CControllerDoc* SetupDocument() const override { return nullptr; }
    std::string SelectedMaterialName() const override { return "Mud|Sand"; }
    std::string EditedStorageDatabasePath() const override { return "/p/Database/Run?.db"; }

    CSession session;
    CNodeDefList nodes;
    CObjDefList objects;
    CProjectSettings project;
};

Rux::FormatSpecifier::FormatSpecifierSet::List Every()
{
    using namespace Rux::FormatSpecifier;
    // The null source is enough here, because just the specifier list is taken; the fuzz target
    // pairs that list with its own sources.
    FormatSpecifierSet::List list = Rux::App::MakeDocumentSpecifierSet(nullptr).GetSpecifiers();
    for (auto s : std::initializer_list<std::shared_ptr<FormatSpecifier>>{
             std::make_shared<ProjectName>(), std::make_shared<MaterialName>(),
             std::make_shared<StorageDatabaseFileName>(), std::make_shared<TriggerSystemName>(),
             std::make_shared<XmlFileName>()})
        list.push_back(s);
    return list;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static objects are built on the first input and reused afterwards. The setup comes before
    // the source, which keeps a reference to it.
    static Setup setup;
    static Rux::FormatSpecifier::FormatSpecifierSourceDiaSessionSetup setupSource(setup);
    static Rux::FormatSpecifier::FormatSpecifierSourceSession sessionSource = [] {
        Rux::FormatSpecifier::FormatSpecifierSourceSession s;
        s.projectName = "Harbour";
        s.lineName = "L/1";
        s.xmlFileName = "a\\b.xml";
        s.nameTime = CRUXTime(2024, 2, 29, 23, 59, 59.5);
        return s;
    }();
    static const auto specifiers = Every();
    // Both sources carry a set time, so a template's time codes do not follow the clock and a
    // failing input fails again when replayed.
    setupSource.SetFixedTime(CRUXTime(2024, 7, 1, 13, 5, 0.0));
    const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
    const Rux::FormatSpecifier::FormatSpecifierSet sets[] = {{specifiers, &sessionSource}, {specifiers, &setupSource}};
    for (const auto& set : sets)
    {
        for (char replacement : {' ', '_'})
        {
            // The check comes after expansion, so it covers separators typed in the template as
            // well as those brought in by a value, such as the line name "L/1". The name passes
            // through c_str(), so it ends at the first zero byte.
            const std::string name = MakeValidFileName(CString(set.Expand(text).c_str()), true, replacement).str();
            if (name.find_first_of("/\\") != std::string::npos)
                std::abort();
        }
    }
    return 0;
}
