// Run as a whole process with DOMEWARP_PLATFORM_CPU set (ctest registers it for 286 and
// 486): the routines linked into this program and those exported from the built module
// both take the path the processor class implies, seen at the multiplication corner
// where the paths differ.
#include "fixmath/fixmath.h"
#include "fixmath/fixmath_internal.h"
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

namespace {

bool ProcessIsA286() {
    const char* cpu = std::getenv("DOMEWARP_PLATFORM_CPU");
    return cpu != nullptr && std::strcmp(cpu, "286") == 0;
}

// 16384.0 x -4.0: truncated magnitude 2^32.
constexpr Fixed CORNER_A = 0x40000000, CORNER_B = static_cast<Fixed>(0xFFFC0000u);

Fixed CornerExpected() {
    return ProcessIsA286() ? 0 : static_cast<Fixed>(0x80000000u);
}

TEST(ProcessPath, LinkedRoutinesFollowTheProcessorClass) {
    EXPECT_EQ(CpuPath, CPU_PATH_UNSET);
    EXPECT_EQ(FIXMUL(CORNER_A, CORNER_B), CornerExpected());
    EXPECT_EQ(CpuPath, ProcessIsA286() ? CPU_PATH_16 : CPU_PATH_32);
}

class ModuleExports : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { module = dlopen(DOMEWARP_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL); }
    static void TearDownTestSuite() {
        if (module != nullptr)
            dlclose(module);
    }
    template <typename Signature> Signature* Export(const char* name) {
        return reinterpret_cast<Signature*>(dlsym(module, name));
    }
    static void* module;
};
void* ModuleExports::module = nullptr;

TEST_F(ModuleExports, EveryRoutineIsExportedWithCLinkage) {
    ASSERT_NE(module, nullptr) << dlerror();
    for (const char* name :
         {"FIXMUL",   "FRACMUL",   "FIXDIV",     "FRACDIV",  "FIXRATIO", "SHORTMUL", "LONGMUL",
          "FIX2FRAC", "FRAC2FIX",  "FIX2LONG",   "LONG2FIX", "FIXROUND", "LONGSQRT", "FIXSQRT",
          "FRACSQRT", "LONGHYPOT", "SHORTHYPOT", "FRACSIN",  "FRACCOS",  "FIXATAN2", "LONG2X",
          "FIX2X",    "FRAC2X",    "X2LONG",     "X2FIX",    "X2FRAC",   "NUM2COMP"})
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    // Internal routines stay inside the module.
    EXPECT_EQ(dlsym(module, "SelectCpuPath"), nullptr);
    EXPECT_EQ(dlsym(module, "CpuPath"), nullptr);
}

TEST_F(ModuleExports, ExportedMultiplicationTakesTheProcessPath) {
    ASSERT_NE(module, nullptr) << dlerror();
    auto* fixmul = Export<Fixed(Fixed, Fixed)>("FIXMUL");
    ASSERT_NE(fixmul, nullptr);
    EXPECT_EQ(fixmul(CORNER_A, CORNER_B), CornerExpected());
    EXPECT_EQ(fixmul(0x00018000, static_cast<Fixed>(0xFFFF8000u)), static_cast<Fixed>(0xFFFF4000u));
    auto* fixratio = Export<Fixed(int16_t, int16_t)>("FIXRATIO");
    EXPECT_EQ(fixratio(-32768, 32767), static_cast<Fixed>(0xFFFEFFFEu));
    auto* x2fix = Export<Fixed(double)>("X2FIX");
    EXPECT_EQ(x2fix(-1.0 / 3), static_cast<Fixed>(0xFFFFAAABu));
    auto* fracsin = Export<Frac(Fixed)>("FRACSIN");
    EXPECT_EQ(fracsin(0x00010000), 0x35DAA2B1);
}

} // namespace
