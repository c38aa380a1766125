#include "apps/domewarp/worker_pool.h"
#include "apps/domewarp/exit_status.h"
#include "lumograph/session/cancel_signal.h"
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Shared by the children through an anonymous shared mapping.
struct SharedWork {
    std::atomic<size_t> next;
    int statuses[1]; // `count` of them
};
static_assert(std::atomic<size_t>::is_always_lock_free, "the counter must work across processes");

[[noreturn]] void RunWorker(SharedWork* shared, size_t count, pid_t parent, const std::function<int()>& setUp,
                            const std::function<int(size_t)>& work) {
    // The parent's workers are its own to signal; this one only has to follow it.
    ForgetCancelWorkers();
    ReleaseCancelSignals();
    if (!CancelWhenParentEnds(parent))
        _exit(EXIT_INTERNAL);
    int ready = setUp();
    for (size_t i; (i = shared->next.fetch_add(1)) < count;)
        shared->statuses[i] = ready == EXIT_OK ? work(i) : ready;
    std::fflush(nullptr);
    _exit(0);
}

// Waits for the child whatever signals come meanwhile (the handler passes them on).
void WaitForWorker(pid_t child) {
    int raw = 0;
    while (waitpid(child, &raw, 0) < 0)
        if (errno != EINTR)
            return;
    // A worker ends by itself with 0; when this process was not cancelled, any other end
    // (killed, or stopped at once by a second signal) is news the user must get.
    if (CancelSignal() != 0 || (WIFEXITED(raw) && WEXITSTATUS(raw) == 0))
        return;
    int signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : WEXITSTATUS(raw) > 128 ? WEXITSTATUS(raw) - 128 : 0;
    if (signal == 0)
        std::fprintf(stderr, "domewarp: a worker process ended with status %d; its input is not written\n",
                     WEXITSTATUS(raw));
    else
        std::fprintf(stderr,
                     "domewarp: a worker process was stopped by signal %d (%s); its input is not written\n",
                     signal, strsignal(signal));
}
} // namespace

std::vector<int> RunInWorkers(size_t count, int workers, const std::function<int()>& setUp,
                              const std::function<int(size_t)>& work) {
    size_t bytes = sizeof(SharedWork) + sizeof(int) * count;
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    std::vector<int> statuses(count, EXIT_INTERNAL);
    if (mapping == MAP_FAILED) {
        std::perror("domewarp: cannot share work between processes");
        return statuses;
    }
    auto* shared = new (mapping) SharedWork{};
    shared->next.store(0);
    for (size_t i = 0; i < count; ++i)
        shared->statuses[i] = EXIT_INTERNAL;
    std::fflush(nullptr);
    const pid_t parent = getpid();
    std::vector<pid_t> children;
    {
        // Every worker is registered for the signals before one can arrive.
        CancelSignalsHeld held;
        for (int w = 0; w < workers; ++w) {
            pid_t child = fork();
            if (child == 0) {
                RunWorker(shared, count, parent, setUp, work);
            }
            if (child > 0) {
                children.push_back(child);
                ForwardCancelTo(child);
            }
        }
    }
    for (pid_t child : children)
        WaitForWorker(child);
    ForgetCancelWorkers();
    for (size_t i = 0; i < count; ++i)
        statuses[i] = shared->statuses[i];
    munmap(mapping, bytes);
    return statuses;
}
