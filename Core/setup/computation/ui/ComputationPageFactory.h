#pragma once
// The pages of the computation setup that this program has, made for the
// page host from a plan's requests and the host's working set. A kind not
// made here yields no page.
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/echosounder/ProcessingPage.h"

#include <functional>

class CSession;
struct sSysDef;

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
    // What the echosounder pages read of the setup at each activation: the
    // driver's flags, the processing module, the section limit and the
    // session's lines.
    std::function<Echosounder::sProcessingContext()> ProcessingContext(const sSysDef* system, CSession* session) const;

    CDiaAdjustmentSetup* m_dialog = nullptr;
};

} // namespace Rux::ComputationSetup
