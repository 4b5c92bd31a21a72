#pragma once
// The files the program reads at its start and writes back later (the
// dredging materials, the active display set file): a file that is there
// but could not be read whole is told at the start, and no later save writes
// over it unless the operator said so when told; a file that is not there
// is the program's to make. Nothing at all is written into a project folder
// that is no longer where the program found it at the start (moved away or
// removed while the program ran): a save there would leave a skeleton
// project at the old place, with nothing said.
//
// Every writer of such a file asks MayWrite before it writes; the answer
// says why not. One record for the whole program, as the project is.
#include <map>
#include <mutex>
#include <string>

#include <sys/types.h>

namespace Rux::App
{
class CStartFiles
{
public:
    enum class eRead
    {
        Whole,  // read as it stands: written back as before
        Absent, // nothing there: the program's to make
        Damaged // there, but not read whole: kept unless the operator allows
    };

    // Records how the file was read at the start. A damaged one is told at
    // once (box, terminal, log) naming `what` ("The dredging materials
    // file"), the path and `reason`, and the operator is asked whether the
    // program may write over it later (No, the default, keeps it).
    void NoteRead(const std::string& what, const std::string& path, eRead read, const std::string& reason);
    // Looks at the file before it is read: a path that is there but is no
    // regular file (a FIFO, a folder) is noted as damaged with its reason and
    // false returned, so that the caller never opens it. Absent: noted, and
    // false too (nothing to read). True when the caller may read it.
    bool ExamineBeforeRead(const std::string& what, const std::string& path);

    // Whether the file may be written now; `why` says why not (for the log
    // and the box of the writer).
    bool MayWrite(const std::string& path, std::string& why) const;
    // The program wrote the file: what is there now is its own.
    void NoteWritten(const std::string& path);

    // The project folder as found at the start (its identity on disk).
    void NoteProjectFolder(const std::string& folder);
    // Empty while the project folder is where it was at the start; else the
    // text that says it is gone and that nothing is written into it.
    std::string ProjectFolderGone() const;
    const std::string& ProjectFolder() const { return m_projectFolder; }

    // Forgets everything (a test's fresh start).
    void Clear();

private:
    struct sFile
    {
        std::string what;
        eRead read = eRead::Whole;
        std::string reason;
        bool overwriteAllowed = false;
    };
    mutable std::mutex m_mutex;
    std::map<std::string, sFile> m_files;
    std::string m_projectFolder;
    dev_t m_projectDevice = 0;
    ino_t m_projectInode = 0;
};

CStartFiles& StartFiles();
} // namespace Rux::App
