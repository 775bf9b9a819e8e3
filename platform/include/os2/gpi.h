/* Graphics: presentation spaces and fonts. */
#ifndef OS2_GPI_H
#define OS2_GPI_H

#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define GPI_ERROR 0L
#define GPI_OK 1L
/* Nonzero like GPI_OK, so a plain truth test would take it for success. */
#define GPI_ALTERROR (-1L)

/* Part of both record layouts below: 64 instead of 32 would grow FATTRS from 56 to 88 bytes and
   FONTMETRICS from 208 to 272. */
#define FACESIZE 32
/* A fixed array, not a string: a name using all eight bytes has no terminating NUL. */
typedef char STR8[8];
typedef STR8* PSTR8;

/* GpiQueryFonts options. */
#define QF_PUBLIC 0x0001UL
#define QF_PRIVATE 0x0002UL

/* FONTMETRICS.fsDefn */
#define FM_DEFN_OUTLINE 0x0001
/* The top bit of a 16-bit field; fsDefn is unsigned, so it does not read as negative. */
#define FM_DEFN_GENERIC 0x8000
/* FONTMETRICS.fsType */
#define FM_TYPE_FIXED 0x0001
#define FM_TYPE_LICENSED 0x0002

/* FATTRS.fsType */
#define FATTR_TYPE_KERNING 0x0004
/* These bits belong to FATTRS.fsType; FONTMETRICS.fsType shares the name but has its own bits, so
   one cannot be copied to the other. */
#define FATTR_TYPE_MBCS 0x0008
/* FATTRS.fsFontUse */
#define FATTR_FONTUSE_NOMIX 0x0002
#define FATTR_FONTUSE_OUTLINE 0x0004

/* GpiCreateLogFont answers. */
#define FONT_DEFAULT 1L
#define FONT_MATCH 2L

#define LCID_DEFAULT 0L
#define LCID_ALL (-1L)
/* The same value as LCID_ALL: -1 means every set as an argument, but failure as a result. */
#define LCID_ERROR (-1L)

/* Logical font attributes: 56 bytes. */
typedef struct _FATTRS {
    USHORT usRecordLength;
    USHORT fsSelection;
    LONG lMatch;
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lMaxBaselineExt;
    LONG lAveCharWidth;
    USHORT fsType;
    USHORT fsFontUse;
} FATTRS;
typedef FATTRS* PFATTRS;

/* Font metrics: 208 bytes. */
typedef struct _FONTMETRICS {
    CHAR szFamilyname[FACESIZE];
    CHAR szFacename[FACESIZE];
    USHORT idRegistry;
    USHORT usCodePage;
    LONG lEmHeight;
    LONG lXHeight;
    LONG lMaxAscender;
    LONG lMaxDescender;
    LONG lLowerCaseAscent;
    LONG lLowerCaseDescent;
    LONG lInternalLeading;
    LONG lExternalLeading;
    LONG lAveCharWidth;
    LONG lMaxCharInc;
    LONG lEmInc;
    LONG lMaxBaselineExt;
    SHORT sCharSlope;
    SHORT sInlineDir;
    SHORT sCharRot;
    USHORT usWeightClass;
    USHORT usWidthClass;
    SHORT sXDeviceRes;
    SHORT sYDeviceRes;
    SHORT sFirstChar;
    SHORT sLastChar;
    SHORT sDefaultChar;
    SHORT sBreakChar;
    SHORT sNominalPointSize;
    SHORT sMinimumPointSize;
    SHORT sMaximumPointSize;
    USHORT fsType;
    USHORT fsDefn;
    USHORT fsSelection;
    USHORT fsCapabilities;
    LONG lSubscriptXSize;
    LONG lSubscriptYSize;
    LONG lSubscriptXOffset;
    LONG lSubscriptYOffset;
    LONG lSuperscriptXSize;
    LONG lSuperscriptYSize;
    LONG lSuperscriptXOffset;
    LONG lSuperscriptYOffset;
    LONG lUnderscoreSize;
    LONG lUnderscorePosition;
    LONG lStrikeoutSize;
    LONG lStrikeoutPosition;
    SHORT sKerningPairs;
    SHORT sFamilyClass;
    LONG lMatch;
} FONTMETRICS;
typedef FONTMETRICS* PFONTMETRICS;

HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);

/* cbMetrics is the size of one record in afmMetrics, 208 for the full structure, not that of the
   whole array. */
LONG APIENTRY GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG pcFonts,
                            LONG cbMetrics, PFONTMETRICS afmMetrics);
LONG APIENTRY GpiCreateLogFont(HPS hps, PSTR8 pName, LONG lcid, PFATTRS pfat);
BOOL APIENTRY GpiDeleteSetId(HPS hps, LONG lcid);
BOOL APIENTRY GpiSetCharSet(HPS hps, LONG lcid);
LONG APIENTRY GpiQueryCharSet(HPS hps);
BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG cbMetrics, PFONTMETRICS pfmMetrics);
BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptl);
/* The length of the text comes from cch, not from a NUL. */
LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptl, LONG cch, PCH pchString);

#ifdef __cplusplus
}
#endif

#endif
