#pragma once
// The document's message boxes: shown under the application's name, and
// never stacked on themselves — while a box with a text is up, a second
// request for the same text gets the box's default answer at once (the
// worker and the frame may both ask for the same warning).
#include "platform/win32/Types.h"

#include <set>
#include <string>

namespace Rux::App
{
class CDocumentBoxes
{
public:
    // The caption of every box (the application's name).
    const std::string& ApplicationName() const { return m_appName; }
    void SetApplicationName(std::string name) { m_appName = std::move(name); }

    // Shows a box unless the same one is already up (then its default answer).
    int Show(const std::string& text, UINT style);
    // A box that may carry "Yes to All" (MBX_YESTOALL) beside its buttons;
    // No while the same one is already up.
    int ShowWithYesToAll(const std::string& text, UINT style);

private:
    std::set<std::string> m_showing;
    std::string m_appName;
};
} // namespace Rux::App
