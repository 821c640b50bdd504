/* Style bits of pages and controls in the binary page templates, shared by kovra.rc and the
   window services that build pages from them. Plain macros, since the resource compiler reads
   this file too. */
#pragma once

/* Windows in general. */
#define STYLE_POPUP 0x80000000L
#define STYLE_CHILD 0x40000000L
#define STYLE_VISIBLE 0x10000000L
#define STYLE_DISABLED 0x08000000L
#define STYLE_CAPTION 0x00C00000L
#define STYLE_BORDER 0x00800000L
#define STYLE_VSCROLL 0x00200000L
#define STYLE_SYSMENU 0x00080000L
#define STYLE_GROUP 0x00020000L
#define STYLE_TABSTOP 0x00010000L

/* Pages: the template carries a font block. */
#define PAGE_HAS_FONT 0x40L
#define PAGE_MODAL_FRAME 0x80L

/* Buttons (class 0x80); the low four bits are the kind. */
#define BUTTON_KIND_MASK 0x0FL
#define BUTTON_PUSH 0x00L
#define BUTTON_CHECK_BOX 0x02L
#define BUTTON_AUTO_CHECK_BOX 0x03L
#define BUTTON_MULTILINE 0x2000L

/* Edits (class 0x81). */
#define EDIT_AUTO_HSCROLL 0x80L
#define EDIT_MULTILINE 0x04L

/* Static texts (class 0x82); the low five bits are the kind. */
#define STATIC_KIND_MASK 0x1FL
#define STATIC_LEFT 0x00L
#define STATIC_CENTER 0x01L
#define STATIC_RIGHT 0x02L
#define STATIC_ICON 0x03L
#define STATIC_BITMAP 0x0EL
#define STATIC_LEFT_NO_WRAP 0x0CL

/* Drop-down lists (class 0x85). */
#define COMBO_DROP_DOWN_LIST 0x03L

/* List views ("SysListView32"). */
#define LIST_REPORT 0x01L
#define LIST_SINGLE_SELECTION 0x04L
#define LIST_SHOW_SELECTION_ALWAYS 0x08L

/* Class numbers of the template items. */
#define CLASS_BUTTON 0x80
#define CLASS_EDIT 0x81
#define CLASS_STATIC 0x82
#define CLASS_LIST_BOX 0x83
#define CLASS_COMBO_BOX 0x85

/* Resource types in the compiled resource file. */
#define RESOURCE_ICON 3
#define RESOURCE_MENU 4
#define RESOURCE_DIALOG 5
#define RESOURCE_STRING 6
#define RESOURCE_DATA 10
#define RESOURCE_ICON_GROUP 14

/* Menu bar data (resource type RESOURCE_DATA, 16-bit words): the menu whose popups the
   buttons open, the button count, then per button its command (or button id), state, kind,
   text string number and popup index in that menu (MENU_BAR_NO_POPUP for none). */
#define MENU_BAR_ENABLED 0x01
#define MENU_BAR_BUTTON 0x00
#define MENU_BAR_DROP_DOWN 0x01
#define MENU_BAR_NO_POPUP 0xFFFF
