#pragma once
// Shared pieces of the document tests: a scratch folder, file bytes, and a
// message-box service that records every box and answers as told.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

#include "libraries/core/QLog.h"
#include "platform/win32/MessageBox.h"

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
} // namespace doctest_fixture
