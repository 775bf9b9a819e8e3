/* The platform API: everything the program compiles against. */
#ifndef OS2_H
#define OS2_H

#include "os2/types.h"
#include "os2/errors.h"
#include "os2/win.h"
#include "os2/winctl.h"
#include "os2/gpi.h"
#include "os2/dos.h"
#include "os2/resource.h"

#endif
