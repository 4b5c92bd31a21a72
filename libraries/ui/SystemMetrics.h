#pragma once
// The few window-system sizes that controls lay themselves out by. Like the
// system colours they are fixed (the sizes of a 96 dpi desktop), so that a
// control looks the same on every machine; the scroll bar's width is the
// style's, since the scroll bars are the style's too.

constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CYMENU = 15;

int GetSystemMetrics(int index);

// a * b / c rounded to the nearest integer (halves away from zero); -1 when
// c is 0.
int MulDiv(int a, int b, int c);

#include <QFont>

// The stock variable-pitch font of small controls (task-panel texts and
// their edit fields): the application's font.
QFont AnsiVarFont();
