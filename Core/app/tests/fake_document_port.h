#pragma once
// A stand-in for the document's port: it records the requests made of the
// worker, in order, and hands out the project folders a test sets. A test
// that must see the moment of a request (a lock held, the order among other
// calls) sets onRequest.
#include "Core/app/DocumentPort.h"

#include <functional>
#include <memory>
#include <vector>

namespace Rux::App
{
class CFakeDocumentPort : public IDocumentPort
{
public:
    void RequestWorker(WorkerRequest request) override
    {
        requests.push_back(request);
        if (onRequest)
            onRequest(request);
    }
    std::shared_ptr<Rux::IProjectFolders> ProjectFolders() const override { return folders; }

    // Every request made so far, together.
    WorkerRequest Requested() const
    {
        WorkerRequest all = WorkerRequest::None;
        for (WorkerRequest r : requests)
            all |= r;
        return all;
    }

    std::vector<WorkerRequest> requests;
    std::shared_ptr<Rux::IProjectFolders> folders;
    std::function<void(WorkerRequest)> onRequest;
};
} // namespace Rux::App
