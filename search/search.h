/* The file search: the Search command, the recursive directory search, the
 * file lines of the result list and their date and time texts, and the
 * selection check, Enter action and Run command of the result list. */
#ifndef SEARCH_H
#define SEARCH_H

#include <os2.h>

/* A drive entry of the drive list, "[-X-]", and its NUL. */
#define CCHDRIVEENTRY 6

/* The program's title, which its message boxes carry. */
#define SZTROVIKTITLE "Trovik"

/* Size of a date or a time text, NUL included. */
#define CCHDATETIME 16

/* The result list holds two kinds of line. A header line is a directory's
 * path ("C:\DOS"). A file line is
 *
 *     two blanks, the name filled with blanks to CCHNAMECOLUMN screen cells
 *     (counted as the list draws them, so a longer name widens the column),
 *     a blank, the size right-aligned in seven places (wider when it has
 *     more digits), a blank, the date, a blank and the time,
 *
 * as in "  COMMAND.COM     37637 10-17-89 14:30". FormatFileLine makes it;
 * ResultLineName reads the name back. */
#define CCHNAMECOLUMN 12

/* Size of a result line, NUL included: room for the longest file line
 * (a name of CCHMAXNAME bytes, a size of ten digits, date and time texts of
 * CCHDATETIME - 1 characters each). Header lines are always shorter. */
#define CCHMAXLINE \
    (2 + CCHMAXNAME + CCHNAMECOLUMN + 1 + 10 + 1 + (CCHDATETIME - 1) + 1 + (CCHDATETIME - 1) + 1)

/* Search command: empties the result list and fills it anew from the
 * pattern field and the selected drives of the dialog. */
void SearchCommand(HWND hwndDlg);

/* Walks the tree named by a search path (directory, backslash, file spec)
 * depth-first, appending a header line for every directory with a match and
 * a file line for every match. Answers 1 when the walk ran to its end, 0 when
 * the result list refused a line (the user has been told). */
USHORT SearchDirectory(PCSZ pszSearchPath, USHORT usAttr, HWND hwndList);

/* The file line of a file, into a buffer of CCHMAXLINE bytes. */
void FormatFileLine(PCSZ pszName, ULONG cbFile, FDATE fdate, FTIME ftime, PSZ pszLine);

/* The screen cells that a name takes in the result list's fixed-pitch font,
 * counted as the list draws it (see NameCells in fileline.cpp). */
int NameCells(PCSZ pszName);

/* The date and the time of a file line, laid out by the country settings,
 * into buffers of CCHDATETIME bytes. */
void FormatFileDate(FDATE date, PSZ pszBuf);
void FormatFileTime(FTIME time, PSZ pszBuf);

/* The drive entry of a drive letter, "[-X-]", into a buffer of
 * CCHDRIVEENTRY bytes. */
void FormatDriveEntry(CHAR chDrive, PSZ pszEntry);

/* The drive letter of a drive entry, or '\0' when the text is not one. */
CHAR DriveEntryLetter(PCSZ pszEntry);

/* Enables Run exactly while the selected result line is a runnable file. */
void SelectionCheck(HWND hwndDlg);

/* Enter or a double click on a result line: clicks the Run button. */
void EnterAction(HWND hwndDlg);

/* Starts the selected program and minimises the dialog, or reports that the
 * program could not be started. */
void RunCommand(HWND hwndDlg);

/* The file name of a file line: the text after its two blanks without the
 * last three blank-separated fields (size, date, time) and the blanks before
 * them. Answers FALSE, leaving pszName empty, when the line has no name or
 * the name does not fit cbName bytes. */
BOOL ResultLineName(PCSZ pszLine, PSZ pszName, USHORT cbName);

#endif
