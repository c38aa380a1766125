#include "lumograph/session/tile_pipeline.h"
#include "lumograph/resample/wide_resampler.h"
#include <cstring>

struct TilePipeline::Slot {
    std::unique_ptr<FarBlock> buffer;
    TileRect rect{};
    TileWork copyBack;
    std::vector<ResampleJob> jobs;
    // Every job's positions, one copy for a run of requests with the same positions.
    std::vector<uint8_t> positions;
    std::vector<size_t> positionOffsets; // per job
    // The 16-bit requests that follow the tile's jobs, each with the index of the job whose
    // positions it takes.
    std::vector<std::pair<ResampleJob, size_t>> followers;
    WorkPool::TaskHandle task;
    bool inFlight = false;
    bool servedAtOnce = false; // this tile's work runs on the owner, request by request
};

namespace {
// Tiles go to the pool a group at a time: a tile's work is about as long as the plug-in
// takes to map the next, so one task per tile would mostly wake a sleeping thread (a
// system call, and on a busy machine the owner's processor given away) for every tile.
constexpr size_t GROUP_TILES = 8;
// Enough groups in flight that the owner seldom waits for a buffer.
constexpr size_t GROUPS_IN_FLIGHT = 7;
constexpr size_t SLOTS = GROUP_TILES * (GROUPS_IN_FLIGHT + 1);

bool Overlap(const TileRect& a, const TileRect& b) {
    return a.top < b.bottom && b.top < a.bottom && a.left < b.right && b.left < a.right;
}
} // namespace

TilePipeline::TilePipeline(WorkPool& workPool, ServiceProvider& serviceProvider, TileFill tileFill)
    : pool(workPool), services(serviceProvider), fill(std::move(tileFill)) {
    services.SetLanes(pool.threads());
    for (size_t i = 0; i < SLOTS; ++i)
        slots.push_back(std::make_unique<Slot>());
    services.deferral = [this](const ResampleJob& job) { return Defer(job); };
}

TilePipeline::~TilePipeline() {
    services.deferral = nullptr;
    Abandon();
}

void TilePipeline::WaitForSlot(Slot& slot) {
    if (!slot.inFlight)
        return;
    if (!slot.task)
        Flush();
    if (!WorkPool::Done(slot.task))
        pool.Wait(slot.task);
    slot.task = nullptr;
    slot.inFlight = false;
}

TilePipeline::Slot* TilePipeline::FreeSlot() {
    for (size_t i = 0; i < slots.size(); ++i) {
        Slot* slot = slots[(next + i) % slots.size()].get();
        // A slot whose work has run is free, though nobody has waited for it yet.
        if (slot->inFlight && slot->task && WorkPool::Done(slot->task))
            WaitForSlot(*slot);
        if (!slot->inFlight && slot != current) {
            next = (next + i + 1) % slots.size();
            return slot;
        }
    }
    return nullptr;
}

bool TilePipeline::Reserve(Slot& slot, size_t bytes) {
    if (!slot.buffer || slot.buffer->size() < bytes)
        slot.buffer = FarBlock::Allocate(bytes, false);
    return slot.buffer != nullptr;
}

FarBlock* TilePipeline::Acquire(size_t bytes, const TileRect& rect, TileWork copyBack) {
    // Any free slot: a group held up on a busy processor then delays only its own slots.
    // With none free, the oldest one.
    Slot* chosen = FreeSlot();
    if (!chosen) {
        chosen = slots[next].get();
        next = (next + 1) % slots.size();
    }
    Slot& slot = *chosen;
    WaitForSlot(slot);
    // A tile written over one still in flight waits for it: the later tile wins, as
    // when tiles are copied one after the other.
    for (const std::unique_ptr<Slot>& other : slots)
        if (other->inFlight && Overlap(other->rect, rect))
            WaitForSlot(*other);
    if (!Reserve(slot, bytes))
        return nullptr;
    fill(rect, slot.buffer->data());
    slot.rect = rect;
    slot.copyBack = std::move(copyBack);
    slot.jobs.clear();
    slot.positions.clear();
    slot.positionOffsets.clear();
    slot.followers.clear();
    slot.servedAtOnce = false;
    current = &slot;
    return slot.buffer.get();
}

namespace {
bool Inside(const uint8_t* byte, const FarBlock* block) {
    return block && byte >= block->data() && byte < block->data() + block->size();
}
} // namespace

bool TilePipeline::Defer(const ResampleJob& job) {
    lastDeferred = false;
    if (!current) {
        // Outside a tile's call: served at once, after every tile's work.
        Finish();
        return false;
    }
    if (current->servedAtOnce)
        return false;
    // The request reads and writes only the blocks of its first bytes (the services
    // checked that), so those two bytes tell which buffers it touches.
    const uint8_t* firstRead =
        job.source.base + job.bounds.top * job.source.rowStep + job.bounds.left * job.source.columnStep;
    bool readsTile = false;
    for (const std::unique_ptr<Slot>& slot : slots)
        readsTile = readsTile || Inside(firstRead, slot->buffer.get());
    if (!Inside(job.target.base, current->buffer.get()) || readsTile) {
        RunCurrentInline();
        return false;
    }
    size_t bytes = job.positionBytes();
    Slot& slot = *current;
    bool samePositions =
        !slot.jobs.empty() && slot.jobs.back().positionBytes() == bytes &&
        std::memcmp(slot.positions.data() + slot.positionOffsets.back(), job.positions, bytes) == 0;
    if (samePositions) {
        slot.positionOffsets.push_back(slot.positionOffsets.back());
    } else {
        slot.positionOffsets.push_back(slot.positions.size());
        slot.positions.insert(slot.positions.end(), job.positions, job.positions + bytes);
    }
    slot.jobs.push_back(job);
    lastDeferred = true;
    return true;
}

bool TilePipeline::FollowLast(ResampleJob follower) {
    if (!current || current->servedAtOnce || !lastDeferred)
        return false;
    current->followers.push_back({follower, current->jobs.size() - 1});
    return true;
}

void TilePipeline::RunTile(Slot& slot, int lane) {
    if (!slot.servedAtOnce)
        Resample(slot, lane);
    slot.copyBack(slot.buffer->data());
}

void TilePipeline::Resample(Slot& slot, int lane) {
    ChannelResampler& resampler = services.Lane(lane);
    resampler.ForgetChannels();
    for (size_t i = 0; i < slot.jobs.size(); ++i) {
        ResampleJob job = slot.jobs[i];
        job.positions = slot.positions.data() + slot.positionOffsets[i];
        resampler.Resample(job);
    }
    for (auto& [follower, index] : slot.followers) {
        follower.positions = slot.positions.data() + slot.positionOffsets[index];
        ResampleWide(follower);
    }
    slot.followers.clear();
}

void TilePipeline::RunCurrentInline() {
    // Everything queued before, then this tile's requests so far, on the owner; the rest
    // of the call is served at once as requests come.
    for (const std::unique_ptr<Slot>& slot : slots)
        if (slot.get() != current)
            WaitForSlot(*slot);
    Resample(*current, 0);
    current->servedAtOnce = true;
}

void TilePipeline::Submit() {
    if (!current)
        return;
    current->inFlight = true;
    ready.push_back(current);
    current = nullptr;
    if (ready.size() >= GROUP_TILES)
        Flush();
}

void TilePipeline::Flush() {
    if (ready.empty())
        return;
    // One after the other on one lane, in the order they came.
    WorkPool::TaskHandle task = pool.Submit([this, group = ready](int lane) {
        for (Slot* slot : group)
            RunTile(*slot, lane);
    });
    for (Slot* slot : ready)
        slot->task = task;
    ready.clear();
}

void TilePipeline::Finish() {
    current = nullptr;
    Flush();
    for (const std::unique_ptr<Slot>& slot : slots)
        WaitForSlot(*slot);
}

void TilePipeline::Abandon() {
    current = nullptr;
    ready.clear();
    pool.DropQueued();
    for (const std::unique_ptr<Slot>& slot : slots) {
        slot->inFlight = false;
        slot->task = nullptr;
    }
}
