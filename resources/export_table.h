// The module's identity and its exported names with their ordinals. exports.map lists
// the same names for the linker; a test checks that the two agree with the built module.
#pragma once
#include <cstdint>

inline constexpr const char* MODULE_NAME = "DOMEWAZQ";
inline constexpr const char* MODULE_DESCRIPTION = "Domewarp Lumograph filter";

struct ExportEntry {
    uint16_t ordinal;
    const char* name;
    bool resident; // in the resident name table; the others stand with the description
};

inline constexpr ExportEntry EXPORT_TABLE[] = {
    {1, "ENTRYPOINT1", false}, {2, "ABOUTDLGPROC", false}, {3, "DOMEWARPDLGPROC", false},
    {4, "WEP", true},          {5, "SLIDERWNDPROC", true}, {6, "FRACSQRT", true},
    {7, "FIX2X", true},        {8, "FRAC2FIX", true},      {9, "FIXATAN2", true},
    {10, "SHORTMUL", true},    {11, "FIXMUL", true},       {12, "LONGHYPOT", true},
    {13, "FRACMUL", true},     {14, "SHORTHYPOT", true},   {15, "LONGSQRT", true},
    {16, "FIXRATIO", true},    {17, "FIXSQRT", true},      {18, "LONG2FIX", true},
    {19, "FIX2FRAC", true},    {20, "FRACSIN", true},      {21, "FRACCOS", true},
    {22, "X2FRAC", true},      {23, "FIX2LONG", true},     {24, "FIXROUND", true},
    {25, "FIXDIV", true},      {26, "FRACDIV", true},      {27, "NUM2COMP", true},
    {28, "LONGMUL", true},     {29, "FRAC2X", true},       {30, "X2LONG", true},
    {31, "LONG2X", true},      {32, "X2FIX", true},
};

// Exported for the loader by name, outside the ordinal table.
inline constexpr const char* LOAD_TIME_INIT_NAME = "LibMain";
