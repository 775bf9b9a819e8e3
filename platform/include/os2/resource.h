/* Binary resource formats: dialog templates and icons. Little-endian,
 * packed; offsets are from the start of the template. */
#ifndef OS2_RESOURCE_H
#define OS2_RESOURCE_H

#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Resource types. */
#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5

#pragma pack(push, 1)

/* One window of a dialog template: 30 bytes. A class named by number has
 * cchClassName 0 and the number in offClassName. Texts are NUL-terminated;
 * cchText counts the bytes without the NUL. A text beginning with 0xFF is a
 * resource named by number: 0xFF and a 16-bit id, three bytes, no NUL. */
typedef struct _DLGTITEM {
    USHORT fsItemStatus;
    USHORT cChildren;
    USHORT cchClassName;
    USHORT offClassName;
    USHORT cchText;
    USHORT offText;
    ULONG flStyle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    USHORT id;
    USHORT offPresParams;
    USHORT offCtlData;
} DLGTITEM;
typedef DLGTITEM* PDLGTITEM;

/* Dialog template header: 14 bytes, followed by the items (the first is the
 * dialog's frame, the others its descendants in pre-order, each item's
 * cChildren saying how many direct children follow it). */
typedef struct _DLGTEMPLATE {
    USHORT cbTemplate;
    USHORT type;
    USHORT codepage;
    USHORT offadlgti;
    USHORT fsTemplateStatus;
    USHORT iItemFocus;
    USHORT coffPresParams;
    DLGTITEM adlgti[1];
} DLGTEMPLATE;
typedef DLGTEMPLATE* PDLGTEMPLATE;

#define DLGTEMPLATE_HEADER_SIZE 14
#define DLGTITEM_SIZE 30
#define DLG_NOFOCUS 0xFFFF
/* offPresParams / offCtlData of an item that has none. A frame's control
 * data is its 4-byte frame creation flags (FCF_*). */
#define DLG_NOOFFSET 0xFFFF

/* Icon and bitmap file header: "IC" icons are one-bit, two stacked masks
 * (AND mask above the XOR mask in a cy of twice the height). */
typedef struct _RGB {
    BYTE bBlue;
    BYTE bGreen;
    BYTE bRed;
} RGB;

typedef struct _BITMAPINFOHEADER {
    ULONG cbFix;
    USHORT cx;
    USHORT cy;
    USHORT cPlanes;
    USHORT cBitCount;
} BITMAPINFOHEADER;

typedef struct _BITMAPFILEHEADER {
    USHORT usType;
    ULONG cbSize;
    SHORT xHotspot;
    SHORT yHotspot;
    ULONG offBits;
    BITMAPINFOHEADER bmp;
} BITMAPFILEHEADER;

#pragma pack(pop)

#define BFT_ICON 0x4349      /* "IC" */
#define BFT_BMAP 0x4D42      /* "BM" */
#define BFT_POINTER 0x5450   /* "PT" */
#define BFT_COLORICON 0x4943 /* "CI" */

#ifdef __cplusplus
}
#endif

#endif
