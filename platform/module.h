// Module stand-in: loading plug-in modules, their exported procedures, and the
// resources stored in a module file.
//
// A module is an ELF shared object carrying two extra sections:
//   .rsrc      its resources in the 16-bit .RES format: per resource a type and a name
//              (each 0xFF and a WORD ordinal, or a zero-terminated string), WORD memory
//              flags, DWORD size, then the data; string tables are blocks of 16 strings,
//              each a length byte and its characters, block n holding ids 16(n-1)..16n-1.
//   .modnames  the resident name table (module name, then names with ordinals) followed by
//              the non-resident one (description, then names with ordinals); an entry is
//              a length byte, the characters and a WORD ordinal, a table ends with a zero
//              length byte. The module name and the description carry ordinal 0.
// Both are read from the file itself, so a host can list a module without loading it.
#pragma once
#include "platform/types.h"

// Standard resource types.
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_RCDATA MAKEINTRESOURCE(10)

// Memory flags of a resource entry.
#define RESMEM_MOVEABLE 0x0010
#define RESMEM_PURE 0x0020
#define RESMEM_PRELOAD 0x0040
#define RESMEM_DISCARDABLE 0x1000

// LoadLibrary answers an instance handle of 32 or more, or one of these codes.
#define LOADERR_FILE_NOT_FOUND 2
#define LOADERR_PATH_NOT_FOUND 3
#define LOADERR_ACCESS_DENIED 5
#define LOADERR_OUT_OF_MEMORY 8
#define LOADERR_INVALID_FORMAT 11 // not a module file, or its sections are corrupt or truncated
#define LOADERR_INVALID_MODULE 20 // the module cannot be linked, or its initialisation failed
#define HINSTANCE_ERROR 32

// LoadLibraryEx: read the module file for its resources only; nothing is linked or run.
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002

// Arguments of WEP.
#define WEP_FREE_DLL 0
#define WEP_SYSTEM_EXIT 1

// The load-time initialisation a module may export as LibMain: it gets its instance
// handle (which is also its data segment), a heap size and a command line (both 0 here)
// and answers nonzero on success. And the exit procedure every module may export as WEP.
typedef int16_t (*LIBMAINPROC)(HINSTANCE instance, WORD dataSegment, WORD heapSize, FARPTR commandLine);
typedef int16_t (*WEPPROC)(int16_t exitType);

extern "C" {

// Loads a module: reads its sections, links it (each module once per process: a second
// load of the same file answers the same handle and only counts up), gives it a new
// instance handle and calls its LibMain. Answers the handle, or a code below 32.
HINSTANCE LoadLibrary(LPCSTR path);
// As LoadLibrary; with LOAD_LIBRARY_AS_DATAFILE the handle serves only the module's
// resources and strings (no LibMain, WEP or procedures; GetModuleHandle does not find it),
// as a test of code linked in statically needs. `file` must be 0.
HINSTANCE LoadLibraryEx(LPCSTR path, HANDLE file, DWORD flags);
// The reason for the last LoadLibrary failure, naming the file ("" after a success).
// Copies at most bufferBytes - 1 characters and a terminator; answers the full length.
int32_t GetLoadLibraryError(char* buffer, int32_t bufferBytes);
// Counts a load down; the last one calls WEP(WEP_FREE_DLL) and unlinks the module.
void FreeLibrary(HINSTANCE instance);

// The native address of an exported procedure, by name or by MAKEINTRESOURCE(ordinal)
// from the module's name tables; null when the module exports no such procedure.
void* GetProcAddress(HINSTANCE instance, LPCSTR procName);
// The handle of a loaded module by its module name (case-insensitive), or 0.
HMODULE GetModuleHandle(LPCSTR moduleName);
// The path a loaded module was loaded from; answers the length copied, 0 for no module.
int16_t GetModuleFileName(HINSTANCE instance, char* buffer, int16_t bufferSize);

// Resources of a loaded module. Names and types are MAKEINTRESOURCE ordinals or strings
// (matched without regard to case; "#123" means ordinal 123). FindResource answers 0 when
// there is no such resource. LoadResource copies the data into a new movable global block
// (0 on failure); LockResource locks it; FreeResource frees it (TRUE on success).
HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type);
DWORD SizeofResource(HINSTANCE instance, HRSRC resource);
HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource);
FARPTR LockResource(HGLOBAL resource);
BOOL FreeResource(HGLOBAL resource);

// Reading a module FILE without loading it. Each answers TRUE on success; on failure
// FALSE and, when error is given, a message naming the file and the reason.
// A resource's data: *size receives its size whenever it is found, and the data is
// copied when it fits in bufferSize (otherwise FALSE, "buffer too small").
BOOL ReadModuleFileResource(const char* path, LPCSTR type, LPCSTR name, void* buffer, DWORD bufferSize,
                            DWORD* size, char* error, int32_t errorBytes);
// A string of the module's string table, as LoadString copies it.
BOOL ReadModuleFileString(const char* path, UINT id, char* buffer, int16_t bufferSize, char* error,
                          int32_t errorBytes);
// The module name and description of the name tables.
BOOL ReadModuleFileNames(const char* path, char* moduleName, int32_t moduleNameBytes, char* description,
                         int32_t descriptionBytes, char* error, int32_t errorBytes);

} // extern "C"
