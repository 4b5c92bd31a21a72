#pragma once
// Helpers of the definition-list tests: records, header lists and lists moved
// through a database block in a temporary file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "libraries/database/DbBlockFile.h"
#include "libraries/database/HdrList.h"
#include "libraries/database/tests/db_builder.h"
#include "platform/mfc/File.h"

namespace deftest
{

using dbtest::Bytes;

template <class T> T Zeroed()
{
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
}

inline sObsDef Obs(int id, int system, int type, int from = 0, int to = 0, int number = 0)
{
    auto o = Zeroed<sObsDef>();
    o.id = id;
    o.systemId = system;
    o.type = type;
    o.fromNode = from;
    o.toNode = to;
    o.number = number;
    std::snprintf(o.name, sizeof o.name, "obs %d", id);
    return o;
}

inline sNodeDef Node(int id, int type, int object, double x = 0, double y = 0, double z = 0, int number = 0)
{
    auto n = Zeroed<sNodeDef>();
    n.id = id;
    n.type = type;
    n.objectId = object;
    n.x = x;
    n.y = y;
    n.z = z;
    n.number = number ? number : id % 10000;
    std::snprintf(n.name, sizeof n.name, "node %d", id);
    return n;
}

template <class List, class T> void Add(List& list, const T& record)
{
    list.Adopt(List::NewCopy(record));
}

// The list written as the only block of a fresh database image; returns the
// file's bytes.
template <class Write> Bytes WriteBlockImage(const dbtest::TempDir& dir, const std::string& name, Write write)
{
    const std::string path = (dir.path / name).string();
    {
        CFile file(path.c_str(), CFile::modeCreate | CFile::modeReadWrite);
        const int32_t count = 1;
        file.Write(&count, 4);
        write(file);
    }
    return dbtest::TempDir::Read(path);
}

// Opens a database image and positions the file at its first block header.
inline std::string ImagePath(const dbtest::TempDir& dir, const std::string& name, const Bytes& image)
{
    return dir.Write(name, image);
}

inline Bytes BlockData(const Bytes& image)
{
    // count (4), type (4), length (4), data
    uint32_t length;
    std::memcpy(&length, image.data() + 8, 4);
    return Bytes(image.begin() + 12, image.begin() + 12 + length);
}

inline uint32_t BlockType(const Bytes& image)
{
    uint32_t type;
    std::memcpy(&type, image.data() + 4, 4);
    return type;
}

inline void AddHdr(CHdrList& header, int recId, const Bytes& payload)
{
    header.AddRecord(recId, int(payload.size()), payload.data(), -1);
}

inline Bytes Words(std::initializer_list<int32_t> words, size_t size = 0)
{
    Bytes b;
    for (int32_t w : words)
        dbtest::Put(b, w);
    if (b.size() < size)
        b.resize(size, 0);
    return b;
}

template <class T> void PutAt(Bytes& b, size_t offset, const T& v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

} // namespace deftest
