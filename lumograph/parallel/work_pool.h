// A fixed set of threads that share the work of one image: the host's resampling of
// tiles while the plug-in maps the next one, and the encoders' bands. A pool of N
// threads starts N - 1 of its own; the thread that made it is the Nth: while it waits
// for a task it runs queued ones itself. Tasks start in the order they were queued and
// are told their lane (0 for the owner, 1..N-1 for the pool's threads), so that each
// lane can keep scratch state of its own. Only the owner queues and waits; the pool's
// own threads take no asynchronous signals, so handlers run on the owner's thread.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class WorkPool {
  public:
    struct Task;
    using TaskHandle = std::shared_ptr<Task>;

    explicit WorkPool(int threads);
    ~WorkPool();
    WorkPool(const WorkPool&) = delete;
    WorkPool& operator=(const WorkPool&) = delete;

    int threads() const { return static_cast<int>(workers.size()) + 1; }

    TaskHandle Submit(std::function<void(int lane)> work);
    // Returns once the task has run or been dropped; runs queued tasks meanwhile.
    void Wait(const TaskHandle& task);
    // Whether the task has run or been dropped, without waiting.
    static bool Done(const TaskHandle& task);
    // Drops every queued task that has not started and waits for those that have.
    void DropQueued();
    // Runs work(i, lane) for every i below count on all lanes; returns when all are done.
    void ForEach(size_t count, const std::function<void(size_t index, int lane)>& work);

  private:
    void Serve(int lane);
    // Runs the first queued task on `lane`; false when the queue is empty. Called locked.
    bool RunOne(std::unique_lock<std::mutex>& lock, int lane);

    std::mutex mutex;
    std::condition_variable queued;   // a task was queued, or the pool stops
    std::condition_variable finished; // a task finished
    std::deque<TaskHandle> queue;
    std::atomic<size_t> queuedCount{0}; // queue.size(), for threads that spin without the lock
    size_t running = 0;
    int spinning = 0; // threads looking at queuedCount before they sleep
    bool stopping = false;
    std::vector<std::thread> workers;
};

// The number of threads of the machine (at least 1).
int MachineThreads();
