/* Predefined window classes: frame, static, button, entry field, list box,
 * menu, title bar; message boxes and pointers. */
#ifndef OS2_WINCTL_H
#define OS2_WINCTL_H

#include "os2/win.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The predefined classes' numbers: the one list of them, used by the class
 * names below, by dialog templates (which name a predefined class by its
 * number) and by the window manager. Macros, so the resource compiler reads
 * them too. */
#define WCN_FRAME 1
/* Dialog templates store these numbers, so renumbering a class breaks templates already compiled.
   The list has no 2; do not assume it is contiguous. */
#define WCN_BUTTON 3
#define WCN_MENU 4
#define WCN_STATIC 5
#define WCN_ENTRYFIELD 6
#define WCN_LISTBOX 7
#define WCN_SCROLLBAR 8
#define WCN_TITLEBAR 9

/* Predefined classes are named by number: 0xFFFF in the high word. */
#define WC_CLASSNUMBER(n) ((PCSZ)(uintptr_t)(0xFFFF0000UL | (ULONG)(n)))
/* The mask keeps the bits above the low 16 at full pointer width. WC_BUTTON, 0xFFFF0003, gives
   0xFFFF0000 and matches; a 64-bit address such as 0x7FFFFFFF0003 gives 0x7FFFFFFF0000 and does
   not. */
#define WC_ISCLASSNUMBER(p) (((uintptr_t)(p) & ~(uintptr_t)0xFFFFu) == 0xFFFF0000u)
#define WC_FRAME WC_CLASSNUMBER(WCN_FRAME)
#define WC_BUTTON WC_CLASSNUMBER(WCN_BUTTON)
#define WC_MENU WC_CLASSNUMBER(WCN_MENU)
#define WC_STATIC WC_CLASSNUMBER(WCN_STATIC)
#define WC_ENTRYFIELD WC_CLASSNUMBER(WCN_ENTRYFIELD)
#define WC_LISTBOX WC_CLASSNUMBER(WCN_LISTBOX)
#define WC_SCROLLBAR WC_CLASSNUMBER(WCN_SCROLLBAR)
#define WC_TITLEBAR WC_CLASSNUMBER(WCN_TITLEBAR)

/* ---- Frame ---------------------------------------------------------- */
#define FS_ICON 0x00000001UL
/* FS_ styles and FCF_ flags number the same features differently: FS_SIZEBORDER is 0x0800 but
   FCF_SIZEBORDER is 0x0008. Passing one set where the other is expected selects unrelated
   features. */
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL

/* Frame creation flags: the frame's control data in a dialog template. */
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
/* From here the flags reach into the high word, where they equal WS_ bits: this one has the value
   of WS_GROUP. Creation flags therefore travel in control data and must not be ORed into a window
   style. */
#define FCF_SYSMODAL 0x00010000UL
#define FCF_SCREENALIGN 0x00020000UL
#define FCF_MOUSEALIGN 0x00040000UL
/* Made of 0x003F (title bar, system menu, menu, sizing border, both min/max buttons), 0x0C00
   (shell position, task list) and 0xC000 (icon, accelerator table). The menu, icon and accelerator
   table are looked up by the frame's resource id. */
#define FCF_STANDARD 0x0000CC3FUL

/* Frame control ids. */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* Control data of a frame created with WinCreateWindow. */
typedef struct _FRAMECDATA {
    USHORT cb;
    ULONG flCreateFlags;
    HMODULE hmodResources;
    /* One id serves the menu, icon and accelerator table alike, so these resources must share a
       number. */
    USHORT idResources;
} FRAMECDATA;
typedef FRAMECDATA* PFRAMECDATA;

/* ---- Static --------------------------------------------------------- */
#define SS_TEXT 0x0001UL
#define SS_GROUPBOX 0x0002UL
/* The SS_ types are numbers, not bits: 3 is also SS_TEXT | SS_GROUPBOX. Mask the type out and
   compare for equality. Alignment is added from higher bits: SS_TEXT | DT_CENTER | DT_VCENTER =
   0x0501. */
#define SS_ICON 0x0003UL
#define SS_BITMAP 0x0004UL
#define SS_FGNDRECT 0x0005UL
#define SS_HALFTONERECT 0x0006UL
#define SS_BKGNDRECT 0x0007UL
#define SS_FGNDFRAME 0x0008UL
#define SS_HALFTONEFRAME 0x0009UL
#define SS_BKGNDFRAME 0x000AUL
#define SS_SYSICON 0x000BUL

#define SM_SETHANDLE 0x0100
#define SM_QUERYHANDLE 0x0101

/* Text alignment (static text styles and text drawing). */
#define DT_LEFT 0x0000UL
#define DT_QUERYEXTENT 0x0002UL
#define DT_UNDERSCORE 0x0010UL
#define DT_STRIKEOUT 0x0020UL
#define DT_TEXTATTRS 0x0040UL
#define DT_EXTERNALLEADING 0x0080UL
#define DT_CENTER 0x0100UL
#define DT_RIGHT 0x0200UL
/* DT_TOP and DT_LEFT are zero, so they cannot be tested with &; they hold when the other alignment
   bits of their axis are clear. */
#define DT_TOP 0x0000UL
#define DT_VCENTER 0x0400UL
#define DT_BOTTOM 0x0800UL
#define DT_HALFTONE 0x1000UL
#define DT_MNEMONIC 0x2000UL
#define DT_WORDBREAK 0x4000UL
#define DT_ERASERECT 0x8000UL

/* ---- Button --------------------------------------------------------- */
#define BS_PUSHBUTTON 0x0000UL
/* The button type is a number in the low bits, with the flags from BS_HELP up added to it. Testing
   with & fails: BS_AUTOCHECKBOX & BS_RADIOBUTTON is 2 & 3, not zero. */
#define BS_CHECKBOX 0x0001UL
#define BS_AUTOCHECKBOX 0x0002UL
#define BS_RADIOBUTTON 0x0003UL
#define BS_AUTORADIOBUTTON 0x0004UL
#define BS_3STATE 0x0005UL
#define BS_AUTO3STATE 0x0006UL
#define BS_USERBUTTON 0x0007UL
#define BS_HELP 0x0100UL
#define BS_SYSCOMMAND 0x0200UL
#define BS_DEFAULT 0x0400UL
#define BS_NOPOINTERFOCUS 0x0800UL
#define BS_NOBORDER 0x1000UL

#define BM_CLICK 0x0120
#define BM_QUERYCHECKINDEX 0x0121
#define BM_QUERYHILITE 0x0122
#define BM_SETHILITE 0x0123
#define BM_QUERYCHECK 0x0124
#define BM_SETCHECK 0x0125
#define BM_SETDEFAULT 0x0126

/* Notification codes come in the high word of WM_CONTROL's mp1, with the control's id in the low
   word. Codes repeat between classes: 1 is BN_CLICKED, EN_SETFOCUS or LN_SELECT, so check the id
   first. */
#define BN_CLICKED 1
#define BN_DBLCLICKED 2
#define BN_PAINT 3

/* ---- Entry field ---------------------------------------------------- */
#define ES_LEFT 0x0000UL
#define ES_CENTER 0x0001UL
#define ES_RIGHT 0x0002UL
#define ES_AUTOSCROLL 0x0004UL
#define ES_MARGIN 0x0008UL
#define ES_AUTOTAB 0x0010UL
#define ES_READONLY 0x0020UL
#define ES_COMMAND 0x0040UL
#define ES_UNREADABLE 0x0080UL

#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141
#define EM_SETSEL 0x0142
#define EM_SETTEXTLIMIT 0x0143
#define EM_CUT 0x0144
#define EM_COPY 0x0145
#define EM_CLEAR 0x0146
#define EM_PASTE 0x0147
#define EM_QUERYFIRSTCHAR 0x0148
#define EM_SETFIRSTCHAR 0x0149
#define EM_QUERYREADONLY 0x014A
#define EM_SETREADONLY 0x014B
#define EM_SETINSERTMODE 0x014C

#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_SCROLL 0x0008
#define EN_MEMERROR 0x0010
#define EN_OVERFLOW 0x0020
#define EN_INSERTMODETOGGLE 0x0040

/* ---- List box ------------------------------------------------------- */
#define LS_MULTIPLESEL 0x0001UL
/* The list box leaves drawing to its owner, which gets WM_MEASUREITEM for the item height and
   WM_DRAWITEM with an OWNERITEM for each item to draw. */
#define LS_OWNERDRAW 0x0002UL
#define LS_NOADJUSTPOS 0x0004UL
#define LS_HORZSCROLL 0x0008UL

#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161
#define LM_SETTOPINDEX 0x0162
/* Later items move down by one index, so delete several from the highest index to the lowest. */
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164
#define LM_QUERYSELECTION 0x0165
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_SEARCHSTRING 0x016B
#define LM_SETITEMHEIGHT 0x016C
#define LM_QUERYTOPINDEX 0x016D
#define LM_DELETEALL 0x016E

/* The same numbers mean different things going in and coming out: -3 is LIT_SORTDESCENDING as an
   insert position and LIT_ERROR as a result. SHORT1FROMMR yields an unsigned 0xFFFF for -1, so
   cast it to SHORT before comparing with LIT_NONE. */
#define LIT_CURSOR (-4)
#define LIT_ERROR (-3)
#define LIT_MEMERROR (-2)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)

/* LM_SEARCHSTRING options (low word of mp1). */
#define LSS_SUBSTRING 0x0001
#define LSS_PREFIX 0x0002
#define LSS_CASESENSITIVE 0x0004

#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* Owner-draw record (mp2 of WM_DRAWITEM). */
typedef struct _OWNERITEM {
    HWND hwnd;
    HPS hps;
    /* Comparing the new state with fsStateOld shows what changed. An owner that draws the
       highlight itself clears the bit in both, so the control does not highlight the item again. */
    USHORT fsState;
    USHORT fsAttribute;
    USHORT fsStateOld;
    USHORT fsAttributeOld;
    RECTL rclItem;
    SHORT idItem;
    ULONG hItem;
} OWNERITEM;
typedef OWNERITEM* POWNERITEM;

/* ---- Menu ----------------------------------------------------------- */
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
/* Takes the item out but keeps its submenu window for reuse, whereas MM_DELETEITEM destroys it. */
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMHANDLE 0x018D
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
/* mp2 packs a mask and then the new values, so other attributes stay as they are.
   MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED) checks an item; MPFROM2SHORT(MIA_CHECKED, 0) unchecks it. */
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193

/* Menu window styles. */
#define MS_ACTIONBAR 0x00000001UL
#define MS_TITLEBUTTON 0x00000002UL
#define MS_VERTICALFLIP 0x00000004UL

#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_MEMERROR (-1)
#define MIT_ERROR (-1)
#define MID_NONE MIT_NONE
#define MID_ERROR (-1)

#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800

/* Attributes belong in afAttribute and MIS_ bits in afStyle. Values overlap, as MIA_NODISMISS
   equals MIS_MULTMENU, so mixing up the members goes unnoticed by the compiler. */
#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

typedef struct _MENUITEM {
    /* MIT_END here appends the item on insertion. */
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM;
typedef MENUITEM* PMENUITEM;

/* ---- Message box ---------------------------------------------------- */
#define MB_OK 0x0000
/* Take one value from each group: buttons in the low digit, icon in the next, default button in
   the third. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 = 0x0114 asks a question with No
   preselected. */
#define MB_OKCANCEL 0x0001
#define MB_RETRYCANCEL 0x0002
#define MB_ABORTRETRYIGNORE 0x0003
#define MB_YESNO 0x0004
#define MB_YESNOCANCEL 0x0005
#define MB_CANCEL 0x0006
#define MB_ENTER 0x0007
#define MB_ENTERCANCEL 0x0008

#define MB_NOICON 0x0000
#define MB_ICONQUESTION 0x0010
#define MB_ICONEXCLAMATION 0x0020
#define MB_ICONASTERISK 0x0030
#define MB_ICONHAND 0x0040
#define MB_QUERY MB_ICONQUESTION
#define MB_WARNING MB_ICONEXCLAMATION
#define MB_INFORMATION MB_ICONASTERISK
#define MB_CRITICAL MB_ICONHAND
#define MB_ERROR MB_ICONHAND

#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000

/* No result is zero, so a plain truth test cannot tell Yes from No; compare with the exact id. */
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ABORT 3
#define MBID_RETRY 4
#define MBID_IGNORE 5
#define MBID_YES 6
#define MBID_NO 7
#define MBID_HELP 8
#define MBID_ENTER 9
#define MBID_ERROR 0xFFFF

USHORT APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                              USHORT idWindow, USHORT flStyle);

/* ---- Pointers ------------------------------------------------------- */
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_SIZE 4
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18

HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop);
BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, SHORT iptr, BOOL fLoad);
/* The caller owns the loaded pointer and releases it with WinDestroyPointer. A shared one, got
   from WinQuerySysPointer with fLoad FALSE, must not be destroyed. */
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, USHORT idres);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

#ifdef __cplusplus
}
#endif

#endif
