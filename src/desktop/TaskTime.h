#pragma once

#include <optional>
#include <string_view>

namespace mirelan::desktop {

// A time of day, 0:00 to 23:59.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    int Minutes() const { return hour * 60 + minute; }
    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The time a task's text begins with, as people write it in a daily book:
// "10:00 会議", "9:05", "9時 朝礼", "9時半 歯医者", "9時15分 電話",
// "14時〜 打合せ", "10:00-11:00 定例", "午後3時 来客" (午前 and 午後 with 0
// to 12), full-width digits and colon too, after any leading spaces. The time
// must stand on its own: after it (and after a range such as "〜", "~", "-"
// or "から" with or without its end time) comes the end of the text or a
// space, so "10:00円", "3:2の比率" and "1234 件" are no time, and neither is
// anything past 23:59 ("24:00", "25時").
std::optional<TimeOfDay> TaskTimeOf(std::u16string_view text);

}  // namespace mirelan::desktop
