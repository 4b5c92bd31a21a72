#pragma once
// What a part of the worker may use of the whole: the document behind its
// mutex, the run plan the settings were last sent from, and the main window.
// The worker's parts (the result readers, the recording control, ...) are
// owned by CWorker and reach the rest only through this interface, so each
// reads the run plan and its own state and nothing of another part.
#include "Core/worker/FrameNotifications.h"
#include "Core/worker/RunPlan.h"
#include "Core/worker/WorkerDocument.h"

#include <functional>

namespace Rux::Worker
{
class IWorkerContext
{
public:
    // The document, as far as the worker may see it.
    virtual const sWorkerDocument& Document() const = 0;
    // The document mutex; a refused lock is logged when `report` is set.
    virtual bool LockDocument(const char* caller, int line, bool report) = 0;
    virtual bool UnlockDocument(const char* caller, int line, bool report) = 0;
    // The run plan of the last settings sent (a first one is taken when none was).
    virtual const sRunPlan& Plan() = 0;
    // Takes a new run plan from the document (the caller holds its mutex).
    virtual void TakeRunPlan() = 0;
    // Tells the main window (nothing without one); a non-zero value is first
    // stored as the document's notification argument. The results changed
    // before are pushed first, since the window may read them.
    virtual void PostMessageToFrame(eFrameNotification id, int value) = 0;
    // The same, and `handled` is called (on the frame's thread) once the
    // frame has handled it; at once when there is no frame.
    virtual void PostMessageToFrameThen(eFrameNotification id, int value, std::function<void()> handled)
    {
        PostMessageToFrame(id, value);
        handled();
    }
    // The results the worker hands the user interface. Taking them marks them
    // changed: they are pushed into the document at the end of the loop pass.
    virtual App::sWorkerResults& Results() = 0;
    // What the modules are told of the worker's own state, which the document
    // does not hold: the run state block (the run state, 0 to 5, and the
    // display window mode).
    virtual Protocol::sRunStateRecord RunStateRecord() = 0;

protected:
    ~IWorkerContext() = default;
};
} // namespace Rux::Worker
