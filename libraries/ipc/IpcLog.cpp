#include "libraries/ipc/IpcLog.h"

#include "libraries/core/QLog.h"

namespace Rux
{
void IpcLogError(const std::string& text)
{
    // Names of buffers come from other processes: logged as text, never as a format.
    QLog::LogText(QLog::Error, text);
}
} // namespace Rux
