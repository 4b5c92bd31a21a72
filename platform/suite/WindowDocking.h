#pragma once
// The display windows' docking options ("bEnablePlinx", "bFreeze",
// "bMinimize", "bMaximize", "bClose", "bRestore") and the controller they
// belong to, as the document last set them; the display windows read them.
#include <map>
#include <string>

namespace Rux::Suite
{

void SetPlinx(const std::map<std::string, int>& options, unsigned long processId);
// 1 once installed (the document then keeps the options current).
int InstallPlinx();
int RemovePlinx();

// What the display windows read: the options in force (empty before the
// first SetPlinx or after RemovePlinx) and the controller's process id.
std::map<std::string, int> GetPlinxOptions();
unsigned long GetPlinxProcessId();
bool IsPlinxInstalled();

} // namespace Rux::Suite
