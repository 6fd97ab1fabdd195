#pragma once

class TuanData;

// The deals the screenshots show: one of every reminder state, some with a memo, all
// acknowledged by the service so that nothing is uploaded. Fixes the clock at
// SampleDeals::kNow and quiets the launch counter, so that every list looks the same.
class SampleDeals {
public:
    SampleDeals() = delete;

    // 2012-05-20 10:00 in Asia/Shanghai.
    static constexpr long long kNow = 1337479200;

    // Stores the deals in the current data folder (once) and sets the clock.
    static void seed();

    // The deal with a memo, for the memo screen.
    static TuanData* dealWithMemo();
    // A message for the import screen, not stored.
    static const char* newMessage();
};
