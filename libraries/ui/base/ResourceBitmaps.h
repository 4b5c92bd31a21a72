#pragma once
// The suite's resource library of icons: icon ids to images, image lists of
// the toolbar size classes, icon handles and icons rendered into bitmaps.
//
// The images are drawn by the library itself from each id (a shape and a
// colour of their own per id), so every registered id has an image at every
// size, mode and palette, and callers rely only on what the interface fixes:
// image i of a list is the icon of entry i, the image size of each size
// class, and the ownership of lists and handles (each GetIcon is paired with
// a DeleteIcon, each CreateImageList with a FreeImageList).
#include "libraries/ui/base/ImageList.h"

#include <cstdint>
#include <vector>

// Icon ids of the library.
using RegisteredIcons = int;

// 0: 16 x 15, 1: 24, 2: 32, 3: 48, 4: 64 pixels.
enum ButtonSize : int
{
    ButtonSize16 = 0,
    ButtonSize24,
    ButtonSize32,
    ButtonSize48,
    ButtonSize64
};
enum ImageListMode : int
{
    ImageListNormal = 0,
    ImageListHot = 1,
    ImageListDisabled = 2
};
// 0 full colour, 1 soft colour, 2 grey, 3 high contrast.
enum PaletteMode : int
{
    Palette0 = 0,
    Palette1,
    Palette2,
    Palette3
};

struct RuxIcon;
using HICON = RuxIcon*;

class CRuxResourceBitmaps
{
public:
    // An image list whose image i is the icon of ids[i] (an id the library
    // does not know gives a transparent image, keeping the order); null for
    // a size, mode or palette out of range. The list stays the library's
    // until FreeImageList.
    static CImageList* CreateImageList(const std::vector<RegisteredIcons>& ids, int size, int mode, int palette,
                                       void* reserved = nullptr);
    static bool FreeImageList(CImageList* list);
    // True with a handle when the icon exists; release it with DeleteIcon.
    static bool GetIcon(HICON& icon, RegisteredIcons id);
    static bool DeleteIcon(HICON icon);
    // Renders the icon at the given size over the background colour (ARGB;
    // transparent when null) into the bitmap, row by row.
    static bool CreateIconBitmap(const HICON* icon, std::vector<std::uint32_t>& bitmap, int width, int height,
                                 const std::uint32_t* background);

    static bool IsRegisteredIcon(RegisteredIcons id);
    static const std::vector<RegisteredIcons>& GetRegisteredIcons();
    static void GetImageSize(int size, int& width, int& height);
    // Handles and lists handed out and not yet returned.
    static int GetOpenIconCount();
    static int GetOpenImageListCount();
    // The pixels of a handle (ARGB, 32 x 32), empty for an unknown handle.
    static std::vector<std::uint32_t> GetIconPixels(HICON icon);
};

// The image lists of the suite's other resource library, by number (16 x 15
// images): 10503 holds the images of the system types, image i showing
// system type i (0 to kSystemTypeImageCount - 1); null for another number.
// Released with CRuxResourceBitmaps::FreeImageList.
inline constexpr int kSystemTypeImageList = 10503;
inline constexpr int kSystemTypeImageCount = 128;
CImageList* LoadResourceImageList(int id);
