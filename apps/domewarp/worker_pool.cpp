#include "apps/domewarp/worker_pool.h"
#include "apps/domewarp/exit_status.h"
#include <atomic>
#include <cstdio>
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
    std::vector<pid_t> children;
    for (int w = 0; w < workers; ++w) {
        pid_t child = fork();
        if (child == 0) {
            int ready = setUp();
            for (size_t i; (i = shared->next.fetch_add(1)) < count;)
                shared->statuses[i] = ready == EXIT_OK ? work(i) : ready;
            std::fflush(nullptr);
            _exit(0);
        }
        if (child > 0)
            children.push_back(child);
    }
    for (pid_t child : children) {
        int ignored;
        waitpid(child, &ignored, 0);
    }
    for (size_t i = 0; i < count; ++i)
        statuses[i] = shared->statuses[i];
    munmap(mapping, bytes);
    return statuses;
}
