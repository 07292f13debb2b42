// Texts every test form shows the same way: the return and start buttons
// with their notes and the caption above the start button. Forms in other
// folders add their own texts to the same namespace.
#pragma once

namespace form_text {
inline constexpr const char* back = "返 回";
inline constexpr const char* back_note = "←欢迎使用,单击此按钮返回！";
inline constexpr const char* start = "开始测试";
inline constexpr const char* start_note = "单击此按钮开始测试...";
inline constexpr const char* confirm = "确认以上设置正确：";
} // namespace form_text
