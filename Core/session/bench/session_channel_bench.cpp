// What the session channel costs beside the work it cannot avoid: a write
// against serialising the same session into memory, and a module's poll of
// an unchanged buffer against the bare lock and unlock of that buffer.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "Core/session/Session.h"
#include "Core/session/SessionChannel.h"
#include "libraries/ipc/IpcBuffer.h"
#include "platform/mfc/MemFile.h"

namespace
{
// Built on the first call and shared by the benchmarks after that. Each of them calls it ahead of
// its timed loop, so the building is not measured.
CSession& BigSession()
{
    static CSession session = [] {
        CSession s;
        for (int i = 1; i <= 400; ++i)
        {
            sLineInfo info;
            info.fileName = "/plans/lines.ylm";
            info.lineName = "Line " + std::to_string(i);
            info.recordNumber = i;
            CSurveyLine line(info);
            line.SetSection(0, i, 0, 100, i, 0, 0, 100, 0, 0, 0);
            // Odd numbers pass 99 and even ones -1, which gives 200 lines of each kind.
            s.AddLine(line, i % 2 ? 99 : -1);
        }
        return s;
    }();
    return session;
}

// The process id keeps runs side by side apart; the base letter does the same for benchmarks
// within one run.
std::string BufferName(const char* base)
{
    return std::string(base) + "_bench_" + std::to_string(::getpid());
}

void BM_SerialiseOnly(benchmark::State& state)
{
    CSession& session = BigSession();
    for (auto _ : state)
    {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        session.SectionFlags = 0xFFFF;
        session.Serialize(ar);
        // Closing flushes the archive's own buffer into the file; before that the length could
        // fall short.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
}
BENCHMARK(BM_SerialiseOnly);

// Opening happens outside the loop, so the difference from BM_SerialiseOnly is what the channel
// adds to a write.
void BM_ChannelWrite(benchmark::State& state)
{
    CSession& session = BigSession();
    CSessionChannel writer(BufferName("W"));
    writer.Open(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(writer.Write(session));
}
BENCHMARK(BM_ChannelWrite);

// The floor for BM_ReaderPollUnchanged: the same session is written first, then only the lock and
// unlock are timed.
void BM_BareLockUnlock(benchmark::State& state)
{
    const std::string name = BufferName("L");
    CSessionChannel writer(name);
    writer.Open(false);
    writer.Write(BigSession());
    CIpcBuffer buffer(CString(name.c_str()), 0);
    for (auto _ : state)
    {
        buffer.Lock();
        buffer.Unlock();
    }
}
BENCHMARK(BM_BareLockUnlock);

void BM_ReaderPollUnchanged(benchmark::State& state)
{
    const std::string name = BufferName("P");
    CSessionChannel writer(name);
    writer.Open(false);
    writer.Write(BigSession());
    CSessionChannel reader(name);
    CSession session;
    // This first read takes in the session. Nothing writes afterwards, so the timed reads all meet
    // an unchanged buffer.
    reader.Read(session);
    bool changed = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.Read(session, &changed));
}
BENCHMARK(BM_ReaderPollUnchanged);
} // namespace

int main(int argc, char** argv)
{
    // First, so that --help (which ends the program there) makes no folder.
    benchmark::Initialize(&argc, argv);
    char tmpl[] = "/tmp/rux-session-bench-XXXXXX";
    // mkdtemp replaces the X characters in place, so the template has to be a writable array.
    const std::string dir = mkdtemp(tmpl);
    // Set before the benchmarks run, because their channels are opened inside them.
    setenv("RUX_IPC_DIR", dir.c_str(), 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code overload does not throw for a file system error, so a failed cleanup does not
    // change the exit code.
    std::filesystem::remove_all(dir, ec);
    return 0;
}
