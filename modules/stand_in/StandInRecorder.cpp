#include "modules/stand_in/StandInRecorder.h"

#include "libraries/database/DbHeartbeatRecording.h"
#include "libraries/database/PositionalRead.h"
#include "libraries/ipc/ChildProcess.h"
#include "libraries/ipc/IpcBuffer.h"
#include "libraries/ipc/ModuleProtocol.h"
#include "libraries/ipc/MultiIPCBuffer.h"
#include "platform/win32/AtomicFile.h"
#include "platform/win32/FileStream.h"
#include "platform/win32/FileOpen.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rux::StandIn
{
namespace
{

std::string RecorderStoragePath(CChildProcess& module)
{
    CIpcBuffer* settings = module.GetSettingsBuffer();
    if (!settings || !settings->Lock())
        return {};
    std::string path;
    const MultiIPCBuffer& in = settings->GetBuffer();
    // The storage database's name in the raw-database output driver's settings.
    const uint32_t i = Protocol::Index(Protocol::DbOutBlock::kStoragePath);
    if (in.GetBlockCount() > i && in.GetCapacity(i) > 0 && in.GetRecordSize(i) > 0)
    {
        const char* text = static_cast<const char*>(in.GetRecordData(i, 0));
        path.assign(text, strnlen(text, in.GetRecordSize(i)));
    }
    settings->Unlock();
    return path;
}

bool RecorderWriteAt(int fd, const void* data, size_t size, uint64_t offset)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const ssize_t n = ::pwrite(fd, bytes, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes += n;
        size -= size_t(n);
        offset += uint64_t(n);
    }
    return true;
}

struct sRecorderFile
{
    uint64_t device = 0, inode = 0;
};

// Appends the epochs the file lacks and links them in; 0 or the errno. A
// failed append is undone: the words it patched get their old values back
// and its epochs are cut off, so the file stays the recording of before and
// the next try starts where this one did. The file must be the one the part
// wrote (ESTALE otherwise); one longer than the part's last write holds what
// an append that could not be undone left, and is cut back first.
int RecorderAppend(const std::string& path, const sRecorderFile& ours, const std::vector<uint8_t>& templateImage,
                   size_t written, const std::vector<SYSTEMTIME>& added, bool failLink)
{
    sHeartbeatAppend append;
    if (!DbHeartbeatAppend(templateImage, written, added, append))
        return EINVAL;
    const int fd = Rux::OpenFile(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st
    {};
    if (::fstat(fd, &st) != 0 || uint64_t(st.st_dev) != ours.device || uint64_t(st.st_ino) != ours.inode ||
        uint64_t(st.st_size) < append.offset)
    {
        ::close(fd);
        return ESTALE;
    }
    const auto cutBack = [&] { return ::ftruncate(fd, off_t(append.offset)) == 0 && ::fdatasync(fd) == 0; };
    if (uint64_t(st.st_size) > append.offset && !cutBack())
    {
        const int error = errno;
        ::close(fd);
        return error;
    }
    std::vector<uint8_t> before(append.patches.size() * 4);
    for (size_t i = 0; i < append.patches.size(); ++i)
    {
        errno = 0;
        if (PReadUpTo(fd, append.patches[i].offset, &before[4 * i], 4) != 4)
        {
            // A word past the file's end reads short without an error.
            const int error = errno != 0 ? errno : EIO;
            ::close(fd);
            return error;
        }
    }
    int error = 0;
    if (!RecorderWriteAt(fd, append.epochs.data(), append.epochs.size(), append.offset) || ::fdatasync(fd) != 0)
        error = errno;
    size_t patched = 0;
    for (; error == 0 && patched < append.patches.size(); ++patched)
    {
        if (failLink && patched + 1 == append.patches.size())
        {
            error = ENOSPC;
            break;
        }
        uint8_t word[4];
        for (int b = 0; b < 4; ++b)
            word[b] = uint8_t(append.patches[patched].value >> (8 * b));
        if (!RecorderWriteAt(fd, word, sizeof word, append.patches[patched].offset))
            error = errno;
    }
    if (error == 0 && ::fdatasync(fd) != 0)
        error = errno;
    if (error != 0)
    {
        // Writes in place over what is already there need no new space, so
        // the undo works on a full disk too. What it cannot undo, the size
        // check of the next try finds and cuts back.
        for (size_t i = 0; i < append.patches.size(); ++i)
            static_cast<void>(RecorderWriteAt(fd, &before[4 * i], 4, append.patches[i].offset));
        static_cast<void>(cutBack());
    }
    ::close(fd);
    return error;
}
} // namespace

CStandInRecorder::CStandInRecorder(CChildProcess& module, std::string storageFullWhile, std::string linksFailWhile)
    : m_module(module), m_storageFullWhile(std::move(storageFullWhile)), m_linksFailWhile(std::move(linksFailWhile))
{}

void CStandInRecorder::StartPart()
{
    m_current = sPart();
    m_current.path = RecorderStoragePath(m_module);
    if (m_current.path.empty())
        return;
    Rux::InFile in(m_current.path, std::ios::binary);
    if (!in)
        return;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size <= 0 || size_t(size) > kMostTemplateBytes)
        return;
    in.seekg(0);
    m_current.templateImage.resize(size_t(size));
    if (!in.read(reinterpret_cast<char*>(m_current.templateImage.data()), size))
        m_current.templateImage.clear();
    // A file this cannot extend (already recorded, not a database) is left
    // as the controller wrote it.
    if (DbRecordingWithHeartbeats(m_current.templateImage, {}).empty())
        m_current.templateImage.clear();
}

void CStandInRecorder::EndPart()
{
    if (!m_current.path.empty() && !m_current.templateImage.empty())
    {
        WritePart(m_current, true);
        if (!m_current.Complete())
            m_unfinished.push_back(std::move(m_current));
    }
    m_current = sPart();
}

int CStandInRecorder::WritePart(sPart& part, bool ended)
{
    if (part.path.empty() || part.templateImage.empty() || part.Complete())
        return 0;
    if (!m_storageFullWhile.empty() && ::access(m_storageFullWhile.c_str(), F_OK) == 0)
        return ENOSPC;
    if (!part.started)
    {
        const std::vector<uint8_t> image = DbRecordingWithHeartbeats(part.templateImage, part.epochs);
        std::error_code error;
        if (!Rux::WriteFileAtomically(
                part.path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), &error))
            return error.value() ? error.value() : EIO;
        struct stat st
        {};
        if (::stat(part.path.c_str(), &st) != 0)
            return errno;
        part.device = uint64_t(st.st_dev);
        part.inode = uint64_t(st.st_ino);
        part.started = true;
        part.written = part.epochs.size();
        return 0;
    }
    const std::vector<SYSTEMTIME> added(part.epochs.begin() + std::ptrdiff_t(part.written), part.epochs.end());
    const bool failLink = !m_linksFailWhile.empty() && ::access(m_linksFailWhile.c_str(), F_OK) == 0;
    if (const int error =
            RecorderAppend(part.path, {part.device, part.inode}, part.templateImage, part.written, added, failLink))
    {
        // A file that is gone cannot be extended: the part being recorded
        // goes on failing (nothing of it is written), an ended one is told
        // once and then given up.
        if (error == ENOENT && (!ended || !std::exchange(part.removed, true)))
            return error;
        if (error == ENOENT)
        {
            std::fprintf(stderr, "stand-in recorder: %s was removed; %zu epochs of it are not written\n",
                         part.path.c_str(), added.size());
            part.written = part.epochs.size();
            return 0;
        }
        if (error != ESTALE)
            return error;
        std::fprintf(stderr, "stand-in recorder: %s was replaced; %zu epochs of it are not written\n",
                     part.path.c_str(), added.size());
    }
    part.written = part.epochs.size();
    return 0;
}

void CStandInRecorder::WriteAll()
{
    int error = WritePart(m_current, false);
    for (auto it = m_unfinished.begin(); it != m_unfinished.end();)
    {
        if (const int e = WritePart(*it, true))
        {
            error = error ? error : e;
            ++it;
        }
        else
        {
            it = m_unfinished.erase(it);
        }
    }
    if (error != m_error)
    {
        if (error)
            std::fprintf(stderr, "stand-in recorder: %s cannot be written: %s\n", m_current.path.c_str(),
                         std::strerror(error));
        else
            std::fprintf(stderr, "stand-in recorder: the recording is written again\n");
        m_error = error;
        m_module.SetStorageError(error);
    }
}

bool CStandInRecorder::Finish()
{
    EndPart();
    WriteAll();
    for (const sPart& part : m_unfinished)
        std::fprintf(stderr, "stand-in recorder: %s is incomplete: %zu of %zu epochs written\n", part.path.c_str(),
                     part.written, part.epochs.size());
    return m_unfinished.empty();
}

void CStandInRecorder::OnCommand(int code)
{
    switch (code)
    {
    case CMD_RECORD:
        // A recording that was paused goes on in its file.
        if (m_current.path.empty())
        {
            StartPart();
            WriteAll();
        }
        m_recording = true;
        break;
    case CMD_PAUSE:
        m_recording = false;
        WriteAll();
        break;
    case CMD_SPLIT:
        EndPart();
        StartPart();
        WriteAll();
        break;
    case CMD_STOP:
    case CMD_EXIT:
        EndPart();
        WriteAll();
        m_recording = false;
        break;
    default: break;
    }
}

void CStandInRecorder::OnTick()
{
    const auto now = std::chrono::steady_clock::now();
    if (m_recording && !m_current.templateImage.empty() && m_current.epochs.size() < kMostEpochs &&
        now - m_lastEpoch >= std::chrono::seconds(1))
    {
        m_lastEpoch = now;
        SYSTEMTIME utc{};
        GetSystemTime(&utc);
        m_current.epochs.push_back(utc);
        WriteAll();
        return;
    }
    // What could not be written is tried again once a second.
    if ((m_error != 0 || !m_unfinished.empty()) && now - m_lastRetry >= std::chrono::seconds(1))
    {
        m_lastRetry = now;
        WriteAll();
    }
}
} // namespace Rux::StandIn
