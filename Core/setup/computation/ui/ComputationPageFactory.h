#pragma once
// The pages of the computation setup that this program has, made for the
// page host from a plan's requests and the host's working set. A kind not
// made here yields no page.
#include "Core/setup/computation/ui/AdjustmentProperty.h"

namespace Rux::ComputationSetup
{

class CDiaAdjustmentSetup;

class CComputationPageFactory : public IComputationPageFactory
{
public:
    // The dialog whose document and values the pages need; may be null.
    void SetDialog(CDiaAdjustmentSetup* dialog) { m_dialog = dialog; }
    QWidget* CreatePage(const PageRequest& request, CAdjustmentProperty& host) override;

private:
    CDiaAdjustmentSetup* m_dialog = nullptr;
};

} // namespace Rux::ComputationSetup
