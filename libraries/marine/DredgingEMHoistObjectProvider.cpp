#include "libraries/marine/DredgingEMHoistObjectProvider.h"

namespace Rux::Dredging
{
std::unique_ptr<IDredgingEMHoistObjectProvider> CreateObjectProvider(const CDredgingEMHoistProviderSettings&,
                                                                     const sObjectProviderContext&)
{
    throw CDredgingEMHoistObjectProviderCreationException();
}
} // namespace Rux::Dredging
