#pragma once
// What the display manager's dialogs read of the project's settings; the
// program hands its own over, tests a fake.
#include "platform/mfc/CString.h"

namespace dm::ui
{
class IProjectSettings
{
public:
    virtual ~IProjectSettings() = default;
    virtual CString GetDisplaySettingsFolder(bool trailingSeparator) const = 0;
    virtual CString GetTemplateDatabase() const = 0;
    virtual CString GetUser() const = 0;
};
} // namespace dm::ui
