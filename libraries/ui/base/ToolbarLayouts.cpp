#include "libraries/ui/base/ToolbarLayouts.h"

namespace Rux::UI::Customizable
{
ToolbarLayout TerminatedLayout(const std::uint32_t* entries, std::size_t maxEntries)
{
    ToolbarLayout layout;
    if (entries == nullptr)
        return layout;
    for (std::size_t i = 0; i < maxEntries && entries[i] != 0; ++i)
        layout.push_back(entries[i]);
    return layout;
}

bool ReadStoredToolbarLayout(const std::uint8_t* bytes, std::size_t size, ToolbarLayout& layout)
{
    layout.clear();
    if (bytes == nullptr || size > kStoredToolbarEntries * 4)
        return false;
    for (std::size_t at = 0; at + 4 <= size; at += 4)
    {
        const std::uint32_t entry = std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8 |
                                    std::uint32_t(bytes[at + 2]) << 16 | std::uint32_t(bytes[at + 3]) << 24;
        if (entry == 0)
            break;
        layout.push_back(entry);
    }
    return true;
}

std::vector<std::uint8_t> WriteStoredToolbarLayout(const ToolbarLayout& layout)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve((layout.size() + 1) * 4);
    auto put = [&bytes](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
    };
    for (std::uint32_t entry : layout)
        put(entry);
    put(0);
    return bytes;
}

void GetToolbarImageSize(int buttonSize, int& width, int& height)
{
    switch (buttonSize)
    {
    case 1: width = height = 24; break;
    case 2: width = height = 32; break;
    case 3: width = height = 48; break;
    case 4: width = height = 64; break;
    default:
        width = 16;
        height = 15;
        break;
    }
}

void GetToolbarButtonSize(int buttonSize, int& width, int& height)
{
    GetToolbarImageSize(buttonSize, width, height);
    width += 7;
    height += 7;
}

int ButtonSizeFromImageWidth(int width)
{
    if (width >= 64)
        return 4;
    if (width >= 48)
        return 3;
    if (width >= 32)
        return 2;
    if (width >= 24)
        return 1;
    return 0;
}

void PlanToolbarButtons(const CCommandSetBase& commands, const ToolbarLayout& layout,
                        std::vector<sToolbarButtonPlan>& buttons, std::vector<std::uint32_t>& commandIds,
                        std::vector<std::int32_t>& iconIds)
{
    buttons.clear();
    commandIds.clear();
    iconIds.clear();
    int image = 0;
    for (std::uint32_t entry : layout)
    {
        if (entry == kToolbarSeparator)
        {
            buttons.push_back({0, "Separator", 0, CCommandSetBase::Separator});
            continue;
        }
        sToolbarButtonPlan button{entry, {}, image++, 0};
        std::int32_t icon = 0;
        commands.GetCommand(entry, button.text, icon, button.type);
        commandIds.push_back(entry);
        iconIds.push_back(icon);
        buttons.push_back(std::move(button));
    }
}

bool CToolbarLayouts::IsKnownLayout(const ToolbarLayout& layout) const
{
    for (std::uint32_t entry : layout)
        if (entry != kToolbarSeparator && (m_commands == nullptr || !m_commands->HasCommand(entry)))
            return false;
    return true;
}

void CToolbarLayouts::DefineToolbar(int toolbarId, const std::uint32_t* defaults)
{
    DefineToolbar(toolbarId, TerminatedLayout(defaults));
}

void CToolbarLayouts::DefineToolbar(int toolbarId, const ToolbarLayout& defaults)
{
    ToolbarLayout stored;
    if (LoadToolbar(toolbarId, stored) && IsKnownLayout(stored))
        m_current[toolbarId] = std::move(stored);
    else
        m_current[toolbarId] = defaults;
    m_defaults[toolbarId] = defaults;
}

bool CToolbarLayouts::GetToolbarIds(std::vector<int>& ids) const
{
    ids.clear();
    for (const auto& entry : m_current)
        ids.push_back(entry.first);
    return !ids.empty();
}

bool CToolbarLayouts::GetToolbar(int toolbarId, ToolbarLayout& layout) const
{
    layout.clear();
    auto it = m_current.find(toolbarId);
    if (it == m_current.end())
        return false;
    layout = it->second;
    return true;
}

bool CToolbarLayouts::GetDefaultToolbar(int toolbarId, ToolbarLayout& layout) const
{
    layout.clear();
    auto it = m_defaults.find(toolbarId);
    if (it == m_defaults.end())
        return false;
    layout = it->second;
    return true;
}

bool CToolbarLayouts::StoreToolbar(int toolbarId, const ToolbarLayout& layout)
{
    auto it = m_current.find(toolbarId);
    if (it == m_current.end())
        return false;
    it->second = layout;
    (void)SaveToolbar(toolbarId, layout);
    return true;
}

bool CToolbarLayouts::LoadToolbar(int, ToolbarLayout&)
{
    return false;
}
bool CToolbarLayouts::SaveToolbar(int, const ToolbarLayout&)
{
    return false;
}
} // namespace Rux::UI::Customizable
