// The host's resampling of a run's tiles on a work pool, while the plug-in maps the next
// tile. The plug-in asks for each channel of a tile inside its continue call and the
// host reads the tile only after the call, so a request that writes the tile buffer the
// host delivered is answered at once: its positions are copied (the plug-in reuses its
// buffer for the next tile), and the tile's work runs later on the pool: resample every
// request, then copy the tile into the output. (The buffer is filled with the image's
// pixels before the call, as without a pool, since a plug-in may write some itself.) Each tile has a buffer
// of its own from a ring, so no work writes a buffer that is still in use; a tile that overlaps one still in
// flight waits for it, so tiles reach the output in the order they came.
//
// Any other request (a preview's, or one that reads a tile buffer) is served at once,
// after the work queued so far, so that it sees what the sequential host would show.
#pragma once
#include "lumograph/parallel/work_pool.h"
#include "lumograph/session/far_block.h"
#include "lumograph/session/service_provider.h"
#include <functional>
#include <memory>
#include <vector>

// A tile's place in the image, right and bottom exclusive.
struct TileRect {
    int32_t top, left, bottom, right;
    bool operator==(const TileRect&) const = default;
};

class TilePipeline {
  public:
    using TileFill = std::function<void(const TileRect& rect, uint8_t* buffer)>;
    // Takes over the provider's deferral for its life. `fill` fills a buffer with the
    // image's pixels at a tile.
    TilePipeline(WorkPool& pool, ServiceProvider& services, TileFill fill);
    ~TilePipeline();
    TilePipeline(const TilePipeline&) = delete;
    TilePipeline& operator=(const TilePipeline&) = delete;

    using TileWork = std::function<void(uint8_t* buffer)>;

    // A buffer of at least `bytes` for the tile at `rect`, filled with the image's pixels,
    // to be handed to the plug-in for its next continue call; `copyBack` takes the
    // finished tile into the output on the pool. Null when the memory cannot be had.
    FarBlock* Acquire(size_t bytes, const TileRect& rect, TileWork copyBack);
    // Has `follower` run on the pool after the tile's requests, with the positions of the
    // request just served: true when that request was deferred to the pool (its positions
    // kept), false when it was served at once, when the follower must run at once too.
    bool FollowLast(ResampleJob follower);
    // The continue call for the acquired tile returned: its work goes to the pool.
    void Submit();
    // Waits for every tile's work.
    void Finish();
    // Drops the work not yet started and waits for the rest (a cancel or a failure).
    void Abandon();

  private:
    struct Slot;
    bool Defer(const ResampleJob& job);
    void RunTile(Slot& slot, int lane);
    void Resample(Slot& slot, int lane);
    void WaitForSlot(Slot& slot);
    void RunCurrentInline();
    // Hands the tiles whose calls have ended to the pool, as one task.
    void Flush();

    Slot* FreeSlot();
    // Makes sure the slot's buffer holds `bytes`; false when the memory cannot be had.
    static bool Reserve(Slot& slot, size_t bytes);

    WorkPool& pool;
    ServiceProvider& services;
    TileFill fill;
    std::vector<std::unique_ptr<Slot>> slots;
    size_t next = 0;
    Slot* current = nullptr;   // the tile of the continue call under way
    bool lastDeferred = false; // the last request was deferred to the pool
    std::vector<Slot*> ready;  // tiles whose calls have ended, not yet handed to the pool
};
