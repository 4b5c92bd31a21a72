#pragma once
// The worker's side of the line information: where the vessel is against the
// planned lines, published in "STEERED_" for the modules and handed to the
// user interface with the worker's results, and the tug's position the view
// follows. The values are worked out by the helpers of LineOffsetInfo.h,
// which stay free of the worker they serve.
//
// CWorkerLineOffset keeps what it needs between passes (the last result's
// time, the touchdown line, the pipe results reader and its own datum
// engine). It reads the document and the run plan through IWorkerContext, the
// replay's progress from the recording part, and the current epoch the
// triggers read; the steered-line buffer is the worker's, shared with the
// module layouts that name it. CWorker holds it.
#include "Core/worker/CycleReads.h"
#include "Core/worker/CycleSteps.h"
#include "Core/worker/LineOffsetInfo.h"
#include "Core/worker/WorkerContext.h"
#include "Core/worker/WorkerRecording.h"
#include "libraries/ipc/IpcBuffer.h"

#include <memory>
#include <string>

namespace Rux::Worker
{
class CWorkerLineOffset : public ICycleLineOffset
{
public:
    // positionResults: the position filter's results the worker opens (null
    // while the module or its buffer is missing).
    CWorkerLineOffset(IWorkerContext& context, const CWorkerRecording& recording, const sCycleEpoch& epoch,
                      std::unique_ptr<CIpcBuffer>& steered, std::string steeredName,
                      const std::unique_ptr<CIpcBuffer>& positionResults)
        : m_context(context), m_recording(recording), m_epoch(epoch), m_steered(steered),
          m_steeredName(std::move(steeredName)), m_positionResults(positionResults)
    {}
    CWorkerLineOffset(const CWorkerLineOffset&) = delete;
    CWorkerLineOffset& operator=(const CWorkerLineOffset&) = delete;

    // Where the vessel is against the planned lines, published in
    // "STEERED_". 1 when a result with a new time was found.
    int SetLineOffsetInfo(CIpcBuffer* positionResults);
    // The same from the position filter's results (the cycle's step).
    int UpdateLineOffset() override { return SetLineOffsetInfo(m_positionResults.get()); }
    // Creates the line information buffer when there is none and lays out its
    // nine blocks when it has none yet; false when it cannot be used.
    bool InitLineOffsetBuffer();
    // 0 without a result buffer or when the document lock is refused.
    int UpdateTugPosition(CIpcBuffer* positionResults);
    // The same from the position filter's results (the request's).
    int UpdateTugPosition() { return UpdateTugPosition(m_positionResults.get()); }

private:
    IWorkerContext& m_context;
    const CWorkerRecording& m_recording;
    const sCycleEpoch& m_epoch;
    std::unique_ptr<CIpcBuffer>& m_steered;
    const std::string m_steeredName;
    const std::unique_ptr<CIpcBuffer>& m_positionResults;
    CLineOffsetState m_state;
};
} // namespace Rux::Worker
