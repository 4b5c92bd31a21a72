// What a typed archive write and read cost per value: records of eight doubles,
// eight 32-bit integers and a short text through Rux::IArchive (typed helpers
// over the archive's virtual byte pair), beside a baseline that appends and
// copies the same memory images by hand.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "libraries/core/Archive.h"

namespace
{
// Times the same thousand records written and read through the archive and through plain byte
// copies. WriteRecords feeds the archive write benchmark and, by way of Records, supplies the
// input of both read benchmarks. The baseline read therefore depends on the archive's layout:
// 8-byte doubles, 4-byte integers, then a 32-bit length followed by the characters. A change to
// the record must be made in WriteRecords and in both baselines and the archive read loop alike.
constexpr int kRecords = 1000;
const std::string kText = "Starboard GNSS";

void WriteRecords(Rux::IArchive& archive)
{
    for (int r = 0; r < kRecords; ++r)
    {
        // The values vary with the record: for r = 3 the doubles run from 1.5 to 8.5 and the
        // integers from 24 to 31.
        for (int k = 0; k < 8; ++k)
            archive.write_double(r * 0.5 + k);
        for (int k = 0; k < 8; ++k)
            archive.write_int32(r * 8 + k);
        archive.write_string(kText);
    }
}

void BM_ArchiveWrite(benchmark::State& state)
{
    std::vector<char> bytes;
    for (auto _ : state)
    {
        // Clearing keeps the vector's capacity, so once the first pass has grown it, later passes
        // measure the writing rather than reallocation.
        bytes.clear();
        Rux::ByteVectorArchive archive(bytes);
        WriteRecords(archive);
        benchmark::DoNotOptimize(bytes.data());
    }
    // A record holds 8 + 8 + 1 = 17 values, the text counting as one, so a pass processes 17,000
    // items.
    state.SetItemsProcessed(state.iterations() * kRecords * 17);
}
BENCHMARK(BM_ArchiveWrite);

// Copies the object's memory as it stands, so T must be trivially copyable and the argument's type
// decides how many bytes are added.
template <class T> void Append(std::vector<char>& bytes, T value)
{
    const char* p = reinterpret_cast<const char*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof value);
}

void BM_BaselineWrite(benchmark::State& state)
{
    std::vector<char> bytes;
    for (auto _ : state)
    {
        bytes.clear();
        for (int r = 0; r < kRecords; ++r)
        {
            for (int k = 0; k < 8; ++k)
                Append(bytes, r * 0.5 + k);
            for (int k = 0; k < 8; ++k)
                Append(bytes, static_cast<int32_t>(r * 8 + k));
            // Without the cast a 64-bit size_t would add eight bytes instead of the four that the
            // length takes.
            Append(bytes, static_cast<uint32_t>(kText.size()));
            bytes.insert(bytes.end(), kText.begin(), kText.end());
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 17);
}
BENCHMARK(BM_BaselineWrite);

std::vector<char> Records()
{
    std::vector<char> bytes;
    Rux::ByteVectorArchive archive(bytes);
    WriteRecords(archive);
    return bytes;
}

void BM_ArchiveRead(benchmark::State& state)
{
    // Built before the loop, so that writing the records is not part of the read time.
    const std::vector<char> bytes = Records();
    for (auto _ : state)
    {
        Rux::ByteVectorArchive archive(bytes);
        double d = 0;
        int32_t i = 0;
        std::string text;
        for (int r = 0; r < kRecords; ++r)
        {
            for (int k = 0; k < 8; ++k)
                archive.read_double(d);
            for (int k = 0; k < 8; ++k)
                archive.read_int32(i);
            archive.read_string(text);
        }
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(i);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 17);
}
BENCHMARK(BM_ArchiveRead);

void BM_BaselineRead(benchmark::State& state)
{
    const std::vector<char> bytes = Records();
    for (auto _ : state)
    {
        size_t at = 0;
        double d = 0;
        int32_t i = 0;
        std::string text;
        for (int r = 0; r < kRecords; ++r)
        {
            for (int k = 0; k < 8; ++k, at += 8)
                std::memcpy(&d, bytes.data() + at, 8);
            for (int k = 0; k < 8; ++k, at += 4)
                std::memcpy(&i, bytes.data() + at, 4);
            uint32_t n = 0;
            // The 14-character text moves the offset by 4 + 14 = 18, making a record 64 + 32 + 18
            // = 114 bytes. The second record thus starts at an offset that is not a multiple of 8,
            // which is why values are fetched with memcpy and not through a cast pointer.
            std::memcpy(&n, bytes.data() + at, 4);
            text.assign(bytes.data() + at + 4, n);
            at += 4 + n;
        }
        benchmark::DoNotOptimize(d);
        benchmark::DoNotOptimize(i);
    }
    state.SetItemsProcessed(state.iterations() * kRecords * 17);
}
BENCHMARK(BM_BaselineRead);
} // namespace
