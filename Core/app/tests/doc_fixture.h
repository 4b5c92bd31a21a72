#pragma once
// Shared pieces of the document tests: a scratch folder, file bytes, a
// message-box service that records every box and answers as told, and a
// taker of the document's requests in place of the worker.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>

#include "Core/worker/tests/message_boxes.h"
#include "libraries/core/QLog.h"
#include "libraries/ipc/IpcEvent.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/NamedObjects.h"

namespace doctest_fixture
{
class ScratchDir
{
public:
    ScratchDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ruxappXXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~ScratchDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

inline std::vector<char> FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using worker_fixture::BoxScope;
using worker_fixture::RecordingBoxes;

// Takes each request as the worker's loop does (the cycle event answered with
// the ready event), so that a document without a worker does not wait out
// its time-out on every request.
class RequestTaker
{
public:
    template <class Document>
    explicit RequestTaker(const Document& doc)
        : m_cycle(CString(doc.RunState().CycleEventName().c_str())),
          m_ready(CString(doc.RunState().CycleReadyEventName().c_str())), m_thread([this] {
              while (!m_stop)
                  if (Rux::Win32::WaitForSingleObject(m_cycle.GetHandle(), 20) == WAIT_OBJECT_0)
                  {
                      Rux::Win32::ResetEvent(m_cycle.GetHandle());
                      Rux::Win32::SetEvent(m_ready.GetHandle());
                  }
          })
    {}
    ~RequestTaker()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    CIpcEvent m_cycle, m_ready;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
} // namespace doctest_fixture
