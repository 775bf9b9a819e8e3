// The program's embedded resources and exports. The build generates one
// definition of pm_program_module() for the program from its RC source and
// module definition; a program without one gets an empty module.
#pragma once

#include <cstddef>

#include <os2.h>

extern "C" {

// Load options of a resource, as its RC statement wrote them. Embedded
// resources are always read-only and shared.
#define PM_RES_MOVEABLE 0x0010
#define PM_RES_SHARED 0x0020
#define PM_RES_PRELOAD 0x0040
#define PM_RES_READONLY 0x0080
#define PM_RES_DISCARDABLE 0x1000

struct PM_RESOURCE {
    USHORT type;
    USHORT id;
    const unsigned char* data;
    std::size_t size;
    USHORT flags;  // PM_RES_*
};

struct PM_EXPORT {
    const char* name;
    USHORT ordinal;
    PFNWP proc;
};

struct PM_MODULE {
    const char* name;
    const char* description;
    const PM_RESOURCE* resources;
    std::size_t resource_count;
    const PM_EXPORT* exports;
    std::size_t export_count;
};

// Weak in the platform (an empty module); the generated table overrides it.
const PM_MODULE* pm_program_module(void);
}
