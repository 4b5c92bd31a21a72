#pragma once
// What a project file dialog starts with: its folder, default extension,
// filter and proposed file name, and whether the operator may leave the
// folder. Filled from the project's file types (a file-type bit gives the
// project sub-folder, the extension and the filter of that type) or from a
// folder given by the caller. Qt-free, so that the presets of every file
// type can be checked against the project settings themselves.
#include "libraries/core/ProjectFolders.h"
#include "platform/mfc/CString.h"

#include <string>
#include <vector>

struct sFileDialogPresets
{
    DWORD fileType = 0;
    bool allowBrowsing = true;
    CString initialFolder;
    CString defaultExtension;
    // "Name (patterns)|patterns|...|" as the project gives it.
    CString filter;
    CString fileName;
    // The window title; empty: the toolkit's own ("Open", "Save As").
    CString title;
};

// Stores the bit and the flag; with a project, the folder (not created),
// extension and, when setFilter, the filter of that type. A dialog locked
// to its folder proposes only the file-name part of its preset name.
void ApplyProjectFileType(sFileDialogPresets& presets, const Rux::IProjectFileTypes* project, DWORD fileType,
                          bool allowBrowsing, bool setFilter);
// The file type becomes 0 and the folder the given one.
void ApplyInitialFolder(sFileDialogPresets& presets, const CString& folder, bool allowBrowsing);

// The filter's pairs of description and patterns as dialog name filters:
// "RUX Databases (*.db)", "Line Data Files (*.ylmline *.pro)". Patterns are
// separated by ";" in the filter and by spaces in a name filter; a pair
// without patterns is dropped.
std::vector<std::string> FileDialogNameFilters(const CString& filter);
