// Menu and toolbar resource texts: any bytes either give tables within the
// reader's bounds or are refused with nothing left behind.
#include "libraries/ui/base/MenuResources.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
// Counts the items of all levels. The depth test also runs on the empty list of a leaf, so items
// can sit only at depths 0 to kMenuResourceMaxDepth - 1 without a trap.
std::size_t CountMenuItems(const std::vector<sMenuResourceItem>& items, int depth)
{
    if (depth > kMenuResourceMaxDepth)
        __builtin_trap();
    std::size_t n = items.size();
    for (const auto& item : items)
    {
        if (item.text.size() > kMenuResourceMaxText)
            __builtin_trap();
        // Only a popup may own a list of items.
        if ((item.flags & kMenuPopup) == 0 && !item.items.empty())
            __builtin_trap();
        n += CountMenuItems(item.items, depth + 1);
    }
    return n;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<sMenuResourceItem> menu;
    if (ParseMenuResource(text, menu))
    {
        // The limit holds for the whole tree, not for each list.
        if (CountMenuItems(menu, 0) > kMenuResourceMaxItems)
            __builtin_trap();
    }
    else if (!menu.empty())
    {
        __builtin_trap();
    }
    sToolbarResource toolbar;
    // The same bytes go to the second reader, whose result does not depend on the first.
    if (ParseToolbarResource(text, toolbar))
    {
        if (toolbar.imageWidth < 1 || toolbar.imageHeight < 1 || toolbar.commands.size() > kMenuResourceMaxItems)
            __builtin_trap();
    }
    else if (!toolbar.commands.empty())
    {
        __builtin_trap();
    }
    return 0;
}
