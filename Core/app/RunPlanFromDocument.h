#pragma once
// The worker's run plan, taken from the document in one place: copies of
// everything the modules' settings writers read, so that they never look at
// the document themselves. The caller holds the document mutex.
#include <memory>

namespace Rux::Worker
{
struct sRunPlan;
}

namespace Rux::App
{
class CControllerDoc;

std::shared_ptr<const Worker::sRunPlan> MakeRunPlan(CControllerDoc& doc);
} // namespace Rux::App
