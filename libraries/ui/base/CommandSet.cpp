#include "libraries/ui/base/CommandSet.h"

namespace Rux::UI::Customizable
{
bool CCommandSetBase::AddCommand(std::uint32_t id, const std::string& text, std::int32_t iconId, std::int32_t type,
                                 std::int32_t flags)
{
    m_commands[id] = CommandInfo{id, text, iconId, type, flags};
    return true;
}

bool CCommandSetBase::SetCommand(std::uint32_t id, const std::string& text, std::int32_t iconId, std::int32_t type,
                                 std::int32_t flags)
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    it->second = CommandInfo{id, text, iconId, type, flags};
    return true;
}

bool CCommandSetBase::GetCommand(std::uint32_t id, std::string& text, std::int32_t& iconId, std::int32_t& type) const
{
    std::int32_t flags = 0;
    return GetCommand(id, text, iconId, type, flags);
}

bool CCommandSetBase::GetCommand(std::uint32_t id, std::string& text, std::int32_t& iconId, std::int32_t& type,
                                 std::int32_t& flags) const
{
    auto it = m_commands.find(id);
    if (it == m_commands.end())
        return false;
    text = it->second.text;
    iconId = it->second.iconId;
    type = it->second.type;
    flags = it->second.flags;
    return true;
}

bool CCommandSetBase::GetCustomizableCommands(std::vector<std::uint32_t>& ids) const
{
    for (const auto& [id, info] : m_commands)
        if ((info.flags & Fixed) == 0)
            ids.push_back(id);
    return !m_commands.empty();
}

bool CCommandSetBase::GetUnflaggedCommands(std::vector<std::uint32_t>& ids) const
{
    ids.clear();
    for (const auto& [id, info] : m_commands)
        if ((info.flags & (Fixed | Excluded)) == 0)
            ids.push_back(id);
    return !m_commands.empty();
}

bool CCommandSetBase::FilterCustomizableCommands(const std::set<std::uint32_t>& wanted,
                                                 std::vector<std::uint32_t>& ids) const
{
    for (const auto& [id, info] : m_commands)
        if ((info.flags & Fixed) == 0 && wanted.count(id) != 0)
            ids.push_back(id);
    return !m_commands.empty();
}

bool CCommandSetBase::FindCommands(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& iconIds) const
{
    bool all = true;
    for (std::uint32_t id : ids)
    {
        auto it = m_commands.find(id);
        all = all && it != m_commands.end();
        iconIds.push_back(it != m_commands.end() ? it->second.iconId : 0);
    }
    return all;
}

bool CCommandSetBase::GetTooltipTexts(const std::vector<std::uint32_t>& ids, std::vector<std::string>& texts) const
{
    bool all = true;
    for (std::uint32_t id : ids)
    {
        auto it = m_commands.find(id);
        all = all && it != m_commands.end();
        texts.push_back(it != m_commands.end() ? it->second.text : std::string());
    }
    return all;
}

bool CCommandSetBase::GetCommandTypes(const std::vector<std::uint32_t>& ids, std::vector<std::int32_t>& types) const
{
    bool all = true;
    for (std::uint32_t id : ids)
    {
        auto it = m_commands.find(id);
        all = all && it != m_commands.end();
        types.push_back(it != m_commands.end() ? it->second.type : 0);
    }
    return all;
}
} // namespace Rux::UI::Customizable
