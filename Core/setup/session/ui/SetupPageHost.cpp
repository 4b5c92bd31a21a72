/*
 * The constructor and destructor are defaulted here, where the types owned through unique_ptr are
 * complete, as deleting them requires.
 */
#include "Core/setup/session/ui/SetupPageHost.h"

#include "Core/dialogs/ui/DiaEditCreateDynamicSurface.h"
#include "Core/dialogs/ui/DiaJobnumberHistory.h"
#include "Core/dialogs/ui/DiaProgress.h"
#include "libraries/ascii/output/TaboluHeader.h"

#include <QObject>

namespace Rux::SessionSetup
{
CSetupPageHost::CSetupPageHost() = default;
CSetupPageHost::~CSetupPageHost() = default;
} // namespace Rux::SessionSetup
