#pragma once
namespace z9 {
// Blocks about ms milliseconds (nothing for ms <= 0). Long operations that must keep the window
// alive wait through the operator host instead.
void DelayMS(int ms);
}  // namespace z9
