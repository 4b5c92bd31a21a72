#pragma once
// Menu and toolbar resources. Their owners write them in a readable text form
// and register the text as a compiled-in resource (type "MENU" or
// "TOOLBAR"); the readers below turn it into tables.
//
// Menu:                                   Toolbar:
//   POPUP "&Edit"                           TOOLBAR 16, 15
//       MENUITEM "&Copy\tCtrl+C", 32800         BUTTON 32800
//       MENUITEM SEPARATOR                      SEPARATOR
//       MENUITEM "&Paste", 32801, GRAYED        BUTTON 32801
//       POPUP "More"
//           MENUITEM "Other", 32802, CHECKED
//       END
//   END
//
// Strings take \t, \" and \\ escapes; options are GRAYED, CHECKED and
// INACTIVE. The toolbar's bitmap strip is the bitmap resource of the same id.

#include <cstdint>
#include <string>
#include <vector>

// Menu flags kept in the tables.
inline constexpr std::uint32_t kMenuGrayed = 0x0001;
inline constexpr std::uint32_t kMenuChecked = 0x0008;
inline constexpr std::uint32_t kMenuPopup = 0x0010;
inline constexpr std::uint32_t kMenuSeparator = 0x0800;

struct sMenuResourceItem
{
    std::string text;          // "label\taccelerator"
    std::uint32_t command = 0; // 0 for a separator and a popup
    std::uint32_t flags = 0;
    std::vector<sMenuResourceItem> items; // a popup's items
};

struct sToolbarResource
{
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<std::uint32_t> commands; // 0 is a separator
};

// Bounds of what a reader accepts.
inline constexpr std::size_t kMenuResourceMaxItems = 4096;
inline constexpr int kMenuResourceMaxDepth = 16;
inline constexpr std::size_t kMenuResourceMaxText = 1024;

// False (with `error` saying where) for text that is not a well-formed menu.
bool ParseMenuResource(const std::string& text, std::vector<sMenuResourceItem>& menu, std::string* error = nullptr);
bool ParseToolbarResource(const std::string& text, sToolbarResource& toolbar, std::string* error = nullptr);

// The registered resources of the program, read and parsed.
bool LoadMenuResource(unsigned id, std::vector<sMenuResourceItem>& menu);
bool LoadToolbarResource(unsigned id, sToolbarResource& toolbar);
