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

class RecordingBoxes : public Rux::IMessageBoxService
{
public:
    explicit RecordingBoxes(int answer = 0) : m_answer(answer) {}
    int Show(const Rux::MessageBoxRequest& request) override
    {
        std::lock_guard<std::mutex> g(m_mutex);
        shown.push_back(request);
        return m_answer ? m_answer : Rux::DefaultMessageBoxAnswer(request.style);
    }
    std::vector<Rux::MessageBoxRequest> Shown()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        return shown;
    }

private:
    std::mutex m_mutex;
    int m_answer;
    std::vector<Rux::MessageBoxRequest> shown;
};

// Installs a recording service for a test's scope.
class BoxScope
{
public:
    explicit BoxScope(int answer = 0) : boxes(std::make_shared<RecordingBoxes>(answer))
    {
        Rux::SetMessageBoxService(boxes);
        QLog::SetMessageBoxes(true, false);
        m_level = QLog::SetLevel(3);
    }
    ~BoxScope()
    {
        QLog::SetLevel(m_level);
        QLog::SetMessageBoxes(false, false);
        Rux::SetMessageBoxService(nullptr);
    }
    std::shared_ptr<RecordingBoxes> boxes;

private:
    int m_level = 0;
};

// Takes each request as the worker's loop does (the cycle event answered with
// the ready event), so that a document without a worker does not wait out
// its time-out on every request.
class RequestTaker
{
public:
    template <class Document>
    explicit RequestTaker(const Document& doc)
        : m_cycle(CString(doc.CycleEventName().c_str())), m_ready(CString(doc.CycleReadyEventName().c_str())),
          m_thread([this] {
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
