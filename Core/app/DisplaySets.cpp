// The active display set file and the window options the docking service takes.
#include "Core/app/DisplaySets.h"

#include "libraries/core/RUXSettings.h"

namespace Rux::App
{
namespace
{
constexpr const char* kDisplaysRoot = "Displays";
} // namespace

bool WriteActiveDisplaySetFile(const std::string& folder, const dm::CSet& set)
{
    if (folder.empty())
        return false;
    CRUXSettings file(kDisplaysRoot, set.m_name, "");
    file.SetSection("General");
    bool ok = file.WriteInt("Version", 1);
    ok = file.WriteString("Description", set.m_description) && ok;
    ok = file.WriteString("TemplateDb", set.m_templateDb) && ok;
    ok = file.WriteString("UserName", set.m_userName) && ok;
    ok = file.WriteInt("Number of Displays", int(set.m_displays.size())) && ok;
    ok = file.WriteString("XMLFILE", CRUXSettings::MakeFileName(kDisplaysRoot, set.m_name)) && ok;
    ok = file.WriteString("ActiveSet", set.m_name) && ok;
    return ok && file.SaveAs(folder.c_str(), kActiveDisplaySetBaseName);
}

bool ReadActiveDisplaySetFile(const std::string& folder, const std::string& fallbackName, std::string& activeSet)
{
    if (folder.empty())
        return false;
    CRUXSettings file(kDisplaysRoot, fallbackName.c_str(), "");
    if (!file.LoadFile(folder.c_str(), kActiveDisplaySetFileName))
        return false;
    file.SetSection("General");
    CString value;
    if (!file.ReadString("ActiveSet", value))
        return false;
    activeSet = value.GetString();
    return true;
}

std::map<std::string, int> BuildWindowOptionMap(const sDisplaySetState& state)
{
    return {
        {"bEnablePlinx", state.enableSticky ? 1 : 0}, {"bFreeze", state.enableFreeze ? 1 : 0},
        {"bMinimize", state.enableMinimize ? 1 : 0},  {"bMaximize", state.enableMaximize ? 1 : 0},
        {"bClose", state.enableClose ? 1 : 0},        {"bRestore", state.enableRestore ? 1 : 0},
    };
}
} // namespace Rux::App
