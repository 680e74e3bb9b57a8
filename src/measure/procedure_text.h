#pragma once
// Result texts of the measuring panel: "%s" placeholders filled in order.
#include <initializer_list>
#include <string>
#include <string_view>

namespace z9::measure {

// Replaces each "%s" of `tmpl` by the next value; missing values leave the text empty there.
std::string fillTemplate(std::string_view tmpl, std::initializer_list<std::string> values);

// The result templates.
namespace result_text {
inline constexpr std::string_view Diameter = " X = %s  , Y = %s , D = %s";
inline constexpr std::string_view Arc3P = "X=%s, Y=%s, R=%s, A=%s";
inline constexpr std::string_view Radius = " X = %s  , Y = %s , r = %s";
inline constexpr std::string_view Length = " X = %s  , Y = %s , L = %s";
inline constexpr std::string_view Width = " X = %s  , Y = %s , W = %s";
inline constexpr std::string_view BoardEdge = " X = %s  , Y = %s ";
inline constexpr std::string_view Angle = " X = %s  , Y = %s , A = %s";
inline constexpr std::string_view Crossing = "X = %s , Y = %s , A = %s";
inline constexpr std::string_view Rectangle = "X = %s , Y = %s , L = %s , W = %s";
inline constexpr std::string_view Height = " X = %s  , Y = %s , H = %s";
}  // namespace result_text

}  // namespace z9::measure
