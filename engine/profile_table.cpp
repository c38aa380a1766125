// BuildProfileTable: the run's geometry and the table of scale factors by distance.
#include "engine/profile_table.h"
#include "fixmath/fixmath.h"
#include "host/plugin_memory.h"
#include "host/plugin_state.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "host/run_geometry.h"
#include "platform/kernel.h"

namespace {

// ((divisor - weight) * u + weight * f) / divisor in 32-bit arithmetic; for weights
// within the divisor nothing overflows, beyond that the products wrap instead of trapping.
Fixed Blend(int32_t weight, int32_t divisor, Fixed u, Fixed f) {
    uint32_t sum = static_cast<uint32_t>(divisor - weight) * static_cast<uint32_t>(u) +
                   static_cast<uint32_t>(weight) * static_cast<uint32_t>(f);
    return static_cast<int32_t>(sum) / divisor;
}

} // namespace

Fixed SineProfileEntry(Fixed u, int32_t weight, int32_t divisor) {
    if (u >= 0x10000)
        u = 0xFFFF;
    Fixed s = FRAC2FIX(FRACSIN(FIXMUL(u, QUARTER_TURN)));
    Fixed n = Blend(weight, divisor, u, s);
    return u == 0 ? 0xFFFF : FIXDIV(n, u);
}

Fixed ArcsineProfileEntry(Fixed u, int32_t weight, int32_t divisor) {
    if (u > 0x10000)
        u = 0x10000;
    Frac t = FRACSQRT(FIX2FRAC(0x10000 - FIXMUL(u, u)));
    Fixed q = FIXDIV(FIXATAN2(t, FIX2FRAC(u)), QUARTER_TURN);
    Fixed n = Blend(weight, divisor, u, q);
    return FIXDIV(n, u);
}

void FillProfileEntries(le32* entries, int32_t count, int16_t diameter, int16_t amount) {
    // The distance in quarter pixels at which the normalised radius reaches 1.0.
    int16_t radiusDivisor = static_cast<int16_t>(diameter - 4);
    // A 32-bit counter: the last index may be 32767, where a 16-bit one would wrap.
    for (int32_t i = 0; i < count; ++i) {
        // The amount is a percentage weight. Pinch: the sine formula on u = i / divisor of
        // 16-bit operands; bulge: the arcsine formula on the same quotient of 32-bit ones.
        Fixed entry = amount < 0 ? SineProfileEntry(FIXRATIO(static_cast<int16_t>(i), radiusDivisor), -amount,
                                                    AMOUNT_DIVISOR)
                                 : ArcsineProfileEntry(FIXDIV(i, radiusDivisor), amount, AMOUNT_DIVISOR);
        entries[i].set(entry);
    }
}

void BuildProfileTable() {
    FilterParamBlock& block = CurrentParamBlock();
    FilterSettings& settings = CurrentSettings();
    // The geometry comes first and stays, also when no table can be built.
    SetAreaSize(block);
    SetAspectGeometry();
    int16_t diameter = ProfileDiameter(pluginState.areaWidth, pluginState.areaHeight);
    pluginState.profileRadius = static_cast<int16_t>(SHORTHYPOT(diameter, diameter));

    // Beyond FILTER_MAX_SIDE the radius no longer fits 16 bits, and from 16384 on even
    // the diameter wraps (and may look small); such areas get no table at all.
    int32_t largerSide =
        pluginState.areaWidth >= pluginState.areaHeight ? pluginState.areaWidth : pluginState.areaHeight;
    int32_t count = pluginState.profileRadius + 1;
    // A table still held (a start without finish, a start after the dialog's build)
    // would otherwise be lost when the new one takes its place.
    ReleaseLockedField(settings.profileTable);
    FARPTR table = 0;
    if (largerSide <= FILTER_MAX_SIDE && count > 0)
        table = AllocLocked(static_cast<uint32_t>(count) * 4);
    settings.profileTable.set(table);
    if (table == 0) {
        if (pluginState.coordBuffer != 0) {
            ReleaseLocked(pluginState.coordBuffer);
            pluginState.coordBuffer = 0;
        }
        pluginState.resultCode = ERR_NO_MEMORY;
        return;
    }
    auto* entries = static_cast<le32*>(FarResolve(table, static_cast<DWORD>(count) * 4));
    FillProfileEntries(entries, count, diameter, pluginState.currentAmount);
}
