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

    // Stores a message as the import screen parses it (the shop and its icon from the
    // parser), with the memo, ending at 23:59:59 daysLeft days after kNow (negative: past).
    static void add(const char* text, int daysLeft, const char* memo);

    // The deal with a memo, for the memo screen.
    static TuanData* dealWithMemo();
    // A message for the import screen, not stored.
    static const char* newMessage();
};
