/*
 * Looks an icon up by name in a cache and, on a miss, asks the registered providers in order of
 * registration until one answers.
 */
#include "libraries/canvas/icons.h"

#include <unordered_map>
#include <vector>

namespace Rux::canvas
{
namespace
{
std::vector<icon_provider>& providers()
{
    static std::vector<icon_provider> list;
    return list;
}

std::unordered_map<std::string, std::shared_ptr<subcanvas>>& cache()
{
    static std::unordered_map<std::string, std::shared_ptr<subcanvas>> map(8);
    return map;
}
} // namespace

void register_icon_provider(icon_provider provider)
{
    providers().push_back(std::move(provider));
}

std::shared_ptr<subcanvas> find_icon(const std::string& name, base& canvas)
{
    auto& known = cache();
    if (const auto it = known.find(name); it != known.end())
        return it->second;
    std::shared_ptr<subcanvas> found;
    for (const auto& provider : providers())
    {
        try
        {
            found = provider(name, canvas);
        }
        catch (...)
        {
            found.reset();
        }
        if (found)
            break;
    }
    // A miss or a throw is stored as well, so a provider registered later is not asked for this
    // name until clear_icon_cache has run.
    known.emplace(name, found);
    return found;
}

void clear_icon_cache()
{
    auto& known = cache();
    known.clear();
    known.rehash(8);
}

} // namespace Rux::canvas
