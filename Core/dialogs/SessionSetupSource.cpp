/*
 * Answers requests for the parts of a formatted name with the values held by the session setup.
 * Each getter reads through m_setup when it is called and keeps nothing here, so a later call
 * reflects later changes. The document and the project settings may be absent, and the getters
 * that need them then return an empty string.
 */
#include "Core/dialogs/SessionSetupSource.h"

#include <cstring>

#include "Core/app/ControllerDoc.h"
#include "Core/app/LineCommands.h"
#include "Core/app/SessionRecording.h"
#include "Core/app/StorageChecks.h"
#include "Core/session/ProjectSettings.h"
#include "Core/session/Session.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObjDefList.h"
#include "libraries/util/Paths.h"

namespace Rux::FormatSpecifier
{
namespace
{
// Reads a fixed-size field that may lack a terminator: four characters filling a char[4] are all
// returned, while "AB" followed by zeros gives two. N is deduced from the array, so a plain
// pointer does not compile.
template <size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}
} // namespace

int FormatSpecifierSourceDiaSessionSetup::GetCounterNumber() const
{
    return m_setup.SetupSession().UniqueCounter;
}

std::string FormatSpecifierSourceDiaSessionSetup::GetEchosounderControlSettings() const
{
    const Rux::App::CControllerDoc* doc = m_setup.SetupDocument();
    // Passed on to the name source of the document's recording, so both give the same text.
    return doc ? doc->Recording().NameSource().GetEchosounderControlSettings() : std::string();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetGridName(int index) const
{
    const Rux::App::CControllerDoc* doc = m_setup.SetupDocument();
    // Just 0 and 1 are accepted; for -1 or 2 the result is empty and the storage is not asked.
    if (doc == nullptr || (index != 0 && index != 1))
        return {};
    return doc->Storage().GetSoundingFile(index);
}

std::string FormatSpecifierSourceDiaSessionSetup::GetJobNumber() const
{
    const CProjectSettings* project = m_setup.SetupProjectSettings();
    return project ? project->GetJobNumber().str() : std::string();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetLineName() const
{
    return m_setup.SetupSession().GetCurrentLineName().str();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetMaterialName() const
{
    // Taken from the selection in the setup, not from the session or the document.
    return m_setup.SelectedMaterialName();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetSteeredNodeName() const
{
    // The steered node is the running document's; without one there is none.
    const Rux::App::CControllerDoc* doc = m_setup.SetupDocument();
    if (doc == nullptr)
        return {};
    // The id comes from the document but is looked up in the setup's node list. An id not found
    // there gives the fixed word, which differs from the empty result without a document.
    const sNodeDef* node = m_setup.SetupNodes().FindById(doc->Lines().SteeredNode());
    return node ? FieldText(node->name) : "no_steered_node";
}

std::string FormatSpecifierSourceDiaSessionSetup::GetProjectName() const
{
    const CProjectSettings* project = m_setup.SetupProjectSettings();
    return project ? project->GetProjectName().str() : std::string();
}

int FormatSpecifierSourceDiaSessionSetup::GetPrefixSequenceNumber() const
{
    // The bare number; any padding is left to the caller.
    return m_setup.SetupSession().SequenceNr;
}

std::string FormatSpecifierSourceDiaSessionSetup::GetStorageDatabaseFileName() const
{
    // Uses the path as currently edited in the setup, reduced to its file name.
    return GetFileNameFromPath(CString(m_setup.EditedStorageDatabasePath().c_str())).str();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetUserName() const
{
    const CProjectSettings* project = m_setup.SetupProjectSettings();
    return project ? project->GetUser().str() : std::string();
}

std::string FormatSpecifierSourceDiaSessionSetup::GetVesselName() const
{
    const sObjDef* vessel = m_setup.SetupObjects().FindVesselObject();
    // A missing vessel gives a word rather than an empty string, so a caller cannot detect it by
    // testing for empty.
    return vessel ? FieldText(vessel->name) : "unknown";
}
} // namespace Rux::FormatSpecifier
