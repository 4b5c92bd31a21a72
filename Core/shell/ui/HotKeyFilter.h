#pragma once
// The operator's hot keys in every window of the program. The key hook
// watches them process-wide; here the program's own windows hand each press
// to it: one filter on the application sees a key press before the window
// that has the focus does, whichever of the program's windows that is (the
// main window, its dialogs, the setup dialogs). The worker then decides
// whether the key counts and what it does, as for a press anywhere else.
//
// The keys: F3, F4, F7, F8, F9, F11, Page Up and Page Down on their own,
// Shift + Print Screen, Ctrl + F12, and Ctrl + 1 to Ctrl + 7. The last seven
// are also the main window's accelerators: there the accelerator runs the
// command and the key never reaches the filter; pressed in another of the
// program's windows they go to the hook, which has the worker run the same
// command. So every press goes one way only, and a held key counts once.
// A key the hook takes goes no further; without an installed and enabled
// hook every key goes on to its window as usual.
#include <QObject>
#include <Qt>

#include <optional>

namespace Rux::Shell
{
// The virtual-key code the hook reports for a key pressed with these
// modifiers; none for a key it does not watch.
std::optional<unsigned short> HotKeyOf(int key, Qt::KeyboardModifiers modifiers);

class CHotKeyFilter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
} // namespace Rux::Shell
