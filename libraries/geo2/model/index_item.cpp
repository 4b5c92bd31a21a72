/*
 * Turns an authority code given as text into a number for the numeric overload.
 */
#include "libraries/geo2/model/index_item.h"

#include <climits>
#include <cstdlib>

namespace Rux::geo2
{

void authorized_index_item::set_authority(const std::string& registry, const std::string& code_text)
{
  const char* begin = code_text.c_str();
  char* end = nullptr;
  const long code = std::strtol(begin, &end, 10);
  // Trailing text is ignored: 12ab gives 12, ab gives -1.
  const bool number = end != begin && code >= INT32_MIN && code <= INT32_MAX;
  authorized_item::set_authority(registry, number ? int32_t(code) : -1);
}

} // namespace Rux::geo2
