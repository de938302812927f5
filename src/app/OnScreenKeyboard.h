// Whether the on-screen keyboard should be the input method: on a touch screen with no
// physical keyboard attached, as the kernel lists the input devices.
#pragma once

#include <string>
#include <string_view>

namespace corvisto {

/// From the text of /proc/bus/input/devices: true when a touch screen is present and no
/// keyboard is (power and volume buttons are not keyboards: they do not repeat keys).
bool wantsOnScreenKeyboard(std::string_view inputDevices);

/// The text of /proc/bus/input/devices, or empty when it cannot be read.
std::string readInputDevices();

}  // namespace corvisto
