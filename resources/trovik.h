/* Identifiers of Trovik's resources and controls, shared by the program's
 * code and its RC source. */
#ifndef TROVIK_H
#define TROVIK_H

/* Resources. */
#define IDD_MAIN 1    /* main dialog template */
#define IDD_ABOUT 200 /* About dialog template */
#define IDP_MAIN 1    /* the program's icon */

/* Controls of the main dialog. */
#define IDC_PATTERN 100 /* pattern field */
#define IDC_DRIVES 101  /* drive list */
#define IDC_FILES 102   /* result list */
#define IDC_SEARCH 103  /* Search button */
#define IDC_RUN 104     /* Run button */
#define IDC_QUIT 105    /* Quit button */

/* Command of the About item of the system menu. It shares its value with
 * IDC_DRIVES: one arrives only as a command, the other only as a control
 * notification. */
#define IDM_ABOUT 101

#endif
