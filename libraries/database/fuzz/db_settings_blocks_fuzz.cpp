// Arbitrary bytes as a snippet-settings block, an anchor block, output
// definitions, a stored fix definition and a computation settings block.
#include <cstdint>
#include <cstring>
#include <vector>

#include "libraries/core/Archive.h"
#include "libraries/database/AdjDefList.h"
#include "libraries/database/DbComputationBlock.h"
#include "libraries/database/AnchorDefs.h"
#include "libraries/database/FixDef.h"
#include "libraries/database/OutputDefs.h"
#include "libraries/database/SnippetSettings.h"
#include "platform/mfc/Exception.h"
#include "platform/mfc/MemFile.h"

// Hands the same bytes to five readers in turn, each with its own stream or buffer, so neither the
// position nor the failure of one affects the next. Exceptions expected from damaged input are
// swallowed, while a broken promise about what was read or written back stops the process through
// a trap.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CSnippetSettingsArray snippets;
        snippets.ReadDatabaseBlock(file);
        // What was read must write back as whole records.
        CMemFile out;
        snippets.WriteDatabaseBlock(out);
        // The block is 8 bytes plus one fixed-size record per snippet, so an empty array still
        // writes 8 bytes and three snippets write 8 + 3 * sizeof(sSnippetRecord).
        if (out.GetLength() != 8 + uint64_t(snippets.GetSize()) * sizeof(sSnippetRecord))
            __builtin_trap();
    }
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CFixDef fix;
        try
        {
            fix.ReadBinary(file, size > 0 && (data[0] & 1));
            // Traps on any bit outside FIX_FLAG_ALL and also on FIX_FLAG_RESET_UNIQUE, which must
            // not survive a read. If the full set were 0x0F and the reset bit 0x04, flags of 0x05
            // would leave 0x04 and trap.
            if (fix.m_nFlags & ~(FIX_FLAG_ALL & ~FIX_FLAG_RESET_UNIQUE))
                __builtin_trap();
            fix.GetDump("fuzz");
            fix.GetDescription();
        }
        catch (const CFileException&)
        {}
    }
    {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CAnchorDefList anchors;
        anchors.Load(file);
        anchors.FindById(1);
        anchors.RemoveAll();
    }
    {
        const std::vector<char> raw(data, data + size);
        Rux::ByteVectorArchive in(raw);
        COutputDefList outputs;
        try
        {
            outputs.Read(in, TRUE);
        }
        catch (const Rux::IArchiveException&)
        {}
    }
    for (auto [type, build] : {std::pair{34u, 18u}, std::pair{34u, 8u}, std::pair{3u, 18u}})
    {
        CAdjDefList computations;
        CFixDef fix;
        COutputDefList outputs;
        CObjDefList objects;
        sDbStorageRecord storage{};
        // The struct only points at the locals above, which are new in each pass, so nothing
        // carries over between the type and build pairs.
        sDbComputationLists lists;
        lists.computations = &computations;
        lists.fix = &fix;
        lists.outputs = &outputs;
        lists.objects = &objects;
        lists.storage = &storage;
        if (!DbReadComputationBlock(type, bytes, build, lists))
            continue;
        // What was read whole composes to a block that reads back whole.
        const std::vector<BYTE> again = DbWriteComputationBlock(computations, fix, outputs, objects, storage);
        CAdjDefList back;
        sDbComputationLists backLists;
        backLists.computations = &back;
        // The rewritten block is read as type 34, build 18 whichever pair the input was read as,
        // so the other pairs also test conversion. Only the number of computations is compared,
        // not their contents.
        if (!DbReadComputationBlock(34, again, 18, backLists) || back.GetCount() != computations.GetCount())
            __builtin_trap();
    }
    return 0;
}
