#pragma once
// The pages of the computation setup that this program has, made for the
// page host from a plan's requests and the host's working set. A kind not
// made here yields no page.
#include "Core/setup/computation/ui/AdjustmentProperty.h"
#include "Core/setup/echosounder/ProcessingPage.h"

#include <functional>

class CSession;
struct sSysDef;
namespace Rux::App
{
struct sComputationSetupCopies;
}

namespace Rux::ComputationSetup
{

class IComputationSetupHost;
struct sSetupValues;

// What the pages read and edit of the dialog that makes them: the document
// behind it, its working copies and the document's values it read. Given
// as parts, so that the factory does not need the dialog that owns it.
struct sComputationPageSources
{
    IComputationSetupHost* host = nullptr;
    App::sComputationSetupCopies* copies = nullptr;
    const sSetupValues* values = nullptr;
};

class CComputationPageFactory : public IComputationPageFactory
{
public:
    // The dialog's document, copies and values; without them (a gallery or a
    // test) the pages are made without a document.
    void SetSources(const sComputationPageSources& sources) { m_sources = sources; }
    QWidget* CreatePage(const PageRequest& request, CAdjustmentProperty& host) override;

private:
    // What the echosounder pages read of the setup at each activation: the
    // driver's flags, the processing module, the section limit and the
    // session's lines.
    std::function<Echosounder::sProcessingContext()> ProcessingContext(const sSysDef* system, CSession* session) const;

    sComputationPageSources m_sources;
};

} // namespace Rux::ComputationSetup
