// The pictures of the shipped skin and the program icon, each drawn by code.
#pragma once

#include "skin/generator/paint.h"

namespace skingen {

// The login panel's metallic gold, also worn by the pictures that sit on
// it: bright above a horizon line, darker below it, brightening again
// towards the bottom, as polished metal reflects sky and ground (t from 0 at
// the top to 1 at the bottom).
Color Gold(double t);
extern const Color kGoldLight;
extern const Color kGoldMid;
extern const Color kGoldDark;

// Look of a button picture.
enum class ButtonState { Normal, Hot, Pushed };

// The pictures below that take a density are drawn at that many pixels per
// design pixel (paint.h): 1 for NAME.png, 2 for NAME@2x.png. The sizes given
// are design sizes.

// The game window's frame, 126 by 101 (PlayGameBg.png).
Canvas DrawGameFrame(int density);

// The symbols of the game window's title bar buttons.
enum class TitleSymbol { Person, Refresh, Minimise, Restore, Power };
// An 81 by 27 strip of three 27 by 27 cells: normal, hot, pushed.
Canvas DrawTitleButtonStrip(TitleSymbol symbol, int density);

// Round minimise (31 by 32) and close (41 by 42) buttons of the login window.
Canvas DrawRoundMinimise(ButtonState state, int density);
Canvas DrawRoundClose(ButtonState state, int density);

// The retry button of the panel shown in place of an unreachable page: a
// 360 by 34 strip of three 120 by 34 cells, normal, hot and pushed.
Canvas DrawRetryButtonStrip(int density);
// The gold divider under that panel's message, 160 by 7.
Canvas DrawErrorDivider(int density);

// The login window's background, 1235 by 728.
Canvas DrawLoginBackground();

// The program's crest at a square size in pixels.
Canvas DrawCrest(int size);

}  // namespace skingen
