#pragma once
// The message boxes of a test: a service that records every box and answers
// as told, installed for a test's scope.
#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

#include <memory>
#include <mutex>
#include <vector>

namespace worker_fixture
{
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
} // namespace worker_fixture
