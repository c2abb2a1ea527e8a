#pragma once

#include <array>

// The controls of the main window by their numbers. Tests and handlers find a
// control through these, never by where it sits on the screen.
namespace mirelan::ctl {

inline constexpr int kPrevMonth = 1000;
inline constexpr int kHeadingDone = 1033;
inline constexpr int kTitle = 1034;
inline constexpr int kStatus = 1035;
inline constexpr int kHeadingRemark = 1036;
inline constexpr int kToday = 1037;
inline constexpr int kVersion = 1038;
inline constexpr int kSettings = 1039;
inline constexpr int kClose = 1040;
inline constexpr int kScrollUp = 1041;
inline constexpr int kScrollDown = 1042;
inline constexpr int kSideA = 1046;
inline constexpr int kSideB = 1047;
inline constexpr int kCarryForward = 1048;
inline constexpr int kMoveOtherSide = 1049;
inline constexpr int kSideHeading = 1052;
inline constexpr int kMoveHeading = 1053;
inline constexpr int kFirstWeekday = 1054;  // 1054 "日" .. 1060 "土"
inline constexpr int kMonthCaption = 1087;
inline constexpr int kNextMonth = 1098;
inline constexpr int kHelp = 1108;
inline constexpr int kRedisplay = 1112;
inline constexpr int kHoliday = 1113;
inline constexpr int kThemes = 1115;
inline constexpr int kMoreAbove = 1121;
inline constexpr int kMoreBelow = 1122;

inline constexpr int kRows = 10;
inline constexpr std::array<int, kRows> kRowLabel {1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1044, 1045};
inline constexpr std::array<int, kRows> kRowCheck {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1043, 1050};
inline constexpr std::array<int, kRows> kRowText {1009, 1010, 1011, 1012, 1013, 1014, 1015, 1016, 1051, 1082};
inline constexpr std::array<int, kRows> kRowRemark {1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1106, 1107};

inline constexpr int kCells = 42;
// Row by row from the top, Sunday to Saturday; 1082, 1087 and 1098 belong to
// other controls, hence the gaps.
inline constexpr std::array<int, kCells> kCell {
    1061, 1062, 1063, 1064, 1065, 1066, 1067,
    1068, 1069, 1070, 1071, 1072, 1073, 1074,
    1075, 1076, 1077, 1078, 1079, 1080, 1081,
    1083, 1084, 1085, 1086, 1088, 1089, 1090,
    1091, 1092, 1093, 1094, 1095, 1096, 1097,
    1099, 1100, 1101, 1102, 1103, 1104, 1105,
};

}  // namespace mirelan::ctl
