/*
 * Checks, over one table of task texts, which ones TaskTimeOf reads as beginning with a time of
 * day, and what time it gives. The first part holds accepted spellings: half and full width, colon
 * and 時 forms, 午前 and 午後, and ranges, of which the start is taken. The rest are near misses that
 * must give no time, such as a price, a ratio or a duration.
 */
#include <gtest/gtest.h>

#include "desktop/TaskTime.h"
#include "platform/CodePage.h"

using namespace mirelan::desktop;

TEST(TaskTime, ReadsTheTimeATaskBeginsWith)
{
    struct Case {
        const char16_t* text;
        std::optional<TimeOfDay> time;
    };
    // What follows the time matters: "10:00- 定例" is 10:00, but "10:00-会議" is no time, as neither a
    // blank nor a second time follows the dash. 午後 adds 12 hours except at 12 itself: 午後3時 is
    // 15:00, 午後12時 is 12:00, and 午前12時 is 0:00.
    const Case cases[] = {
        {u"10:00 会議", TimeOfDay {10, 0}},
        {u"9:05 朝礼", TimeOfDay {9, 5}},
        {u"09:05 朝礼", TimeOfDay {9, 5}},
        {u"0:00 日付が変わる", TimeOfDay {0, 0}},
        {u"23:59 締切", TimeOfDay {23, 59}},
        {u"10:00", TimeOfDay {10, 0}},
        {u"  10:00 前に空白", TimeOfDay {10, 0}},
        {u"\u300010:00 全角の空白の後", TimeOfDay {10, 0}},
        {u"10:00\u3000会議", TimeOfDay {10, 0}},
        {u"１０：３０ 全角", TimeOfDay {10, 30}},
        {u"9時 朝礼", TimeOfDay {9, 0}},
        {u"9時半 歯医者", TimeOfDay {9, 30}},
        {u"9時15分 電話", TimeOfDay {9, 15}},
        {u"９時半 歯医者", TimeOfDay {9, 30}},
        {u"14時〜 打合せ", TimeOfDay {14, 0}},
        {u"14時～ 打合せ", TimeOfDay {14, 0}},
        {u"14時~ 打合せ", TimeOfDay {14, 0}},
        {u"14時〜15時 打合せ", TimeOfDay {14, 0}},
        {u"14時から打合せ", TimeOfDay {14, 0}},
        {u"14時から 打合せ", TimeOfDay {14, 0}},
        {u"14時〜15時まで打合せ", TimeOfDay {14, 0}},
        {u"10:00-11:00 定例", TimeOfDay {10, 0}},
        {u"10:00〜11:30 定例", TimeOfDay {10, 0}},
        {u"10:00－11:00 定例", TimeOfDay {10, 0}},
        {u"10:00- 定例", TimeOfDay {10, 0}},
        {u"午後3時 来客", TimeOfDay {15, 0}},
        {u"午後3時半 来客", TimeOfDay {15, 30}},
        {u"午前10:30 来客", TimeOfDay {10, 30}},
        {u"午後12時 昼", TimeOfDay {12, 0}},
        {u"午前12時 夜中", TimeOfDay {0, 0}},
        // What is not a time of day.
        {u"10:00円", std::nullopt},
        {u"10:00円の品", std::nullopt},
        {u"3:2の比率", std::nullopt},
        {u"3:2 の比率", std::nullopt},
        {u"3:20の比率", std::nullopt},
        {u"24:00 深夜", std::nullopt},
        {u"25:00 深夜", std::nullopt},
        {u"24時 深夜", std::nullopt},
        {u"10:60 会議", std::nullopt},
        {u"10:000 会議", std::nullopt},
        {u"100:00 会議", std::nullopt},
        {u"10時間 勉強", std::nullopt},
        {u"10時60分 会議", std::nullopt},
        {u"午後13時 会議", std::nullopt},
        {u"10:00-会議", std::nullopt},
        {u"10:00-11:00会議", std::nullopt},
        {u"1234 件", std::nullopt},
        {u"10 時 会議", std::nullopt},
        {u"会議 10:00", std::nullopt},
        {u":30 会議", std::nullopt},
        {u"10: 会議", std::nullopt},
        {u"10", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(mirelan::Utf8(c.text));
        // Compares the optionals whole, so 0:00 has to come back as a time, not as nullopt.
        EXPECT_EQ(TaskTimeOf(c.text), c.time);
    }
}
