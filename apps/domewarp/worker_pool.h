// Runs `work(i)` for i in 0..count-1 in `workers` child processes that take the next
// index as they finish the last, so that uneven inputs still keep every core busy.
// Every child sets itself up once (`setUp`, e.g. loading its own plug-in). Answers the
// status of each index (0 for success; the set-up's status for indexes never reached).
// A cancelling signal to the parent reaches every worker, the parent waits for them all,
// and a worker whose parent ends (even killed outright) cancels and ends too.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

std::vector<int> RunInWorkers(size_t count, int workers, const std::function<int()>& setUp,
                              const std::function<int(size_t)>& work);
