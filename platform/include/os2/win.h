/* Window manager: anchor block, queue, windows, messages, focus, dialogs. */
#ifndef OS2_WIN_H
#define OS2_WIN_H

#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Special window handles. */
#define HWND_DESKTOP ((HWND)1)
/* These small values are reserved in the same 32-bit space as window handles. HWND_TOP and
   HWND_BOTTOM are z-order places, not windows, and serve as the insert-behind argument of
   WinCreateWindow and WinSetWindowPos. */
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

/* Window styles (high word common to all classes). */
#define WS_VISIBLE 0x80000000UL
/* The low word is left to the class, so both kinds of style fit in one value: a visible default
   push button has WS_VISIBLE | BS_DEFAULT = 0x80000400. */
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_MULTISELECT 0x00040000UL
#define WS_TABSTOP 0x00020000UL
#define WS_GROUP 0x00010000UL

/* Class styles for WinRegisterClass. */
#define CS_MOVENOTIFY 0x0001UL
#define CS_SIZEREDRAW 0x0004UL
#define CS_HITTEST 0x0008UL
#define CS_PUBLIC 0x0010UL
#define CS_FRAME 0x0020UL
/* From here on the bits equal those of the WS_ styles with the same endings, so a class style can
   be merged into a window style without translation. Changing one list means changing the other. */
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

/* Messages of the window manager. */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000B
#define WM_QUERYWINDOWPARAMS 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_CONTROL 0x0030
#define WM_VSCROLL 0x0031
#define WM_HSCROLL 0x0032
#define WM_INITMENU 0x0033
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_MEASUREITEM 0x0037
#define WM_QUERYDLGCODE 0x003A
#define WM_INITDLG 0x003B
#define WM_MINMAXFRAME 0x0046
#define WM_SETICON 0x0047
#define WM_QUERYICON 0x0048
/* WM_MOUSEFIRST and WM_MOUSELAST repeat the numbers at both ends, so an inclusive range takes in
   0x0070 to 0x0079 and leaves out WM_CHAR at 0x007A. Each button has three numbers in a row:
   button 2 starts at 0x0071 + 3 = 0x0074. */
#define WM_MOUSEFIRST 0x0070
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_MOUSELAST 0x0079
#define WM_CHAR 0x007A
/* The terminal changed size; posted to every top-level window. */
#define WM_SCREENSIZE 0x0090
#define WM_USER 0x1000

/* WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS. */
#define WPM_TEXT 0x0001
#define WPM_CCHTEXT 0x0008
/* fsStatus holds the WPM_ bits that select the members taking part. The message carries only the
   record's address, so send it: a posted one could be handled after a record on the stack is gone. */
typedef struct _WNDPARAMS {
    USHORT fsStatus;
    USHORT cchText;
    PSZ pszText;
} WNDPARAMS;
typedef WNDPARAMS* PWNDPARAMS;

/* WM_QUERYDLGCODE answers: what keys a control keeps for itself. */
#define DLGC_ENTRYFIELD 0x0001
#define DLGC_BUTTON 0x0002
#define DLGC_RADIOBUTTON 0x0004
#define DLGC_STATIC 0x0008
#define DLGC_DEFAULT 0x0010
#define DLGC_PUSHBUTTON 0x0020
#define DLGC_CHECKBOX 0x0040
#define DLGC_SCROLLBAR 0x0080
#define DLGC_MENU 0x0100
#define DLGC_LISTBOX 0x0200

/* WM_CHAR: mp1 = fs | cRepeat << 16 | scancode << 24, mp2 = chr | vkey << 16. */
#define KC_CHAR 0x0001
/* KC_CHAR, KC_VIRTUALKEY and KC_SCANCODE each say that chr, vkey or scancode holds a value. Test
   the flag before reading the field. */
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
/* Releases arrive as WM_CHAR too, so a handler that acts on presses must skip messages with this
   bit or it acts twice per key. */
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100

/* Virtual keys are not character codes, and the ranges overlap: an ASCII tab is 0x09, which is
   VK_SHIFT here, while the Tab key is 0x06. Compare these with CHARMSG_VKEY, not CHARMSG_CHR. */
#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_ENTER 0x1E
/* Function keys are consecutive, so key n is VK_F1 + n - 1: F12 is 0x20 + 11 = 0x2B. */
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B

/* These take the parameter itself. With mp1 = 0x0001000A, CHARMSG_FS gives 0x000A, that is
   KC_VIRTUALKEY | KC_SHIFT, and the repeat count 1 is read with CHAR3FROMMP. */
#define CHARMSG_FS(mp1) SHORT1FROMMP(mp1)
#define CHARMSG_CHR(mp2) SHORT1FROMMP(mp2)
#define CHARMSG_VKEY(mp2) SHORT2FROMMP(mp2)

/* Mouse messages: mp1 = x | y << 16 (window coordinates), mp2 = hit-test | KC_ flags << 16. */

/* WM_VSCROLL / WM_HSCROLL commands (high word of mp2); the mouse wheel sends these. */
#define SB_LINEUP 1
#define SB_LINEDOWN 2
/* The horizontal commands reuse the vertical numbers, so one handler can serve both axes; only the
   message, WM_HSCROLL or WM_VSCROLL, tells them apart. */
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

/* WM_SYSCOMMAND commands. */
#define SC_SIZE 0x8000
/* Numbers from 0x8000 up also serve as frame control ids: SC_MINIMIZE equals FID_SYSMENU. Keep
   them in a USHORT, because 0x8002 stored in a SHORT becomes -32766 and no longer compares equal. */
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

/* Sources of WM_COMMAND (low word of mp2). */
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

/* Dialog results. */
#define DID_OK 1
#define DID_CANCEL 2
/* Dialog results are USHORT, so test against this name and not -1: the result promotes to 65535,
   which differs from -1. */
#define DID_ERROR 0xFFFF

/* WinQueryWindow. */
#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

/* Window words (WinQueryWindowULong / WinQueryWindowPtr). */
#define QWL_USER 0
/* Negative indices name values the window manager keeps for every window; indices from 0 up are
   byte offsets into the cbWindowData bytes reserved by WinRegisterClass. Read QWP_PFNWP with
   WinQueryWindowPtr, since a ULONG cannot hold a 64-bit pointer. */
#define QWP_PFNWP (-2)
#define QWS_ID (-1)
#define QWL_STYLE (-3)

/* WinEnumDlgItem. */
#define EDI_FIRSTTABITEM 0
#define EDI_LASTTABITEM 1
#define EDI_NEXTTABITEM 2
#define EDI_PREVTABITEM 3
/* The group codes repeat the tab codes in the same order plus 4: EDI_NEXTTABITEM is 2,
   EDI_NEXTGROUPITEM is 6. */
#define EDI_FIRSTGROUPITEM 4
#define EDI_LASTGROUPITEM 5
#define EDI_NEXTGROUPITEM 6
#define EDI_PREVGROUPITEM 7

/* WinSetWindowPos flags. */
#define SWP_SIZE 0x0001
/* Coordinates count only when their flag is set: without SWP_MOVE, x and y are ignored, and
   without SWP_SIZE, cx and cy are. Moving, sizing and showing in one call takes 0x0002 | 0x0001 |
   0x0008 = 0x000B. */
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* The members run cy, cx, y, x, the reverse of WinSetWindowPos's arguments, so a positional
   initializer written in argument order swaps position and size. */
typedef struct _SWP {
    USHORT fs;
    SHORT cy;
    SHORT cx;
    SHORT y;
    SHORT x;
    HWND hwndInsertBehind;
    HWND hwnd;
} SWP;
typedef SWP* PSWP;

/* System values. */
#define SV_SWAPBUTTON 0
#define SV_DBLCLKTIME 1
#define SV_CXDBLCLK 2
#define SV_CYDBLCLK 3
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CURSORRATE 6
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXVSCROLL 22
#define SV_CYHSCROLL 23
#define SV_CXBORDER 26
#define SV_CYBORDER 27
#define SV_CXDLGFRAME 28
#define SV_CYDLGFRAME 29
#define SV_CYTITLEBAR 30
#define SV_CXMINMAXBUTTON 33
#define SV_CYMINMAXBUTTON 34
#define SV_CYMENU 35
#define SV_CXICON 38
#define SV_CYICON 39
#define SV_CXPOINTER 40
#define SV_CYPOINTER 41
#define SV_CXCHAR 42
#define SV_CYCHAR 43

typedef struct _QMSG {
    HWND hwnd;
    USHORT msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
} QMSG;
typedef QMSG* PQMSG;

/* WinPeekMsg. */
#define PM_REMOVE 0x0001
#define PM_NOREMOVE 0x0000

HAB APIENTRY WinInitialize(USHORT fsOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, SHORT cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               USHORT cbWindowData);
/* pszClass is either a registered name or a WC_ number in pointer form. Test it with
   WC_ISCLASSNUMBER before reading it as a string. */
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, SHORT x,
                              SHORT y, SHORT cx, SHORT cy, HWND hwndOwner, HWND hwndInsertBehind,
                              USHORT id, PVOID pCtlData, PVOID pPresParams);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
HWND APIENTRY WinQueryWindow(HWND hwnd, SHORT cmd, BOOL fLock);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
HWND APIENTRY WinWindowFromID(HWND hwndParent, USHORT id);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren, BOOL fLock);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent);
/* Returns the procedure that was replaced. Keep it and pass on the messages the new one does not
   handle, or the control loses its own behaviour. */
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);
ULONG APIENTRY WinQueryWindowULong(HWND hwnd, SHORT index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, SHORT index, ULONG ul);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, SHORT index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, SHORT index, PVOID p);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, SHORT index);

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
SHORT APIENTRY WinQueryWindowText(HWND hwnd, SHORT cchBufferMax, PCH pchBuffer);
SHORT APIENTRY WinQueryWindowTextLength(HWND hwnd);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, USHORT idItem, PCSZ pszText);
USHORT APIENTRY WinQueryDlgItemText(HWND hwndDlg, USHORT idItem, SHORT cchBufferMax, PSZ pchBuffer);

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, SHORT x, SHORT y, SHORT cx,
                              SHORT cy, USHORT fs);
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
/* Converts cwpt points in place. A RECTL has the layout of two POINTLs, so it can be mapped with a
   cast and a count of 2. */
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, SHORT cwpt);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, SHORT iSysValue);
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
/* Pair each call with WinEndPaint while handling WM_PAINT. The pair validates the update region;
   without it the window keeps being asked to paint. */
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);

/* Returns once the receiver has handled the message, so parameters may point to locals. WinPostMsg
   only queues it, and whatever its parameters point to must outlive the call. */
MRESULT APIENTRY WinSendMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, USHORT idItem, USHORT msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostMsg(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
/* Returns FALSE for WM_QUIT, which is what ends a message loop. A filter of 0, 0 accepts all
   messages. */
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst,
                        USHORT msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, USHORT msgFilterFirst,
                         USHORT msgFilterLast, USHORT fsRemove);
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, USHORT msg, MPARAM mp1, MPARAM mp2);
/* TRUE while the message being handled was sent rather than posted. */
BOOL APIENTRY WinInSendMsg(HAB hab);

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop, BOOL fLock);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop, BOOL fLock);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop, BOOL fLock);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, USHORT rgfType);

/* Dialogs. */
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         USHORT idDlg, PVOID pCreateParams);
HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                           const struct _DLGTEMPLATE* pdlgt, PVOID pCreateParams);
USHORT APIENTRY WinProcessDlg(HWND hwndDlg);
USHORT APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                          USHORT idDlg, PVOID pCreateParams);
/* Ends the WinProcessDlg loop, which then returns usResult, and hides the dialog without
   destroying it. WinDlgBox destroys its dialog itself; after WinLoadDlg and WinProcessDlg the
   caller must use WinDestroyWindow. */
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, USHORT usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, USHORT msg, MPARAM mp1, MPARAM mp2);
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, USHORT code, BOOL fLock);

#ifdef __cplusplus
}
#endif

#endif
