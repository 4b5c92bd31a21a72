#pragma once
// A calibration tool set's host for tests: it keeps every request word the
// tool set asked the worker for.
#include <vector>

#include "Core/app/CalibrationTools.h"

namespace Rux::App
{
class FakeCalibrationToolsHost : public ICalibrationToolsHost
{
public:
    void RequestWorker(uint64_t bits) override { requests.push_back(bits); }

    std::vector<uint64_t> requests;
};
} // namespace Rux::App
