/* Resource and command ids shared by the resource script and the code. The
   numbers are part of the program file's format: the shell and the
   operator's tools look resources up by them, so they never change. Plain
   macros, since the resource compiler reads this file too. */
#ifndef MICROCLIENT_RESOURCE_IDS_H
#define MICROCLIENT_RESOURCE_IDS_H

#define MC_ID_SKIN_PACKAGE 101   /* type "ZIPRES": the skin package (layouts and images) */
#define MC_ID_PROGRAM_ICON 103   /* the windows' icons, the notification-area icon, the logo */
#define MC_ID_SETTINGS 104       /* type "XML": the settings text */
#define MC_ID_TRAY_MENU 105      /* the notification-area menu, in simplified Chinese */
#define MC_ID_SHOW_GAME 40006    /* tray menu item: show the game window */
#define MC_ID_EXIT_GAME 40007    /* tray menu item: quit the game */
/* Entries the game window adds to the tray menu when it opens it (menu 105
   itself keeps its two items). */
#define MC_ID_MUTE 40008         /* tray menu entry: mute the shell's sound */
#define MC_ID_BOSS_KEY 40009     /* tray menu entry: hide the shell (the boss key) */

#endif
