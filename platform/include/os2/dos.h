/* Kernel services: drives, directory enumeration, program start, modules,
 * and the country information of the national-language services. */
#ifndef OS2_DOS_H
#define OS2_DOS_H

#include "os2/types.h"
#include "os2/errors.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Packed date: day bits 0-4, month bits 5-8, years since 1980 bits 9-15. */
typedef USHORT FDATE;
/* Packed time: seconds/2 bits 0-4, minutes bits 5-10, hours bits 11-15. */
typedef USHORT FTIME;
typedef FDATE* PFDATE;
typedef FTIME* PFTIME;

/* File attributes. */
#define FILE_NORMAL 0x0000
#define FILE_READONLY 0x0001
#define FILE_HIDDEN 0x0002
#define FILE_SYSTEM 0x0004
#define FILE_DIRECTORY 0x0010
#define FILE_ARCHIVED 0x0020

#define HDIR_SYSTEM ((HDIR)0x0001)
#define HDIR_CREATE ((HDIR)0xFFFF)

/* Longest file name an entry carries, without the NUL. */
#define CCHMAXNAME 255

/* One directory entry. Host names are longer than 8.3: achName holds up to
 * CCHMAXNAME bytes and cchName says how many. */
#pragma pack(push, 1)
typedef struct _FILEFINDBUF {
    FDATE fdateCreation;
    FTIME ftimeCreation;
    FDATE fdateLastAccess;
    FTIME ftimeLastAccess;
    FDATE fdateLastWrite;
    FTIME ftimeLastWrite;
    ULONG cbFile;
    ULONG cbFileAlloc;
    USHORT attrFile;
    UCHAR cchName;
    CHAR achName[CCHMAXNAME + 1];
} FILEFINDBUF;
#pragma pack(pop)
typedef FILEFINDBUF* PFILEFINDBUF;

USHORT APIENTRY DosFindFirst(PCSZ pszFSpec, PHDIR phdir, USHORT usAttribute, PFILEFINDBUF pfindbuf,
                             USHORT cbBuf, PUSHORT pcSearch, ULONG ulReserved);
USHORT APIENTRY DosFindNext(HDIR hdir, PFILEFINDBUF pfindbuf, USHORT cbBuf, PUSHORT pcSearch);
USHORT APIENTRY DosFindClose(HDIR hdir);

/* The logical drives, A: to Z:. */
#define CDRIVES 26

/* Current drive (1 = A:) and the map of logical drives (bit n = 'A' + n). */
USHORT APIENTRY DosQCurDisk(PUSHORT pusDisk, PULONG pulLogicalDrives);

/* Program start. */
#define EXEC_SYNC 0
#define EXEC_ASYNC 1
#define EXEC_ASYNCRESULT 2
#define EXEC_TRACE 3
#define EXEC_BACKGROUND 4

typedef struct _RESULTCODES {
    USHORT codeTerminate;
    USHORT codeResult;
} RESULTCODES;
typedef RESULTCODES* PRESULTCODES;

USHORT APIENTRY DosExecPgm(PCHAR pchFailName, SHORT cbFailName, USHORT fExecFlags, PCSZ pszArgs,
                           PCSZ pszEnv, PRESULTCODES prescResults, PCSZ pszPgmName);

/* Modules: the program itself is module NULL. A procedure is named by its
 * exported name or by "#n" for ordinal n. */
USHORT APIENTRY DosGetProcAddr(HMODULE hmod, PCSZ pszProcName, PFN* ppfn);
USHORT APIENTRY DosGetModName(HMODULE hmod, USHORT cbBuf, PCHAR pchBuf);

/* National-language support. */
typedef struct _COUNTRYCODE {
    USHORT country;
    USHORT codepage;
} COUNTRYCODE;
typedef COUNTRYCODE* PCOUNTRYCODE;

/* Date orders (fsDateFmt). */
#define DATEFMT_MM_DD_YY 0
#define DATEFMT_DD_MM_YY 1
#define DATEFMT_YY_MM_DD 2

/* Country information: 38 bytes. */
#pragma pack(push, 1)
typedef struct _COUNTRYINFO {
    USHORT country;
    USHORT codepage;
    USHORT fsDateFmt;
    CHAR szCurrency[5];
    CHAR szThousandsSeparator[2];
    CHAR szDecimal[2];
    CHAR szDateSeparator[2];
    CHAR szTimeSeparator[2];
    UCHAR fsCurrencyFmt;
    UCHAR cDecimalPlace;
    UCHAR fsTimeFmt;
    USHORT abReserved1[2];
    CHAR szDataSeparator[2];
    USHORT abReserved2[5];
} COUNTRYINFO;
#pragma pack(pop)
typedef COUNTRYINFO* PCOUNTRYINFO;

USHORT APIENTRY DosGetCtryInfo(USHORT cbBuf, PCOUNTRYCODE pctryc, PCOUNTRYINFO pctryi,
                               PUSHORT pcbCtryInfo);

#ifdef __cplusplus
}
#endif

#endif
