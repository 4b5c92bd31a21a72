#pragma once
// An ordered pool of container files addressed by index, which keeps at most
// a limit of them open: once it holds that many files it remembers the order
// of use, closes the least recently used file when another must be opened and
// reopens a closed file, at the position it was left, when it is asked for.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace Rux::GenBin2
{

class File;

class FilePool
{
public:
    FilePool() = default;
    explicit FilePool(File* file);
    explicit FilePool(const std::vector<File*>& files);
    ~FilePool() = default;
    FilePool(const FilePool&) = delete;
    FilePool& operator=(const FilePool&) = delete;

    // Deletes the files too when asked; the pool does not own them otherwise.
    void Clear(bool deleteFiles);
    void Add(File* file);
    void AddRange(const std::vector<File*>& files);
    // The file opened and marked most recently used; for a tracking pool.
    File* Get(size_t index);
    void Touch(size_t index, bool reopen);
    void CloseOldest(size_t n);

    // The file for reading or writing: through Get while the pool tracks,
    // as it is otherwise. Null for an index beyond the pool.
    File* Use(size_t index)
    {
        if (index >= m_files.size())
            return nullptr;
        // The file used last is asked for once or more per record of a walk.
        if (!IsTracking() || m_recent.front() == index)
            return m_files[index];
        return Get(index);
    }
    // The file as it is, open or not (its index stays in memory when closed).
    File* At(size_t index) const { return index < m_files.size() ? m_files[index] : nullptr; }
    size_t GetCount() const { return m_files.size(); }
    bool IsTracking() const { return !m_recent.empty(); }
    const std::deque<size_t>& GetRecentlyUsed() const { return m_recent; }
    int32_t GetLimit() const { return m_limit; }
    // Only while the pool holds no files.
    bool SetLimit(int32_t limit);

private:
    bool IsOpen(size_t index) const;
    void ReopenWithRetry(size_t index);

    std::vector<File*> m_files;
    std::deque<size_t> m_recent; // front: most recently used
    int32_t m_limit = 100;
};

} // namespace Rux::GenBin2
