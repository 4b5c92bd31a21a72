#include "libraries/genbin2/FilePool.h"

#include <algorithm>

#include "libraries/genbin2/File.h"

namespace Rux::GenBin2
{

FilePool::FilePool(File* file)
{
    Add(file);
}

FilePool::FilePool(const std::vector<File*>& files)
{
    AddRange(files);
}

bool FilePool::SetLimit(int32_t limit)
{
    if (!m_files.empty() || limit < 1)
        return false;
    m_limit = limit;
    return true;
}

bool FilePool::IsOpen(size_t index) const
{
    return m_files[index] && m_files[index]->IsOpen();
}

void FilePool::Clear(bool deleteFiles)
{
    if (deleteFiles)
        for (File* file : m_files)
            delete file;
    m_files.clear();
    m_recent.clear();
}

void FilePool::Add(File* file)
{
    m_files.push_back(file);
    const size_t index = m_files.size() - 1;
    if (m_files.size() < size_t(m_limit))
        return;
    if (IsTracking())
    {
        if (!IsOpen(index))
            return;
        while (m_recent.size() >= size_t(m_limit))
            CloseOldest(1);
        m_recent.push_front(index);
        return;
    }
    for (size_t i = 0; i < m_files.size(); ++i)
        if (IsOpen(i))
            m_recent.push_front(i);
}

void FilePool::AddRange(const std::vector<File*>& files)
{
    if (!m_files.empty())
    {
        for (File* file : files)
            Add(file);
        return;
    }
    m_files = files;
    if (size_t(m_limit) >= files.size())
        return;
    for (size_t i = 0; i < m_files.size(); ++i)
        if (IsOpen(i))
            m_recent.push_front(i);
    while (m_recent.size() > size_t(m_limit))
        CloseOldest(1);
}

void FilePool::ReopenWithRetry(size_t index)
{
    File* file = m_files[index];
    if (!file || file->IsOpen())
        return;
    if (!file->Reopen())
    {
        // Free handles for the process in one step, then try once more.
        CloseOldest(10);
        file->Reopen();
    }
}

File* FilePool::Get(size_t index)
{
    if (index >= m_files.size())
        return nullptr;
    const auto found = std::find(m_recent.begin(), m_recent.end(), index);
    if (found == m_recent.begin())
        return m_files[index];
    if (found != m_recent.end())
    {
        m_recent.erase(found);
        m_recent.push_front(index);
        return m_files[index];
    }
    while (m_recent.size() >= size_t(m_limit))
        CloseOldest(1);
    ReopenWithRetry(index);
    m_recent.push_front(index);
    return m_files[index];
}

void FilePool::Touch(size_t index, bool reopen)
{
    if (index >= m_files.size())
        return;
    while (m_recent.size() >= size_t(m_limit))
        CloseOldest(1);
    if (reopen)
        ReopenWithRetry(index);
    m_recent.push_front(index);
}

void FilePool::CloseOldest(size_t n)
{
    for (size_t i = 0; i < n && !m_recent.empty(); ++i)
    {
        if (File* file = m_files[m_recent.back()])
            file->Close();
        m_recent.pop_back();
    }
}

} // namespace Rux::GenBin2
