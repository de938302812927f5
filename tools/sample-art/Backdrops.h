// Backgrounds and props of the opaque scenes: desks seen from above, a desk against a wall, a
// photo studio sweep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvisto::art {

/// Elements painted under the devices of a scene, with the definitions they use.
struct Backdrop {
    std::vector<std::string> definitions;
    std::string elements;

    void append(const Backdrop& other);
};

/// A wooden desk top seen from above.
Backdrop woodDesk(int width, int height, std::uint64_t seed);
/// A wall with window light over a wooden desk whose front edge runs at `deskLine`.
Backdrop deskAgainstWall(int width, int height, double deskLine);
/// A seamless studio sweep in the given colour, lit from the top.
Backdrop studio(int width, int height, std::string_view colour);

/// Props lying on a desk seen from above; positions are their centres, turns in degrees.
Backdrop notebook(double x, double y, double degrees, std::string_view cover, double scale);
Backdrop pencil(double x, double y, double degrees, double scale);
Backdrop coffeeCup(double x, double y, double scale);
Backdrop leaves(double x, double y, double degrees, double scale);
/// A potted plant standing on a desk line, seen from the front.
Backdrop pottedPlant(double x, double deskLine, double scale);

}  // namespace corvisto::art
