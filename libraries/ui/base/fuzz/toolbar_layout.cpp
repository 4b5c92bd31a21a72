// Stored toolbar layouts as found in the registry: any bytes either give a
// layout of known commands and separators (never a 0 entry) or leave the
// defaults in place, and the image walk stays parallel to the commands.
#include "libraries/ui/base/ToolbarLayouts.h"

#include <cstddef>
#include <cstdint>

namespace
{
namespace cz = Rux::UI::Customizable;

// Hands the input bytes to the layout reader where a stored layout would be loaded. It keeps only
// the pointer, so the bytes must outlive the object.
class FuzzStoredLayouts : public cz::CToolbarLayouts
{
public:
    FuzzStoredLayouts(const cz::CCommandSetBase* commands, const std::uint8_t* data, std::size_t size)
        : CToolbarLayouts(commands), m_data(data), m_size(size)
    {}
    bool LoadToolbar(int, cz::ToolbarLayout& layout) override
    {
        return cz::ReadStoredToolbarLayout(m_data, m_size, layout);
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cz::CCommandSetBase commands;
    // Command 3 gets another type and command 2 a flag, so the table is not uniform; each icon
    // equals its id.
    for (std::uint32_t id : {1u, 2u, 3u, 0x100u, 32800u})
        commands.AddCommand(id, "c", int(id), id == 3 ? 5 : 1, id == 2 ? 1 : 0);
    FuzzStoredLayouts layouts(&commands, data, size);
    // The closing 0 ends the list and is not an entry, so three entries are expected back below.
    const std::uint32_t defaults[] = {1, cz::kToolbarSeparator, 32800, 0};
    layouts.DefineToolbar(128, defaults);

    cz::ToolbarLayout current, byDefault;
    if (!layouts.GetToolbar(128, current) || !layouts.GetDefaultToolbar(128, byDefault))
        __builtin_trap();
    // The defaults must stay as defined, whatever the stored bytes gave for the current layout.
    if (byDefault != cz::ToolbarLayout{1, cz::kToolbarSeparator, 32800})
        __builtin_trap();
    if (current.size() > cz::kStoredToolbarEntries)
        __builtin_trap();
    std::size_t commandCount = 0;
    for (std::uint32_t entry : current)
    {
        if (entry == 0 || (entry != cz::kToolbarSeparator && !commands.HasCommand(entry)))
            __builtin_trap();
        // Adds 1 for a command and 0 for a separator.
        commandCount += entry != cz::kToolbarSeparator;
    }
    std::vector<cz::sToolbarButtonPlan> buttons;
    std::vector<std::uint32_t> ids;
    std::vector<std::int32_t> icons;
    cz::PlanToolbarButtons(commands, current, buttons, ids, icons);
    if (buttons.size() != current.size() || ids.size() != commandCount || icons.size() != commandCount)
        __builtin_trap();
    // Images count up over commands alone: the short circuit leaves next as it is for a button
    // with command 0. The default layout would give images 0 and 1, with the separator between
    // them taking none.
    int next = 0;
    for (const auto& b : buttons)
        if (b.command != 0 && b.image != next++)
            __builtin_trap();
    return 0;
}
