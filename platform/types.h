// Basic types of the 16-bit system stand-in. Handles, WORD-sized values and far
// pointers keep their 16-bit widths, so host records and the plug-in's arithmetic
// see exactly the sizes the original system gave them.
#pragma once
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int16_t BOOL;
typedef uint16_t UINT;
typedef int32_t LONG;
typedef uint16_t WPARAM;
typedef int32_t LPARAM;
typedef int32_t LRESULT;

typedef uint16_t HANDLE;
typedef uint16_t HGLOBAL;
typedef uint16_t HINSTANCE;
typedef uint16_t HMODULE;
typedef uint16_t HRSRC;
typedef uint16_t HWND;
typedef uint16_t HDC;
typedef uint16_t HGDIOBJ;
typedef uint16_t HBITMAP;
typedef uint16_t HBRUSH;
typedef uint16_t HPEN;
typedef uint16_t HFONT;
typedef uint16_t HCURSOR;
typedef uint16_t HICON;
typedef uint16_t ATOM;

// A far pointer: selector in the high word, offset in the low word; null is 0.
typedef uint32_t FARPTR;

#define FALSE 0
#define TRUE 1

// The macros convert in functional form, so that code built with -Wold-style-cast
// (everything outside the stand-in) can use them.
#define LOWORD(l) WORD(DWORD(l) & 0xFFFF)
#define HIWORD(l) WORD((DWORD(l) >> 16) & 0xFFFF)
#define MAKELONG(lo, hi) LONG(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16))
#define SELECTOROF(fp) HIWORD(fp)
#define OFFSETOF(fp) LOWORD(fp)
#define MAKEFARPTR(sel, off) FARPTR((DWORD(WORD(sel)) << 16) | WORD(off))

// Resource names: a native string, or a 16-bit ordinal carried in the pointer value.
typedef const char* LPCSTR;
#define MAKEINTRESOURCE(i) LPCSTR(uintptr_t(WORD(i)))
#define IS_INTRESOURCE(p) ((uintptr_t(p) >> 16) == 0)

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct RECT {
    int16_t left, top, right, bottom;
};
struct POINT {
    int16_t x, y;
};
