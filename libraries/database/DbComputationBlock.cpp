#include "libraries/database/DbComputationBlock.h"

#include <cstring>

#include "libraries/core/Archive.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/NodeDefList.h"
#include "libraries/database/ObsDefList.h"
#include "libraries/database/OutputDefs.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

namespace
{
constexpr size_t kCompOldStorageSize = 400;
constexpr size_t kCompOldSkip = 304;
// Builds from which a type-34 block starts with its layout flag.
constexpr unsigned kCompFirstFlaggedBuild = 9;

// The storage record of a block without one, from the 400 bytes the type-3
// layout kept (all zero for a type-34 block): {record offset, old offset, size}.
void CompStorageFromOld(const BYTE* old, sDbStorageRecord& record)
{
    std::memset(record.bytes, 0, sizeof record.bytes);
    // Two texts, copied up to a limit and kept terminated.
    std::memcpy(record.bytes, old, 259);
    std::memcpy(record.bytes + 260, old + 260, 16);
    struct Field
    {
        size_t to, from, size;
    } const fields[] = {{344, 280, 4}, {348, 284, 4}, {352, 288, 4}, {360, 296, 8}, {368, 304, 8},
                        {376, 312, 8}, {384, 320, 8}, {424, 360, 8}, {432, 368, 8}, {440, 376, 8},
                        {448, 384, 4}, {452, 388, 4}, {456, 392, 4}};
    for (const Field& f : fields)
        std::memcpy(record.bytes + f.to, old + f.from, f.size);
}

// Older objects name their attitude sources by the pitch/roll/heave ids
// (46000000 + system x 10 + k) and their heading by the old heading type (11);
// the modules know these sources only as the attitude (92, else 93) and the
// heading (94) observations of the same system or number. An id whose new
// observation is not defined stays as it was.
void CompMigrateObjectObservationIds(CObjDefList& objects, const CObsDefList& observations)
{
    auto systemObservation = [&](int systemId, int type) -> int {
        for (const sObsDef* obs : observations)
            if (obs->systemId == systemId && obs->type == type)
                return obs->id;
        return 0;
    };
    for (sObjDef* object : objects)
    {
        for (int32_t& id : object->attitudeObs)
            if (id >= 46000000 && id <= 46999999)
            {
                const int systemId = (id % 1000000) / 10;
                int replacement = systemObservation(systemId, 92);
                if (replacement == 0)
                    replacement = systemObservation(systemId, 93);
                if (replacement != 0)
                    id = replacement;
            }
        for (int32_t& id : object->headingObs)
            if (id >= 11000000 && id <= 11999999)
            {
                const int replacement = 94000000 + id % 1000000;
                if (observations.FindById(replacement))
                    id = replacement;
            }
    }
}

bool CompReadExact(CFile& file, void* target, size_t size)
{
    return file.Read(target, UINT(size)) == size;
}
} // namespace

bool DbReadComputationBlock(uint32_t type, const std::vector<BYTE>& data, unsigned build,
                            const sDbComputationLists& lists)
{
    if (type != kDbComputationBlock && type != kDbComputationBlockOld)
        return false;
    std::vector<BYTE> copy = data;
    CMemFile file(copy.data(), UINT(copy.size()));
    BYTE old[kCompOldStorageSize] = {};
    bool whole = false;
    try
    {
        uint8_t layout = type == kDbComputationBlock ? 1 : 0;
        if (type == kDbComputationBlock && build >= kCompFirstFlaggedBuild && !CompReadExact(file, &layout, 1))
            throw 0;
        const BOOL current = layout != 0 ? TRUE : FALSE;

        CAdjDefList scratchComputations;
        CAdjDefList& computations = lists.computations ? *lists.computations : scratchComputations;
        computations.RemoveAll();
        computations.ReadBlock(file, lists.nodes, lists.observations, current);

        CFixDef scratchFix;
        (lists.fix ? *lists.fix : scratchFix).ReadBinary(file, current != FALSE);
        if (type == kDbComputationBlockOld &&
            (!CompReadExact(file, old, sizeof old) || file.Seek(kCompOldSkip, CFile::current) > file.GetLength()))
            throw 0;

        // The output definitions are an archive stream: read them from the
        // bytes left and move on by what they took.
        const ULONGLONG at = file.GetPosition();
        const std::vector<char> rest(copy.begin() + std::ptrdiff_t(at), copy.end());
        Rux::ByteVectorArchive archive(rest);
        COutputDefList scratchOutputs;
        (lists.outputs ? *lists.outputs : scratchOutputs).Read(archive, current);
        file.Seek(LONGLONG(at + archive.position()), CFile::begin);

        CObjDefList scratchObjects;
        CObjDefList& objects = lists.objects ? *lists.objects : scratchObjects;
        const ObjTideImport noImport = [](const sObjTideRecord&) { return -1; };
        if (!objects.ReadSettings(file, current, lists.tideImport ? lists.tideImport : noImport))
            throw 0;
        if (lists.observations)
            CompMigrateObjectObservationIds(objects, *lists.observations);

        if (layout < 2)
        {
            // The older layouts name each object's priority node: objects
            // whose node is known get running priorities in file order.
            uint32_t count = 0;
            if (!CompReadExact(file, &count, 4))
                throw 0;
            int index = 0;
            for (uint32_t i = 0; i < count; ++i)
            {
                uint32_t pair[2] = {};
                if (!CompReadExact(file, pair, sizeof pair))
                    throw 0;
                const sNodeDef* node = lists.nodes ? lists.nodes->FindById(int(pair[1])) : nullptr;
                sObjDef* object = node && lists.objects ? lists.objects->FindById(node->objectId) : nullptr;
                if (object)
                {
                    object->priority = index++;
                    object->priorityNode = int32_t(pair[1]);
                }
            }
            if (layout == 0 && build <= 1 && file.Seek(8, CFile::current) > file.GetLength())
                throw 0;
        }
        if (lists.storage)
        {
            if (file.GetPosition() >= file.GetLength())
                CompStorageFromOld(old, *lists.storage);
            else if (!CompReadExact(file, lists.storage->bytes, sizeof lists.storage->bytes))
                throw 0;
        }
        whole = true;
    }
    catch (const CFileException&)
    {}
    catch (const Rux::IArchiveException&)
    {}
    catch (int)
    {}
    file.Detach();
    return whole;
}

std::vector<BYTE> DbWriteComputationBlock(CAdjDefList& computations, const CFixDef& fix, const COutputDefList& outputs,
                                          const CObjDefList& objects, const sDbStorageRecord& storage)
{
    CMemFile file;
    const uint8_t layout = kDbComputationLayout;
    file.Write(&layout, 1);
    computations.WriteBlock(file);
    fix.WriteBinary(file);
    std::vector<char> archived;
    {
        Rux::ByteVectorArchive archive(archived);
        outputs.Write(archive);
    }
    if (!archived.empty())
        file.Write(archived.data(), UINT(archived.size()));
    objects.WriteSettings(file);
    file.Write(storage.bytes, sizeof storage.bytes);
    const ULONGLONG size = file.GetLength();
    BYTE* bytes = file.Detach();
    std::vector<BYTE> data(bytes, bytes + size);
    free(bytes);
    return data;
}
