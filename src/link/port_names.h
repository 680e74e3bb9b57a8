#pragma once
// Serial port names of the machine's configuration ("COM3") mapped to devices: COM<n> is
// /dev/ttyS<n−1> unless the configuration gives a line "COM<n>_Device: /dev/…".
#include <map>
#include <string>

namespace z9 {

// The device for port number `n`; `overrides` maps port numbers to configured devices.
std::string comDevice(int n, const std::map<int, std::string>& overrides = {});

// "COM%d" of a port number.
std::string comName(int n);

}  // namespace z9
