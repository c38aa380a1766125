// A row sink for the tests: keeps the rows a run hands over as they were then, how often
// each came, and how many resampling requests had been served when the first came.
#pragma once
#include "lumograph/image/row_sink.h"
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

class RecordingSink : public RowSink {
  public:
    explicit RecordingSink(const Image& like)
        : rows(std::move(Image::Allocate(like.width(), like.height(), like.colorModel()).value())),
          times(static_cast<size_t>(like.height()), 0) {}
    void WriteRows(const Image& image, int32_t top, int32_t bottom) override {
        std::lock_guard<std::mutex> guard(lock);
        if (top < bottom && requestsAtFirst < 0)
            requestsAtFirst = requests.load();
        for (int32_t y = top; y < bottom; ++y) {
            std::memcpy(rows.Row(y), image.Row(y), image.rowBytes());
            ++times[static_cast<size_t>(y)];
        }
    }
    Image rows;
    std::vector<int> times;
    std::atomic<int> requests{0}; // counted by the test's resampling hook
    int requestsAtFirst = -1;

  private:
    std::mutex lock;
};
