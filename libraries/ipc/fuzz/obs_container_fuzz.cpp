// Takes arbitrary bytes as a module's observation record and runs every read of
// the container over it, as a faulty module could leave the record.
#include "libraries/ipc/ObservationContainer.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
// The text comes first and has a length taken from the record, so the double is read from an
// offset that the input decides.
class Probe final : public Rux::IResultObject
{
public:
    void serialize_to(Rux::IArchive& archive, int32_t) const override { archive.write_string(m_text); }
    void serialize_from(Rux::IArchive& archive) override
    {
        archive.read_string(m_text);
        archive.read_double(m_value);
    }
    CRUXTime GetTime() const override { return CRUXTime(); }
    int32_t GetFirstId() const override { return 0; }
    int32_t GetSecondId() const override { return 0; }
    int32_t GetThirdId() const override { return 0; }
    std::string m_text;
    double m_value = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte is the block type and the rest is the record, so an input of one byte gives a
    // record of length 0.
    const int blockType = data[0];
    const int length = static_cast<int>(size - 1);
    QObsContainer container(data + 1, length, blockType, 1);
    // 280 bytes is the largest size asked for below, so one output buffer serves every copy, the
    // 152-byte elements included.
    std::vector<char> out(280);
    for (int bytes : {20, 28, 32, 40, 56, 60, 64, 72, 80, 96, 104, 112, 120, 128, 152, 160, 176, 232, 240, 256, 280})
        container.CopyAs(out.data(), bytes);
    // The sizes are tried with indexes inside and far beyond the record. Element size 4 at index 1
    // << 30 starts at byte 4294967296, which is 0 in 32 bits, so an offset worked out in 32 bits
    // would pass for the first element.
    for (int element : {152, 48, 120, 4, 36})
        for (int index : {0, 1, 7, 1000, 1 << 30})
            container.CopyElementAs(out.data(), element, index);
    Probe probe;
    container.ReadObject(probe);
    CByteArray copy;
    container.CopyTo(copy);
    return 0;
}
