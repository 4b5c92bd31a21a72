#pragma once
// Builds survey database images for tests: a block count followed by typed
// blocks, with helpers for block-33 and block-1 header-list payloads.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace dbtest
{

using Bytes = std::vector<uint8_t>;

template <typename T> void Put(Bytes& b, const T& v)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    b.insert(b.end(), p, p + sizeof(T));
}

inline Bytes Filled(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 7);
    return b;
}

struct Block
{
    uint32_t type;
    Bytes data;
    int64_t lengthOverride = -1; // a header that lies about its length
};

class DbBuilder
{
public:
    DbBuilder& Add(uint32_t type, Bytes data)
    {
        blocks.push_back({type, std::move(data)});
        return *this;
    }
    Bytes Image(int32_t countOverride = INT32_MIN) const
    {
        Bytes out;
        Put(out, countOverride == INT32_MIN ? int32_t(blocks.size()) : countOverride);
        for (const Block& b : blocks)
        {
            Put(out, b.type);
            Put(out, uint32_t(b.lengthOverride >= 0 ? uint32_t(b.lengthOverride) : b.data.size()));
            out.insert(out.end(), b.data.begin(), b.data.end());
        }
        return out;
    }
    std::vector<Block> blocks;
};

// One record of block 33: size, flag, id, payload, link.
inline void PutRecord33(Bytes& b, int32_t recId, const Bytes& payload, uint8_t flag = 0, int32_t link = -1)
{
    Put(b, uint32_t(payload.size()));
    Put(b, flag);
    Put(b, recId);
    b.insert(b.end(), payload.begin(), payload.end());
    Put(b, link);
}

// One record of the old block 1: id, payload (catalogue size), link, link2.
inline void PutRecord1(Bytes& b, int32_t recId, const Bytes& payload, int32_t link, int32_t link2)
{
    Put(b, recId);
    b.insert(b.end(), payload.begin(), payload.end());
    Put(b, link);
    Put(b, link2);
}

// The payload of a version record (151): version word and build.
inline Bytes VersionPayload(int32_t version = 700, int32_t build = 18)
{
    Bytes b;
    Put(b, version);
    Put(b, build);
    return b;
}

class TempDir
{
public:
    TempDir()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "ruxdbtest.XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        const auto p = path / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p.string();
    }
    static Bytes Read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::filesystem::path path;
};

} // namespace dbtest
