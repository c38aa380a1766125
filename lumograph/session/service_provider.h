// The host's side of HostDispatch: the query (0), the interpolation code (2), the two
// resampling services (15 rows, 16 two-dimensional) and the drawing of a pixel map (19).
// Which services a query reports as offered is configurable, so that tests can take
// any of them away. A request that reaches outside the buffers is refused, not followed:
// the first refusal of a run is kept for the host to report.
#pragma once
#include "lumograph/resample/channel_resampler.h"
#include "lumograph/resample/interpolation.h"
#include "platform/types.h"
#include <functional>
#include <set>
#include <string>
#include <vector>

class ServiceProvider {
  public:
    ServiceProvider();

    void Offer(int16_t code, bool offered);
    bool Offers(int16_t code) const { return offered.count(code) != 0; }
    void SetInterpolation(int16_t code) { interpolation = code; }
    int16_t interpolationCode() const { return interpolation; }

    int16_t Dispatch(int16_t code, FARPTR cell);
    // Before every call into the plug-in: the buffers may change between calls.
    void BeginPluginCall() { lanes[0].ForgetChannels(); }

    // Resamplers for `count` lanes of a work pool; lane 0 is the one requests served at
    // once use.
    void SetLanes(int count);
    ChannelResampler& Lane(int lane) { return lanes[static_cast<size_t>(lane)]; }
    // Offered every checked resampling request (every byte it reads lies in the block of
    // its first source byte, every byte it writes in that of its first target byte);
    // answering true takes the request over (the run's tile pipeline does), false has it
    // served at once.
    std::function<bool(const ResampleJob& job)> deferral;

    const std::string& refusal() const { return firstRefusal; }
    void ClearRefusal() { firstRefusal.clear(); }

    // Called with every resampling request (its code and the record's bytes) before it
    // is served; for tests that check what the plug-in asked.
    std::function<void(int16_t code, const uint8_t* record)> onResample;

    // Called after every request served, so that the host's 16-bit copy can follow it;
    // answers "" or the reason it cannot, which refuses the request.
    std::function<std::string(const ResampleJob& request)> onServed;

    int64_t plansReused() const;
    int64_t channelsKept() const;

  private:
    void Refuse(const std::string& reason);
    // Either resampling service (`code`): the record read, checked and served.
    void Resample(int16_t code, FARPTR request);
    int16_t DrawPixels(FARPTR request);
    void Follow(const ResampleJob& request);
    void Serve(const ResampleJob& job);

    std::set<int16_t> offered;
    int16_t interpolation = INTERP_BILINEAR;
    std::vector<ChannelResampler> lanes{1};
    std::string firstRefusal;
};
