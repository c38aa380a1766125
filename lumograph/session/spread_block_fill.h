// While one of these is alive, the system's fill of a new large far block (which also
// faults its pages in, on one thread a sixth of an apply run) is spread over the threads
// of a work pool. Only fills asked on the pool owner's thread are spread; others, and
// small blocks, are one memset as before.
#pragma once
#include "lumograph/parallel/work_pool.h"
#include "platform/kernel.h"
#include <thread>

class SpreadBlockFill {
  public:
    explicit SpreadBlockFill(WorkPool& pool);
    ~SpreadBlockFill();
    SpreadBlockFill(const SpreadBlockFill&) = delete;
    SpreadBlockFill& operator=(const SpreadBlockFill&) = delete;

  private:
    BlockFillProc previous;
};
