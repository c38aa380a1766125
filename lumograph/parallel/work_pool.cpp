#include "lumograph/parallel/work_pool.h"
#include <algorithm>
#include <atomic>
#include <csignal>
#include <immintrin.h>
#include <pthread.h>

namespace {
// A thread that finds the queue empty looks again for a while before it sleeps: the
// owner queues a tile every few tens of microseconds, and waking a sleeping thread for
// each costs the owner a system call. A few such threads are enough.
constexpr int SPIN_ROUNDS = 4000;
constexpr int MOST_SPINNING = 2;
} // namespace

struct WorkPool::Task {
    std::function<void(int lane)> work;
    // Set under the pool's mutex; read without it by Done.
    std::atomic<bool> done{false};
};

WorkPool::WorkPool(int threads) {
    // The pool's threads take no asynchronous signals: a cancel (Ctrl-C, a termination)
    // is handled on the owner's thread, whose handler and checks then share one thread.
    // Faults stay deliverable, to the thread that makes them.
    sigset_t blocked, previous;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
        sigdelset(&blocked, fault);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    for (int lane = 1; lane < threads; ++lane)
        workers.emplace_back([this, lane] { Serve(lane); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

WorkPool::~WorkPool() {
    {
        std::lock_guard<std::mutex> guard(mutex);
        stopping = true;
        queue.clear();
        queuedCount.store(0, std::memory_order_relaxed);
    }
    queued.notify_all();
    for (std::thread& worker : workers)
        worker.join();
}

WorkPool::TaskHandle WorkPool::Submit(std::function<void(int lane)> work) {
    auto task = std::make_shared<Task>();
    task->work = std::move(work);
    if (workers.empty()) {
        // No threads of its own: the owner runs the task at once.
        task->work(0);
        task->done = true;
        return task;
    }
    bool wake;
    {
        std::lock_guard<std::mutex> guard(mutex);
        queue.push_back(task);
        queuedCount.store(queue.size(), std::memory_order_relaxed);
        // Each thread looking at the queue takes one task; more than that needs a sleeper.
        wake = queue.size() > static_cast<size_t>(spinning);
    }
    if (wake)
        queued.notify_one();
    return task;
}

bool WorkPool::RunOne(std::unique_lock<std::mutex>& lock, int lane) {
    if (queue.empty())
        return false;
    TaskHandle task = std::move(queue.front());
    queue.pop_front();
    queuedCount.store(queue.size(), std::memory_order_relaxed);
    ++running;
    lock.unlock();
    task->work(lane);
    lock.lock();
    task->done = true;
    --running;
    finished.notify_all();
    return true;
}

void WorkPool::Serve(int lane) {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        if (stopping)
            return;
        if (RunOne(lock, lane))
            continue;
        if (spinning < MOST_SPINNING) {
            ++spinning;
            lock.unlock();
            for (int round = 0; round < SPIN_ROUNDS && queuedCount.load(std::memory_order_relaxed) == 0;
                 ++round)
                _mm_pause();
            lock.lock();
            --spinning;
            if (!queue.empty())
                continue;
        }
        queued.wait(lock, [&] { return stopping || !queue.empty(); });
    }
}

void WorkPool::Wait(const TaskHandle& task) {
    std::unique_lock<std::mutex> lock(mutex);
    while (!task->done) {
        if (RunOne(lock, 0))
            continue;
        finished.wait(lock, [&] { return task->done || !queue.empty(); });
    }
}

bool WorkPool::Done(const TaskHandle& task) {
    return task->done.load(std::memory_order_acquire);
}

void WorkPool::DropQueued() {
    std::unique_lock<std::mutex> lock(mutex);
    for (TaskHandle& task : queue)
        task->done = true;
    queue.clear();
    queuedCount.store(0, std::memory_order_relaxed);
    finished.wait(lock, [&] { return running == 0; });
}

void WorkPool::ForEach(size_t count, const std::function<void(size_t index, int lane)>& work) {
    if (count == 0)
        return;
    // Every lane takes the next index as it finishes the last, so uneven items balance.
    std::atomic<size_t> next{0};
    auto take = [&](int lane) {
        for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1))
            work(i, lane);
    };
    std::vector<TaskHandle> helpers;
    size_t helping = std::min(count - 1, workers.size());
    for (size_t h = 0; h < helping; ++h)
        helpers.push_back(Submit(take));
    take(0);
    for (const TaskHandle& helper : helpers)
        Wait(helper);
}

int MachineThreads() {
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}
