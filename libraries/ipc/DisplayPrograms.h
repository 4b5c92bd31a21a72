#pragma once
// Display kinds and their programs: the 30 kinds of module display, each run
// by one display program of the installation. The controller starts a
// display by the kind's program name, and the display finds its own kind and
// the names of its files from the name it was started under, so the program
// names are part of what both sides agree on. The names are installation
// configuration but, once chosen, part of the file formats (set files, file
// names, window ids).
#include <array>
#include <string>

#include "platform/mfc/CString.h"

constexpr int kDisplayKindCount = 30;

// The caption of a kind; empty for anything outside 1..30.
CString GetDisplayKindCaption(int kind);
// The program name of a kind; with the extension, ".exe" is appended (the
// name vessels' files carry), so an unknown kind gives ".exe" alone.
CString GetDisplayKindProgram(int kind, bool withExtension);
// The kind whose program name equals, ignoring case, the text before its
// first "."; 0 when none does.
int GetDisplayKindFromProgram(const CString& text);
// Edge-placed kinds (5, 6, 16): they keep their own window size.
bool IsComputationDisplayKind(int kind);
// Kinds with layout files of their own (26..30).
bool IsExternalDisplayKind(int kind);
// "Layout.<program>.<title>.<third part>.xml": a layout file of a display of
// one of those kinds, in its set folder.
CString FormatDisplayLayoutFileName(const CString& title, int kind, const CString& thirdPart);

namespace dm
{
using DisplayPrograms = std::array<std::string, kDisplayKindCount>;
// The installation's program names, indexed by kind - 1.
const DisplayPrograms& DefaultDisplayPrograms();
// Empty when the names may serve as program names: not empty, no ".", no path
// separator, no blank at either end, and no two equal ignoring case. Otherwise
// the reason.
std::string CheckDisplayPrograms(const DisplayPrograms& names);
// Installs the names; false (and nothing changed) when they fail the check.
bool SetDisplayPrograms(const DisplayPrograms& names);
} // namespace dm
