#pragma once
// The two things nearly every part of the document asks of the rest of it:
// work from the worker, and the project's folders. The document makes one
// port over itself and hands it to the parts by reference, so no part's host
// repeats them and one fake serves every part's tests.
#include "Core/worker/WorkerRequest.h"
#include "libraries/core/ProjectFolders.h"

#include <memory>

namespace Rux::App
{
class IDocumentPort
{
public:
    virtual ~IDocumentPort() = default;
    // ORs the requests into the worker's request mask and wakes the worker;
    // waits a little for it to take them (see CRunState::RequestWorker).
    virtual void RequestWorker(WorkerRequest requests) = 0;
    // The same for a change the worker itself made, which no one confirmed
    // (CRunState::PassOnWorkerChange).
    virtual void PassOnWorkerChange(WorkerRequest requests) { RequestWorker(requests); }
    // The project's folders as the document sees them now.
    virtual std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const = 0;
};
} // namespace Rux::App
