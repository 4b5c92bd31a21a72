#pragma once
// A program that waits at a message box says so to the other programs of
// the user: while the box is open a notice stands in the folder of the named
// objects, a small file that holds the program's process id and name and the
// box's caption and text, and on which the program keeps a shared lock. A
// program whose request nobody takes (rux-remote, whose command waits for a
// controller) reads the notices of the programs that are alive: a notice
// that nobody holds is one a program that died left behind, and is passed over.
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/win32/MessageBox.h"

namespace Rux::Win32
{
// The notice of one box, for as long as the object lives. Without a folder
// of named objects there is no notice, and the box is shown all the same.
class ScopedBoxNotice
{
public:
    ScopedBoxNotice(const std::string& caption, const std::string& text);
    ~ScopedBoxNotice();
    ScopedBoxNotice(const ScopedBoxNotice&) = delete;
    ScopedBoxNotice& operator=(const ScopedBoxNotice&) = delete;

private:
    int m_fd = -1;
    std::string m_path;
};

struct sOpenBox
{
    pid_t pid = 0;
    std::string program;
    std::string caption;
    std::string text;
};

// The boxes the user's live programs wait at now, in no particular order.
std::vector<sOpenBox> OpenBoxes();

// Shows its boxes through another service, each with its notice while it is open.
class NoticedMessageBoxService : public IMessageBoxService
{
public:
    explicit NoticedMessageBoxService(std::shared_ptr<IMessageBoxService> shown) : m_shown(std::move(shown)) {}
    int Show(const MessageBoxRequest& request) override;

private:
    std::shared_ptr<IMessageBoxService> m_shown;
};
} // namespace Rux::Win32
