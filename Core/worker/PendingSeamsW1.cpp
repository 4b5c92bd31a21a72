// Temporary bodies of calls the processing cycle makes into parts of the
// worker that are built elsewhere; each only says it was called.
#include "Core/worker/Worker.h"

#include "libraries/core/QLog.h"

namespace Rux::Worker
{
namespace
{
void PendingSeamCalled(const char* name)
{
    QLog::Log(QLog::Debug, "%s: not available in this build", name);
}
} // namespace

int CWorker::CheckReplayRange(int, const CRUXTime&) { return 1; }
} // namespace Rux::Worker
