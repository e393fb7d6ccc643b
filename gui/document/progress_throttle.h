#pragma once
// Decides which progress reports reach the screen. Drawing a progress dialog
// costs far more than one step of a run, so a report is shown only when its
// value or message changed, or when the last shown one is older than the
// interval (so that a cancel click is still noticed during slow steps).
#include <chrono>

#include <wx/string.h>

class ProgressThrottle {
  public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressThrottle(Clock::duration interval = std::chrono::milliseconds(50)) : interval_(interval)
    {
    }

    // Whether the report (value, message) at time `now` should be shown; when
    // it should, it becomes the last shown report. An empty message means
    // "keep the current message" and never counts as a change.
    bool shouldShow(int value, const wxString& message, Clock::time_point now)
    {
        const bool changed = !shown_ || value != lastValue_ || (!message.empty() && message != lastMessage_);
        if (!changed && now - lastTime_ < interval_) {
            return false;
        }
        shown_ = true;
        lastValue_ = value;
        if (!message.empty()) {
            lastMessage_ = message;
        }
        lastTime_ = now;
        return true;
    }

    // Whether a pulse at time `now` should be shown (at most one per interval).
    bool shouldPulse(Clock::time_point now)
    {
        if (pulsed_ && now - lastPulse_ < interval_) {
            return false;
        }
        pulsed_ = true;
        lastPulse_ = now;
        return true;
    }

  private:
    Clock::duration interval_;
    bool shown_ = false;
    int lastValue_ = 0;
    wxString lastMessage_;
    Clock::time_point lastTime_{};
    bool pulsed_ = false;
    Clock::time_point lastPulse_{};
};
