// The document's XTF storage setup in the raw-database output module's
// storage-setup block, against the bytes of an independent encoder.
#include "Core/app/tests/chain_fixture.h"
#include "Core/app/tests/doc_access.h"

#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/ObjectRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using chain_fixture::Chain;

// Runs the Python encoder through a shell and decodes the first line it prints, two hex digits to
// a byte: "0aff" gives 0x0A, 0xFF. The result is empty when the pipe cannot be opened or nothing
// is printed, so callers must check for that before comparing.
std::vector<BYTE> ReferenceSetup(const char* which)
{
    const std::string cmd = std::string(RUX_PYTHON3) + " " + RUX_APP_TESTS_DIR +
                            "/../../../libraries/drivers/tools/xtf_setup_reference.py " + which;
    std::string hex;
    if (FILE* p = popen(cmd.c_str(), "r"))
    {
        char buf[4096];
        while (fgets(buf, sizeof buf, p))
            hex += buf;
        pclose(p);
    }
    std::vector<BYTE> bytes;
    for (size_t i = 0; i + 1 < hex.size() && hex[i] != '\n'; i += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Copies the block out while the lock is held, so the result stays valid when the worker writes
// the buffer again. It is empty when there is no output module or the lock fails.
std::vector<BYTE> StorageSetupBlock(Rux::Worker::CWorker& worker)
{
    CChildProcess* dbOut = worker.Chain().Slot(Rux::Worker::eModuleRole::DbOutDriver);
    if (!dbOut)
        return {};
    // Opened by name as a second reader, so the test sees the shared contents and not the worker's
    // own object.
    CIpcBuffer reader(dbOut->GetSettingsBuffer()->GetName(), 0);
    if (!reader.Lock())
        return {};
    // The protocol numbers its blocks from 1, the buffer's accessors count from 0.
    const uint32_t index = Rux::Protocol::DbOutBlock::kStorageSetup - 1;
    const auto& shared = reader.GetBuffer();
    std::vector<BYTE> bytes(static_cast<const BYTE*>(shared.GetBlockData(index)),
                            static_cast<const BYTE*>(shared.GetBlockData(index)) + shared.GetBlockSize(index));
    // EXPECT, because ASSERT cannot be used in a function that returns a value; it also lets the
    // unlock below run.
    EXPECT_EQ(Rux::Protocol::kTypeStorageSetup, shared.GetBlockType(index));
    reader.Unlock();
    return bytes;
}

// The block may be longer than the archive: with 60 archive bytes in a block of 100, bytes 0 to 59
// must match and 60 to 99 must be zero.
void ExpectSetupThenZeros(const std::vector<BYTE>& block, const std::vector<BYTE>& archive)
{
    ASSERT_GE(block.size(), archive.size());
    EXPECT_EQ(std::vector<BYTE>(block.begin(), block.begin() + archive.size()), archive);
    for (size_t i = archive.size(); i < block.size(); ++i)
        ASSERT_EQ(block[i], 0) << "stale byte at " << i;
}

TEST(XtfSetupBuffer, TheDbOutModuleGetsTheDocumentsSetup)
{
    Chain chain(Rux::App::RunModeOnline);
    const std::vector<BYTE> full = ReferenceSetup("full");
    ASSERT_FALSE(full.empty());
    CByteArray bytes;
    for (BYTE b : full)
        bytes.Add(b);
    ASSERT_EQ(1, Rux::LoadFromByteArray(DocAccess::xtfSetup(chain.doc), bytes));

    auto& worker = *chain.worker;
    ASSERT_TRUE(worker.StartModules());
    ExpectSetupThenZeros(StorageSetupBlock(worker), full);

    // A smaller setup sent later leaves nothing of the first behind.
    DocAccess::xtfSetup(chain.doc).Reset();
    // The reset changes only the document; the block follows once the settings are sent again.
    worker.Senders().SendDrvDbOutSettings();
    CByteArray reset;
    Rux::Xtf::CStorageSetup defaults;
    ASSERT_EQ(1, Rux::SaveToByteArray(reset, defaults, 64));
    const std::vector<BYTE> resetBytes(reset.GetData(), reset.GetData() + reset.GetSize());
    ExpectSetupThenZeros(StorageSetupBlock(worker), resetBytes);
    worker.Shutdown(2000);
}
// Observations that left the survey database leave the setup when the
// document refreshes it after loading the project's session.
TEST(XtfSetupBuffer, RefreshDropsObservationsTheDatabaseLacks)
{
    Chain chain(Rux::App::RunModeOnline);
    ASSERT_GT(DocAccess::observations(chain.doc).GetCount(), 0);
    const int32_t kept = DocAccess::observations(chain.doc).GetAt(0)->id;
    // Ends one above the highest id, so no observation has it: ids 1 and 4 give 2, then 5.
    int32_t missing = 1;
    for (const sObsDef* obs : DocAccess::observations(chain.doc))
        missing = std::max(missing, obs->id + 1);
    Rux::Xtf::CBasicSetup& first = *DocAccess::xtfSetup(chain.doc).GetBasicSetup(0);
    first.SetGyroCompass(kept);
    first.SetMotionSensor(missing);
    // One list holds both ids, to show that the refresh removes the lacking one and keeps its
    // neighbour.
    first.AddSingleBeamEchosounder(missing);
    first.AddSingleBeamEchosounder(kept);
    DocAccess::xtfSetup(chain.doc).GetBasicSetup(3)->SetSidescanSystem(missing);

    chain.doc.Marine().RefreshStorageObservations();
    EXPECT_EQ(first.GetGyroCompass(), kept);
    EXPECT_EQ(first.GetMotionSensor(), 0);
    EXPECT_EQ(first.GetSingleBeamEchosounders(), (std::vector<int32_t>{kept}));
    EXPECT_EQ(DocAccess::xtfSetup(chain.doc).GetBasicSetup(3)->GetSidescanSystem(), 0);
}
} // namespace
