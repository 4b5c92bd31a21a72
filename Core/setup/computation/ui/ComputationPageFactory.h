#pragma once
// The pages of the computation setup that this program has, made for the
// page host from a plan's requests and the host's working set. A kind not
// made here yields no page.
#include "Core/setup/computation/ui/AdjustmentProperty.h"

namespace Rux::ComputationSetup
{

class CComputationPageFactory : public IComputationPageFactory
{
public:
    QWidget* CreatePage(const PageRequest& request, CAdjustmentProperty& host) override;
};

} // namespace Rux::ComputationSetup
