#pragma once
// The main window's menu resource.
namespace Rux::Shell
{
inline constexpr unsigned kMainMenuResource = 128;
// Registers the menu text under its resource number (again is harmless).
void RegisterMainMenuResource();
} // namespace Rux::Shell
