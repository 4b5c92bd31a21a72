// Named objects: the private folder, name escaping, atomic create-or-open,
// object lifetime, events, mutexes and waits on several objects.
#include "platform/win32/BoxNotice.h"
#include "platform/win32/Futex.h"
#include "platform/win32/IpcFolder.h"
#include "platform/win32/NamedEvent.h"
#include "platform/win32/NamedMutex.h"
#include "platform/win32/NamedObjects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Rux::Win32;
namespace fs = std::filesystem;

namespace
{

// Every test process gets its own object folder, so parallel tests never meet.
class IpcFolderEnvironment : public ::testing::Environment
{
public:
    // The variable names a subfolder that does not exist yet, so the first use of IpcFolder has to
    // create it. Its parent stays free for the folders that some tests put beside it.
    void SetUp() override
    {
        char tmpl[] = "/tmp/rux-ipc-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("RUX_IPC_DIR", (m_dir + "/objects").c_str(), 1);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string m_dir;
};
// Registered during static initialisation, before the tests run. gtest takes ownership of the
// environment and deletes it, so nothing here may do so.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new IpcFolderEnvironment);

// Uses the steady clock, so a change of the system time cannot disturb the timing checks. The
// result is cut to whole milliseconds.
int64_t ElapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Counts the entries whose names do not start with a dot. Tests should compare counts before and
// after a step instead of expecting zero, since the folder is shared by the whole process.
size_t ObjectFiles()
{
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(IpcFolder()))
        if (e.path().filename().string()[0] != '.')
            ++n;
    return n;
}

// Runs fn in a forked child and returns its exit status (fn's result).
template <typename Fn> pid_t ForkChild(Fn fn)
{
    // The parent gets the child's pid back at once; the result of fn arrives later, through
    // WaitChild. Being an exit status, it keeps only its low eight bits.
    pid_t pid = fork();
    // _exit keeps the child from returning into the test runner, where it would go on with the
    // remaining tests, and skips exit handlers and static destructors. Objects local to fn are
    // still destroyed when fn returns.
    if (pid == 0)
        _exit(fn());
    return pid;
}

// Blocks until the child ends and reaps it. A child ended by a signal gives -1, so a crash cannot
// pass for a result of 0.
int WaitChild(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TEST(named_folder, IsPrivateAndRefusedWhenOpenOrForeign)
{
    const std::string folder = IpcFolder();
    struct stat st
    {};
    // lstat does not follow links, so a link to a directory would fail the check below.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const std::string saved = getenv("RUX_IPC_DIR");
    const std::string base = fs::path(saved).parent_path().string();
    struct Case
    {
        const char* what;
        std::string path;
        std::function<void(const std::string&)> make;
    };
    // The link leads to the valid private folder, so its refusal has to come from being a link and
    // not from what it points to.
    const std::vector<Case> cases = {
        {"open to the group", base + "/wide",
         [](const std::string& p) {
             mkdir(p.c_str(), 0750);
             // mkdir applies the umask, which may strip the group bits; chmod sets exactly 0750,
             // so the folder really is open to the group.
             chmod(p.c_str(), 0750);
         }},
        {"a link", base + "/link", [&](const std::string& p) { symlink(folder.c_str(), p.c_str()); }},
        {"a file", base + "/file", [](const std::string& p) { close(open(p.c_str(), O_CREAT | O_WRONLY, 0600)); }},
    };
    for (const auto& c : cases)
    {
        c.make(c.path);
        setenv("RUX_IPC_DIR", c.path.c_str(), 1);
        EXPECT_THROW(IpcFolder(), std::runtime_error) << c.what;
    }
    setenv("RUX_IPC_DIR", saved.c_str(), 1);
    // An earlier refusal must not stick: with the first path back in the variable, the same folder
    // is accepted again.
    EXPECT_EQ(IpcFolder(), folder);
}

// A program started without the session's runtime folder makes a private one
// for the window system and keeps its named objects where they were; one
// started with a runtime folder keeps it and everything else as it was. A
// folder named in /dev/shm's place (RUX_SHM_DIR) holds both.
TEST(named_folder, AProgramWithoutARuntimeFolderMakesAPrivateOneAndKeepsItsObjects)
{
    const std::string savedObjects = std::getenv("RUX_IPC_DIR");
    const char* session = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = session ? session : "";
    const char* shm = std::getenv("RUX_SHM_DIR");
    const std::string savedShm = shm ? shm : "";
    const std::string uid = std::to_string(geteuid());
    const std::string inPlace = fs::path(savedObjects).parent_path().string() + "/shm";
    fs::create_directories(inPlace);
    // A null runtime or objects, or an empty shm, means that the variable is unset for the case.
    // expectedObjects is the value RUX_IPC_DIR must have while the runtime folder stands, and
    // runtimeIn is the prefix of that folder's path; both are empty where nothing is to be made.
    struct Case
    {
        const char* what;
        const char* runtime;
        const char* objects;
        std::string shm;
        std::string expectedObjects;
        std::string runtimeIn;
    };
    const Case cases[] = {
        {"nothing set", nullptr, nullptr, "", "/dev/shm/rux-ipc-" + uid, "/dev/shm/"},
        {"an object folder of its own", nullptr, "/some/objects", "", "/some/objects", "/dev/shm/"},
        {"the session's runtime folder", "/run/user/session", nullptr, "", "", ""},
        {"a folder in /dev/shm's place", nullptr, nullptr, inPlace, inPlace + "/rux-ipc-" + uid, inPlace + "/"},
        {"a relative one, not taken", nullptr, nullptr, "shm", "/dev/shm/rux-ipc-" + uid, "/dev/shm/"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.runtime ? setenv("XDG_RUNTIME_DIR", c.runtime, 1) : unsetenv("XDG_RUNTIME_DIR");
        c.objects ? setenv("RUX_IPC_DIR", c.objects, 1) : unsetenv("RUX_IPC_DIR");
        c.shm.empty() ? unsetenv("RUX_SHM_DIR") : setenv("RUX_SHM_DIR", c.shm.c_str(), 1);
        std::string made;
        {
            // The folder lasts as long as this object, so the block has to end before its removal
            // can be checked.
            const ScopedRuntimeFolder runtime;
            made = runtime.Made();
            if (c.runtime)
            {
                EXPECT_TRUE(made.empty());
                EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), c.runtime);
                EXPECT_EQ(std::getenv("RUX_IPC_DIR"), nullptr);
                // Leaving the block this way still destroys the object. The removal check after it
                // is skipped because nothing was made.
                continue;
            }
            ASSERT_FALSE(made.empty());
            EXPECT_STREQ(std::getenv("XDG_RUNTIME_DIR"), made.c_str());
            ASSERT_NE(std::getenv("RUX_IPC_DIR"), nullptr);
            EXPECT_EQ(std::string(std::getenv("RUX_IPC_DIR")), c.expectedObjects);
            struct stat st = {};
            ASSERT_EQ(lstat(made.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0700u);
            EXPECT_NE(made.find("/rux-runtime-"), std::string::npos) << made;
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test.
            EXPECT_EQ(made.rfind(c.runtimeIn, 0), 0u) << made;
        }
        EXPECT_FALSE(fs::exists(made)) << "the runtime folder outlived its program";
    }
    // Being empty shows two things: the runtime folder is gone, and naming an object folder in
    // RUX_IPC_DIR did not create it.
    EXPECT_TRUE(fs::is_empty(inPlace));
    fs::remove(inPlace);
    // Later tests find their objects through this variable, so the environment's folder has to be
    // back before the test ends.
    setenv("RUX_IPC_DIR", savedObjects.c_str(), 1);
    savedRuntime.empty() ? unsetenv("XDG_RUNTIME_DIR") : setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    savedShm.empty() ? unsetenv("RUX_SHM_DIR") : setenv("RUX_SHM_DIR", savedShm.c_str(), 1);
}

// Characters that could change the path, such as dots and slashes, become a percent sign and two
// hex digits, so a name cannot lead out of the object folder. The percent sign is escaped as well;
// otherwise "a b" and a literal "a%20b" would end up as the same file.
TEST(named_folder, NamesAreEscapedAndBounded)
{
    struct Case
    {
        std::string name;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"00001A2C_0007_SETTINGS", "map.00001A2C_0007_SETTINGS"},
        {"../etc/passwd", "map.%2E%2E%2Fetc%2Fpasswd"},
        {"..", "map.%2E%2E"},
        {"Global\\DOC_MUX_1", "map.Global%5CDOC_MUX_1"},
        {"a b%", "map.a%20b%25"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeObjectName("map", c.name), c.file) << c.name;

    // The two names differ only in their 400th letter, which simply cutting them to the 200
    // allowed characters would lose.
    const std::string longA(400, 'a');
    std::string longB = longA;
    longB.back() = 'b';
    const std::string fa = EscapeObjectName("map", longA);
    const std::string fb = EscapeObjectName("map", longB);
    EXPECT_LE(fa.size(), 200u);
    EXPECT_NE(fa, fb); // the hash keeps long names apart
    EXPECT_EQ(fa.find('/'), std::string::npos);
}

TEST(named_objects, CreateOrOpenReportsExistenceAndSharesBytes)
{
    int initCalls = 0;
    // Must run for the creator alone; running it again on open would overwrite what other holders
    // have stored since.
    auto init = [&](void* p, size_t) {
        ++initCalls;
        static_cast<uint32_t*>(p)[0] = 0xABCD;
    };
    auto a = SharedFile::OpenOrCreate("map", "shared_one", 64, init);
    auto b = SharedFile::OpenOrCreate("map", "shared_one", 64, init);
    EXPECT_FALSE(a->existed());
    EXPECT_TRUE(b->existed());
    EXPECT_EQ(initCalls, 1);
    EXPECT_EQ(static_cast<uint32_t*>(b->data())[0], 0xABCDu);
    static_cast<uint32_t*>(a->data())[1] = 7;
    EXPECT_EQ(static_cast<uint32_t*>(b->data())[1], 7u);
    // Each object maps the file at its own address, so shared contents must not hold pointers into
    // the mapping.
    EXPECT_NE(a->data(), b->data());
}

TEST(named_objects, RaceOfCreatorsYieldsOneInitialisedObject)
{
    // Many threads create the same name at once: exactly one initialises it
    // and everybody sees the initialised contents.
    for (int round = 0; round < 20; ++round)
    {
        const std::string name = "race_" + std::to_string(round);
        std::atomic<int> bad{0};
        // The files stay open here until the round is over. If a thread closed its file early, the
        // object could vanish and a later thread would rightly create it a second time. Each
        // thread writes only its own element, so the vector needs no lock.
        std::vector<std::unique_ptr<SharedFile>> files(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                files[t] = SharedFile::OpenOrCreate("map", name, 4096, [&](void* p, size_t) {
                    // Yielding before the store widens the gap in which another thread could catch
                    // the object created but not yet initialised.
                    std::this_thread::yield();
                    static_cast<uint32_t*>(p)[0] = 42;
                });
                if (static_cast<uint32_t*>(files[t]->data())[0] != 42)
                    ++bad;
            });
        for (auto& th : threads)
            th.join();
        int created = 0;
        // existed() is false only for a creator, so the sum is the number of creators.
        for (auto& f : files)
            created += f->existed() ? 0 : 1;
        EXPECT_EQ(created, 1);
        EXPECT_EQ(bad.load(), 0);
    }
}

TEST(named_objects, LastCloseRemovesTheObjectAndSweepTakesDeadOnes)
{
    const size_t before = ObjectFiles();
    {
        auto a = SharedFile::OpenOrCreate("map", "lifetime", 16);
        static_cast<uint8_t*>(a->data())[0] = 9;
        {
            auto b = SharedFile::OpenOrCreate("map", "lifetime", 16);
        }
        EXPECT_EQ(ObjectFiles(), before + 1); // still held by a
    }
    EXPECT_EQ(ObjectFiles(), before);
    auto fresh = SharedFile::OpenOrCreate("map", "lifetime", 16);
    EXPECT_FALSE(fresh->existed());
    // Zero instead of the 9 stored earlier shows that this is a new file and not the old one
    // opened again.
    EXPECT_EQ(static_cast<uint8_t*>(fresh->data())[0], 0);

    // A process that dies leaves its object behind without a holder.
    pid_t child = ForkChild([] {
        auto f = SharedFile::OpenOrCreate("map", "left_behind", 16);
        // Ending here skips the destructor of f, so the file stays behind as after a crash. The
        // return below is never reached.
        _exit(0);
        return 0;
    });
    WaitChild(child);
    EXPECT_TRUE(fs::exists(ObjectPath("map", "left_behind")));
    // The sweep covers the whole folder and may find other dead objects too, hence at least one
    // and not exactly one.
    EXPECT_GE(SweepStaleObjects(IpcFolder()), 1);
    EXPECT_FALSE(fs::exists(ObjectPath("map", "left_behind")));
    EXPECT_TRUE(fs::exists(ObjectPath("map", "lifetime"))); // held: kept
}

TEST(named_objects, ForeignOrWrongKindObjectsAreRefused)
{
    auto m = SharedFile::OpenOrCreate("mux", "kind_clash", 64);
    // Kinds live apart: an event of the same name is a different object.
    NamedEvent e("kind_clash", true, false);
    EXPECT_FALSE(e.Existed());
    // A file that is not an event under the event's file name is refused.
    auto plant = [] {
        const std::string path = ObjectPath("evt", "not_an_event");
        int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, "garbage garbage!", 16), 16);
        close(fd);
    };
    plant();
    EXPECT_THROW(NamedEvent("not_an_event", true, false), std::runtime_error);
    // Planted again so that the second check has its file whether or not the refused open left the
    // first one in place.
    plant();
    // The handle function reports the same refusal as a null handle, not as an exception.
    EXPECT_EQ(CreateEvent("not_an_event", TRUE, FALSE), nullptr);
}

TEST(event_named, ManualAndAutoReset)
{
    NamedEvent manual("ev_manual", true, false);
    NamedEvent other("ev_manual", false, true); // opens: keeps kind and state
    EXPECT_TRUE(other.Existed());
    EXPECT_TRUE(other.IsManualReset());
    EXPECT_FALSE(other.IsSet());

    // A timeout of 0 only polls: the wait reports the present state without blocking.
    EXPECT_EQ(WaitForSingleObject(&manual, 0), WAIT_TIMEOUT);
    manual.Set();
    // Set through one object and seen through the other: the state belongs to the name, not to the
    // C++ object.
    EXPECT_EQ(WaitForSingleObject(&other, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(&other, 0), WAIT_OBJECT_0); // stays set
    other.Reset();
    EXPECT_FALSE(manual.IsSet());

    NamedEvent autoEvent("ev_auto", false, true);
    EXPECT_EQ(WaitForSingleObject(&autoEvent, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(&autoEvent, 0), WAIT_TIMEOUT); // taken by the first wait
}

TEST(event_named, AutoResetLetsOneWaiterThroughPerSet)
{
    NamedEvent ev("ev_auto_many", false, false);
    std::atomic<int> through{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            NamedEvent mine("ev_auto_many", false, false);
            if (WaitForSingleObject(&mine, 2000) == WAIT_OBJECT_0)
                ++through;
        });
    for (int i = 0; i < 4; ++i)
    {
        // An auto-reset event is either set or not and keeps no count, so two sets with no wait
        // between them would let only one waiter through. The loop below therefore waits for each
        // waiter before the next Set.
        ev.Set();
        auto start = std::chrono::steady_clock::now();
        while (through.load() < i + 1 && ElapsedMs(start) < 2000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(through.load(), i + 1);
    }
    for (auto& t : waiters)
        t.join();
    EXPECT_EQ(through.load(), 4);
}

TEST(event_named, WaitTimesOutAfterAboutTheTimeout)
{
    HANDLE h = CreateEvent("ev_timeout", TRUE, FALSE);
    ASSERT_NE(h, nullptr);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(h, 100), WAIT_TIMEOUT);
    const auto ms = ElapsedMs(start);
    // Slightly less than 100 is accepted to allow for rounding, and the wide upper bound leaves
    // room for a busy machine.
    EXPECT_GE(ms, 95);
    EXPECT_LT(ms, 1000);
    // A null handle and an unknown name are reported through the return value.
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    EXPECT_EQ(SetEvent(nullptr), FALSE);
    EXPECT_EQ(OpenEvent("no_such_event"), nullptr);
    CloseHandle(h);
}

TEST(event_named, SetInAnotherProcessWakesTheWaiter)
{
    NamedEvent ev("ev_cross", true, false);
    pid_t child = ForkChild([] {
        NamedEvent mine("ev_cross", true, false);
        // Gives the parent time to block in its wait first. Should the set come earlier, the
        // manual-reset event stays set and the wait still succeeds.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        return mine.Set() ? 0 : 1;
    });
    EXPECT_EQ(WaitForSingleObject(&ev, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitChild(child), 0);
}

// Runs its tests once for each way of waiting on several objects; a parameter of true switches
// waitv off. The switch is static and so outlives a test, which is why TearDown turns waitv on
// again.
class event_multi : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { Futex::DisableWaitv(GetParam()); }
    void TearDown() override { Futex::DisableWaitv(false); }
};

TEST_P(event_multi, ReturnsTheSignalledObject)
{
    NamedEvent a("multi_a", true, false);
    NamedEvent b("multi_b", false, false);
    NamedEvent c("multi_c", true, false);
    HANDLE handles[] = {&a, &b, &c};

    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 20), WAIT_TIMEOUT);
    std::thread setter([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        NamedEvent mine("multi_c", true, false);
        mine.Set();
    });
    // The result is WAIT_OBJECT_0 plus the index in handles, and multi_c stands at index 2.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 5000), WAIT_OBJECT_0 + 2);
    setter.join();
    b.Set();
    // c is manual-reset and would stay set after the wait; with it reset, b at index 1 is the only
    // signalled object.
    c.Reset();
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_FALSE(b.IsSet()); // auto-reset event taken by the wait
    a.Set();
    c.Set();
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0); // the lowest index wins

    // An empty list and a wait for all objects at once (TRUE) are both refused, even with valid
    // handles.
    EXPECT_EQ(WaitForMultipleObjects(0, handles, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 0), WAIT_FAILED);
}

TEST_P(event_multi, ProcessEndIsWaitedOnBesideEvents)
{
    NamedEvent ev("multi_proc", true, false);
    pid_t child = ForkChild([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(40));
        return 3;
    });
    // A pidfd becomes readable when its process ends. Opening it works even if the child has
    // already ended, because the child is not reaped before WaitChild.
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    ASSERT_GE(pidfd, 0);
    FdWaitObject process(pidfd, true);
    HANDLE handles[] = {&ev, &process};
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 5000), WAIT_OBJECT_0 + 1);
    EXPECT_LT(ElapsedMs(start), 2000);
    // Waiting on the pidfd does not reap the child, so its exit code of 3 can still be collected
    // here.
    EXPECT_EQ(WaitChild(child), 3);
}

TEST_P(event_multi, MutexIsTakenWhenItsOwnerLetsGo)
{
    NamedEvent ev("multi_mux_ev", true, false);
    NamedMutex mux("multi_mux", false);
    // held stops the main thread from waiting before the owner has the lock, and letGo keeps the
    // owner holding it until the timed-out wait is over.
    std::atomic<bool> held{false};
    std::atomic<bool> letGo{false};
    std::thread owner([&] {
        NamedMutex mine("multi_mux", false);
        ASSERT_EQ(mine.Lock(INFINITE), WAIT_OBJECT_0);
        held = true;
        while (!letGo.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        mine.Release();
    });
    while (!held.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    HANDLE handles[] = {&ev, &mux};
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 20), WAIT_TIMEOUT);
    letGo = true;
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, 5000), WAIT_OBJECT_0 + 1);
    EXPECT_TRUE(mux.Release()); // the wait took it
    owner.join();
}

// false leaves waitv in use and true disables it, which gives the two runs their names.
INSTANTIATE_TEST_SUITE_P(Paths, event_multi, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Polling" : "Waitv"; });

TEST(named_mutex, RecursiveOwnershipAndTimeout)
{
    // Created as owned, so this thread holds it once already. The Lock below makes it two, and the
    // first Release leaves one, which is why the other thread times out.
    NamedMutex m("mux_basic", true);
    EXPECT_FALSE(m.Existed());
    EXPECT_EQ(m.Lock(0), WAIT_OBJECT_0); // recursive for its owner
    EXPECT_TRUE(m.Release());
    std::thread other([] {
        NamedMutex mine("mux_basic", false);
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(mine.Lock(50), WAIT_TIMEOUT);
        EXPECT_GE(ElapsedMs(start), 45);
        EXPECT_FALSE(mine.Release()); // not the owner
    });
    other.join();
    EXPECT_TRUE(m.Release());
    HANDLE h = CreateMutex("mux_basic", FALSE);
    // Succeeds without waiting because the second Release has freed the mutex.
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ReleaseMutex(h), TRUE);
    CloseHandle(h);
}

TEST(named_mutex, OwnerDeathIsReportedAsAbandoned)
{
    NamedMutex m("mux_dead", false);
    // The child never calls Release. Its object is destroyed when the lambda returns, and that
    // must not count as a normal release, or the parent would see WAIT_OBJECT_0.
    pid_t child = ForkChild([] {
        NamedMutex mine("mux_dead", false);
        return mine.Lock(INFINITE) == WAIT_OBJECT_0 ? 0 : 1; // ends while owning it
    });
    EXPECT_EQ(WaitChild(child), 0);
    EXPECT_EQ(m.Lock(INFINITE), WAIT_ABANDONED_0); // the owner has ended: no wait
    EXPECT_TRUE(m.Release());
    EXPECT_EQ(m.Lock(0), WAIT_OBJECT_0); // usable again
    EXPECT_TRUE(m.Release());
}

TEST(named_mutex, SecondOpenInTheProcessSeesAnExistingMutex)
{
    NamedMutex first("mux_twice", false);
    NamedMutex second("mux_twice", true); // existed: not taken
    EXPECT_FALSE(first.Existed());
    EXPECT_TRUE(second.Existed());
    // Needs another thread: a lock from this one would succeed even if it owned the mutex, since
    // ownership is recursive.
    std::thread other([] {
        NamedMutex mine("mux_twice", false);
        EXPECT_EQ(mine.Lock(0), WAIT_OBJECT_0);
        EXPECT_TRUE(mine.Release());
    });
    other.join();
}

// A box's notice stands while the box is open, with the program, caption and
// text; a process that died at its box leaves a notice nobody holds, which is
// not listed.
TEST(box_notice, StandsWhileTheBoxIsOpenAndOnlyForLivePrograms)
{
    // Keeps only captions that start with "Test ", so that notices from elsewhere cannot disturb
    // the counts.
    auto ours = [] {
        std::vector<sOpenBox> mine;
        for (sOpenBox& b : OpenBoxes())
            if (b.caption.rfind("Test ", 0) == 0)
                mine.push_back(std::move(b));
        return mine;
    };
    EXPECT_TRUE(ours().empty());
    {
        ScopedBoxNotice first("Test caption\nsecond line", "The text,\nin two lines");
        ScopedBoxNotice second("Test other", "");
        const std::vector<sOpenBox> open = ours();
        ASSERT_EQ(open.size(), 2u);
        // The list's order is not relied on; the box is picked by its caption.
        const sOpenBox& box = open[0].caption == "Test other" ? open[1] : open[0];
        EXPECT_EQ(box.pid, getpid());
        EXPECT_FALSE(box.program.empty());
        // The line break in the caption has become a space, while the text keeps its own.
        EXPECT_EQ(box.caption, "Test caption second line");
        EXPECT_EQ(box.text, "The text,\nin two lines");
    }
    EXPECT_TRUE(ours().empty());

    // Through the pipe the child reports that its notice is in place, so the parent does not check
    // too early.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = ForkChild([&] {
        ScopedBoxNotice left("Test left behind", "by a program that died at its box");
        (void)!write(ready[1], "x", 1);
        // Skips the destructor of the notice, as a crash at the box would.
        _exit(0);
        return 0;
    });
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    // The child has to be gone before the list is read, since a live program's notice is still
    // listed.
    WaitChild(child);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(ours().empty());
}
