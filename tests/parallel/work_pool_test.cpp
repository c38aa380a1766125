// The work pool: every index of a ForEach runs exactly once, on lanes of its own; tasks
// run and are waited for; a pool of one thread runs everything on the caller's.
#include "lumograph/parallel/work_pool.h"
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <pthread.h>
#include <set>
#include <thread>

namespace {
class PoolSizes : public ::testing::TestWithParam<int> {};

TEST_P(PoolSizes, ForEachRunsEveryIndexOnceOnLanesOfThePool) {
    WorkPool pool(GetParam());
    EXPECT_EQ(pool.threads(), GetParam());
    for (size_t count : {size_t{0}, size_t{1}, size_t{7}, size_t{1000}}) {
        std::vector<std::atomic<int>> runs(count);
        std::vector<int> lanes(count, -1);
        pool.ForEach(count, [&](size_t i, int lane) {
            runs[i].fetch_add(1);
            lanes[i] = lane;
        });
        for (size_t i = 0; i < count; ++i) {
            ASSERT_EQ(runs[i].load(), 1) << "index " << i << " of " << count;
            ASSERT_GE(lanes[i], 0);
            ASSERT_LT(lanes[i], GetParam());
        }
    }
}

TEST_P(PoolSizes, SubmittedTasksAreDoneWhenWaitedForAndKeepTheirLaneToThemselves) {
    WorkPool pool(GetParam());
    // Each lane's counter is touched only by the task running on it: no two tasks share
    // a lane at once, which is what per-lane scratch state relies on.
    std::vector<int> perLane(static_cast<size_t>(GetParam()), 0);
    std::vector<std::atomic<bool>> busy(static_cast<size_t>(GetParam()));
    std::atomic<int> overlaps{0}, done{0};
    std::vector<WorkPool::TaskHandle> tasks;
    for (int t = 0; t < 200; ++t)
        tasks.push_back(pool.Submit([&](int lane) {
            if (busy[static_cast<size_t>(lane)].exchange(true))
                overlaps.fetch_add(1);
            ++perLane[static_cast<size_t>(lane)];
            busy[static_cast<size_t>(lane)] = false;
            done.fetch_add(1);
        }));
    for (const WorkPool::TaskHandle& task : tasks)
        pool.Wait(task);
    EXPECT_EQ(done.load(), 200);
    EXPECT_EQ(overlaps.load(), 0);
    int total = 0;
    for (int count : perLane)
        total += count;
    EXPECT_EQ(total, 200);
}

INSTANTIATE_TEST_SUITE_P(Threads, PoolSizes, ::testing::Values(1, 2, 3, 8));

TEST(WorkPool, OneThreadRunsEverythingOnTheCallersThread) {
    WorkPool pool(1);
    std::set<std::thread::id> seen;
    pool.ForEach(10, [&](size_t, int lane) {
        EXPECT_EQ(lane, 0);
        seen.insert(std::this_thread::get_id());
    });
    pool.Wait(pool.Submit([&](int lane) {
        EXPECT_EQ(lane, 0);
        seen.insert(std::this_thread::get_id());
    }));
    EXPECT_EQ(seen, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkPool, ItsOwnThreadsTakeNoCancelSignalsButStillTheirFaults) {
    const int threads = 4;
    WorkPool pool(threads);
    // As many tasks as threads, each waiting for all to have started: every thread,
    // the owner among them, runs exactly one.
    std::atomic<int> started{0};
    std::vector<int> lanes(threads, -1);
    std::vector<int> interruptBlocked(threads), faultBlocked(threads); // not vector<bool>: a word per flag
    std::vector<WorkPool::TaskHandle> tasks;
    for (int t = 0; t < threads; ++t)
        tasks.push_back(pool.Submit([&, t](int lane) {
            started.fetch_add(1);
            while (started.load() < threads)
                std::this_thread::yield();
            sigset_t mask;
            pthread_sigmask(SIG_SETMASK, nullptr, &mask);
            lanes[t] = lane;
            interruptBlocked[t] = sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1;
            faultBlocked[t] = sigismember(&mask, SIGSEGV) == 1;
        }));
    for (const WorkPool::TaskHandle& task : tasks)
        pool.Wait(task);
    std::set<int> seen(lanes.begin(), lanes.end());
    ASSERT_EQ(seen.size(), static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(interruptBlocked[t] != 0, lanes[t] != 0) << "lane " << lanes[t];
        EXPECT_EQ(faultBlocked[t], 0) << "lane " << lanes[t];
    }
}

TEST(WorkPool, DroppingWithNothingQueuedReturnsAndThePoolStillWorks) {
    WorkPool pool(4);
    pool.DropQueued();
    std::atomic<int> ran{0};
    pool.ForEach(50, [&](size_t, int) { ran.fetch_add(1); });
    EXPECT_EQ(ran.load(), 50);
}
} // namespace
