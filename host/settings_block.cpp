// Creation of the settings block: 12 bytes, the first 4 pointing at the record behind them.
#include "host/settings_block.h"
#include "host/plugin_memory.h"
#include "host/protocol/filter_limits.h"
#include "host/protocol/filter_param_block.h"
#include "host/protocol/plugin_codes.h"
#include "platform/kernel.h"

namespace {}

bool EnsureSettingsBlock(FARPTR cell) {
    // A nonzero cell counts as an existing block, so its amount, mode and table pointer carry over
    // untouched.
    if (static_cast<const ule32*>(FarResolve(cell, sizeof(ule32)))->get() != 0)
        return true;
    FARPTR block = AllocLocked(sizeof(SettingsBlock));
    if (block == 0)
        return false;
    FARPTR record = FarAdd(block, offsetof(SettingsBlock, record));
    static_cast<ule32*>(FarResolve(block, sizeof(ule32)))->set(record);
    static_cast<ule32*>(FarResolve(cell, sizeof(ule32)))->set(block);
    auto* settings = static_cast<FilterSettings*>(FarResolve(record, sizeof(FilterSettings)));
    settings->amount.set(AMOUNT_DEFAULT);
    settings->mode.set(MODE_NORMAL);
    // Zero stands for no table yet. The finish step hands this field to the release helper
    // whenever settings exist, even if no table was built, so it must not hold leftover bytes.
    settings->profileTable.set(0);
    return true;
}
