#pragma once
// The common model of the definition lists: an ordered list of pointers to
// fixed-size plain records. `TDefPtrList` is a plain pointer list and serves as
// a view into another list's records; `TDefList` owns its records, copies them
// byte for byte, compares them by key and moves them through database blocks and
// shared-memory blocks.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "platform/mfc/File.h"
#include "platform/win32/Types.h"

class CIpcBuffer;

template <class T> class TDefPtrList
{
public:
    using Record = T;

    TDefPtrList() = default;
    TDefPtrList(const TDefPtrList&) = default;
    TDefPtrList& operator=(const TDefPtrList&) = default;
    virtual ~TDefPtrList() = default;

    int GetCount() const { return int(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    T* GetAt(int index) const { return m_items.at(size_t(index)); }
    T* GetHead() const { return m_items.empty() ? nullptr : m_items.front(); }
    void AddTail(T* record) { m_items.push_back(record); }
    // Drops the pointers only; the records belong to someone else.
    void RemoveAllPointers() { m_items.clear(); }

    typename std::vector<T*>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T*>::const_iterator end() const { return m_items.end(); }

protected:
    std::vector<T*> m_items;
};

namespace DefListDetail
{
// Byte comparison of two records as unsigned bytes: -1, 0 or 1.
int CompareBytes(const void* a, const void* b, size_t size);
// Block frame around a list's records.
int64_t BeginBlock(CFile& file);
void EndBlock(CFile& file, int64_t dataStart, uint32_t type);
// Reads the 8-byte block header at the current position. The block end is
// bounded by the file's length: false when the header is short or the block
// runs past the end of the file.
bool ReadBlockHeader(CFile& file, uint32_t& type, uint64_t& dataStart, uint64_t& blockEnd);
bool ReadExact(CFile& file, void* buffer, size_t size);
// The records-in-use count of a block and one record's bytes; a record of
// another size than the list's is cut or padded with zeros.
uint32_t IpcRecordCount(CIpcBuffer& buffer, int block);
// How many records of the block's record size the block holds.
uint64_t IpcCapacity(CIpcBuffer& buffer, int block);
void IpcReadRecord(CIpcBuffer& buffer, int block, int number, void* record, size_t size);
void IpcWriteRecord(CIpcBuffer& buffer, int block, int number, const void* record, size_t size);
void IpcSetRecordCount(CIpcBuffer& buffer, int block, uint32_t count);
} // namespace DefListDetail

// Traits give: int Key(const T&); void Init(T&) (a new record);
// void PrepareWrite(T&) (before a record leaves for a file or shared memory,
// false for the shared memory of lists that write theirs unchanged);
// uint32_t kBlockType (the current database block).
template <class T, class Traits> class TDefList : public TDefPtrList<T>
{
public:
    static_assert(std::is_trivially_copyable_v<T>);
    using Base = TDefPtrList<T>;

    TDefList() = default;
    explicit TDefList(const TDefPtrList<T>* source)
    {
        if (source)
            AppendCopies(*source);
    }
    TDefList(const TDefList& other) : Base() { AppendCopies(other); }
    TDefList& operator=(const TDefList& other)
    {
        Assign(&other);
        return *this;
    }
    // The list owns its records: they go with it.
    ~TDefList() override { RemoveAll(); }

    // A new record, zeroed and initialised, owned by the caller until a list
    // adopts it.
    static std::unique_ptr<T> NewRecord()
    {
        auto r = std::make_unique<T>();
        std::memset(static_cast<void*>(r.get()), 0, sizeof(T));
        Traits::Init(*r);
        return r;
    }
    static std::unique_ptr<T> NewCopy(const T& source)
    {
        auto r = NewRecord();
        std::memcpy(static_cast<void*>(r.get()), &source, sizeof(T));
        return r;
    }

    void Assign(const TDefPtrList<T>* source)
    {
        if (!source || source == this)
            return;
        // Copy first: the source may be a view into this list.
        Records copies = CopiesOf(*source);
        RemoveAll();
        AppendAll(std::move(copies));
    }
    void AppendCopies(const TDefPtrList<T>& source) { AppendAll(CopiesOf(source)); }

    // Records owned outside a list: copies being made, records being read.
    using Records = std::vector<std::unique_ptr<T>>;
    static Records CopiesOf(const TDefPtrList<T>& source)
    {
        Records copies;
        copies.reserve(size_t(source.GetCount()));
        for (T* r : source)
            copies.push_back(NewCopy(*r));
        return copies;
    }
    // Hands every record to the list, in order; nothing is handed over when
    // there is no room for all of them.
    void AppendAll(Records records)
    {
        this->m_items.reserve(this->m_items.size() + records.size());
        for (auto& r : records)
            this->m_items.push_back(r.release());
    }
    void RemoveAll()
    {
        for (T* r : this->m_items)
            delete r;
        this->m_items.clear();
    }
    // Removes the record at the index and deletes it.
    void RemoveAt(int index)
    {
        delete this->m_items.at(size_t(index));
        this->m_items.erase(this->m_items.begin() + index);
    }
    // Hands the record to the list; the list's pointer to it.
    T* Adopt(std::unique_ptr<T> record)
    {
        this->m_items.reserve(this->m_items.size() + 1);
        T* r = record.release();
        this->m_items.push_back(r);
        return r;
    }

    T* FindById(int key) { return FindIn(key); }
    const T* FindById(int key) const { return FindIn(key); }

    int Compare(const TDefPtrList<T>& other) const
    {
        if (this->GetCount() != other.GetCount())
            return this->GetCount() - other.GetCount();
        for (const T* a : this->m_items)
        {
            const int key = Traits::Key(*a);
            if (key <= 0)
                return 999;
            const T* b = nullptr;
            for (const T* r : other)
                if (Traits::Key(*r) == key)
                {
                    b = r;
                    break;
                }
            if (!b)
                return 999;
            if (const int c = DefListDetail::CompareBytes(a, b, sizeof(T)))
                return c;
        }
        return 0;
    }

    int WriteBlock(CFile& file) { return WriteBlockAs(file, Traits::kBlockType); }

    // 1 when every record went to the block, 0 when the block has no room for
    // them (the block is then left as it was).
    int WriteToIpc(CIpcBuffer& buffer, int block)
    {
        if (DefListDetail::IpcCapacity(buffer, block) < this->m_items.size())
            return 0;
        uint32_t n = 0;
        for (T* r : this->m_items)
        {
            ++n;
            if (Traits::kPrepareIpc)
                Traits::PrepareWrite(*r);
            DefListDetail::IpcWriteRecord(buffer, block, int(n), r, sizeof(T));
        }
        DefListDetail::IpcSetRecordCount(buffer, block, n);
        return 1;
    }

    // Appends the block's records in use; a block that cannot be read whole
    // adds nothing (and its error goes to the caller).
    int ReadFromIpc(CIpcBuffer& buffer, int block)
    {
        const uint32_t n = DefListDetail::IpcRecordCount(buffer, block);
        Records read;
        for (uint32_t i = 1; i <= n; ++i)
        {
            auto r = NewRecord();
            DefListDetail::IpcReadRecord(buffer, block, int(i), r.get(), sizeof(T));
            read.push_back(std::move(r));
        }
        AppendAll(std::move(read));
        return 1;
    }

protected:
    int WriteBlockAs(CFile& file, uint32_t type)
    {
        const int64_t start = DefListDetail::BeginBlock(file);
        for (T* r : this->m_items)
        {
            Traits::PrepareWrite(*r);
            WriteRecord(file, r);
        }
        DefListDetail::EndBlock(file, start, type);
        return 1;
    }
    static void WriteRecord(CFile& file, const T* r) { file.Write(r, UINT(sizeof(T))); }

    // The record of the key; the public overloads give it the list's constness.
    T* FindIn(int key) const
    {
        if (key <= 0)
            return nullptr;
        for (T* r : this->m_items)
            if (Traits::Key(*r) == key)
                return r;
        return nullptr;
    }

    // Reads records of the current layout until the block end; 0 on a short
    // record, and then the list is as it was.
    int ReadCurrentRecords(CFile& file, uint64_t blockEnd)
    {
        Records read;
        while (file.GetPosition() < blockEnd)
        {
            if (blockEnd - file.GetPosition() < sizeof(T))
                return 0;
            auto r = NewRecord();
            if (!DefListDetail::ReadExact(file, r.get(), sizeof(T)))
                return 0;
            Traits::AfterRead(*r);
            read.push_back(std::move(r));
        }
        AppendAll(std::move(read));
        return 1;
    }

    // Reads older records of `oldSize` bytes into a zeroed buffer and lets
    // `convert(record, old)` fill a new record from each.
    template <class Convert> int ReadOlderRecords(CFile& file, uint64_t blockEnd, size_t oldSize, Convert convert)
    {
        std::vector<uint8_t> old(oldSize);
        Records read;
        while (file.GetPosition() < blockEnd)
        {
            if (blockEnd - file.GetPosition() < oldSize)
                return 0;
            std::fill(old.begin(), old.end(), uint8_t(0));
            if (!DefListDetail::ReadExact(file, old.data(), oldSize))
                return 0;
            auto r = NewRecord();
            convert(*r, old.data());
            Traits::AfterRead(*r);
            read.push_back(std::move(r));
        }
        AppendAll(std::move(read));
        return 1;
    }
};
