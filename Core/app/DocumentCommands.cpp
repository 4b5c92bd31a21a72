// The storage split the operator asks for from the menu.
#include "Core/app/ControllerDoc.h"

namespace Rux::App
{
void CControllerDoc::SplitStorageNow()
{
    m_split.splitRequested = true;
    CheckRecordingSplit();
}
} // namespace Rux::App
