// The document's message boxes (see DocumentBoxes.h).
#include "Core/app/DocumentBoxes.h"

#include "libraries/ui/base/MessageBoxCheck.h"
#include "platform/win32/MessageBox.h"

namespace Rux::App
{
// Shows message boxes and keeps each text in a set while its box is up, so a repeated request is
// answered without a second box. Both methods share the set, so a text shown by one also holds
// back the other.
int CDocumentBoxes::Show(const std::string& text, UINT style)
{
    if (!m_showing.insert(text).second)
        return Rux::DefaultMessageBoxAnswer(style);
    const int answer = MessageBox(text.c_str(), m_appName.c_str(), style);
    // Left in the set, the text would never be shown again.
    m_showing.erase(text);
    return answer;
}

int CDocumentBoxes::ShowWithYesToAll(const std::string& text, UINT style)
{
    if (!m_showing.insert(text).second)
        return IDNO;
    const Rux::MessageBoxRequest request =
        Rux::PlanMessageBoxWithCheck(text, m_appName, style, Rux::BuiltInMessageBoxCaptions());
    const int answer = Rux::ComposeMessageBoxWithCheckAnswer(style, Rux::GetMessageBoxService()->Show(request));
    m_showing.erase(text);
    return answer;
}
} // namespace Rux::App
