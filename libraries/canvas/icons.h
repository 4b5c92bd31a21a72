#pragma once
// Named icons: a program-wide list of providers that draw an icon on a sub-canvas of the canvas
// asking for it, and a cache by name. The first answer for a name, an icon or none, is kept and
// reused for every canvas afterwards, so each name costs at most one round of providers. Used from
// the drawing thread only; nothing here locks.
#include <functional>
#include <memory>
#include <string>

#include "libraries/canvas/canvas.h"

namespace Rux::canvas
{

// Returns the icon on a sub-canvas of `canvas`, or an empty pointer for a name it does not know.
using icon_provider = std::function<std::shared_ptr<subcanvas>(const std::string& name, base& canvas)>;

void register_icon_provider(icon_provider provider);
// A provider that throws counts as having no icon; the search goes on with the next one.
std::shared_ptr<subcanvas> find_icon(const std::string& name, base& canvas);
void clear_icon_cache();

} // namespace Rux::canvas
