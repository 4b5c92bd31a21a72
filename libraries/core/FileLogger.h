#pragma once
// The logging interface that library components take from their host, and
// its implementation over the process log: on first use it points the log at
// a file in the project's log folder.
#include <memory>
#include <string>

#include "libraries/core/ProjectFolders.h"

class ISettingsProvider;

namespace Rux::Logging
{
class ILogger
{
public:
    virtual ~ILogger() = default;
    virtual void Log(int level, const std::string& text) = 0;
};
} // namespace Rux::Logging

class DorvuLogger : public Rux::Logging::ILogger
{
public:
    DorvuLogger();
    ~DorvuLogger() override;
    DorvuLogger(const DorvuLogger&) = delete;
    DorvuLogger& operator=(const DorvuLogger&) = delete;

    // Sets up the log file "<log folder>/<name>[_YYYYMMDD_HHMMSS].log" and the
    // process log (level from the provider's "Log level", default 1). Nothing
    // when already opened.
    void Open(const std::string& name, ISettingsProvider* provider, bool timeStamped, int sinkFlags);
    // Interface levels 0 Debug, 1-2 Info, 3 Warning, 4 Error, 5-7 Fatal, other Error.
    void Log(int level, const std::string& text) override;

    static int MapLevel(int level);
    const std::string& GetFileName() const { return m_fileName; }
    int GetLevel() const { return m_level; }

private:
    std::shared_ptr<Rux::IProjectFolders> m_project;
    bool m_opened = false;
    bool m_used = false;
    std::string m_fileName;
    int m_level = 1;
    // Whether this logger made the file, and its size right after opening, so
    // that only an unused file of its own is removed again.
    bool m_created = false;
    long long m_sizeAtOpen = -1;
};
