// The devices of the sample catalogue, drawn front on in their own units.
#pragma once

#include <string>
#include <string_view>

#include "Scene.h"

namespace corvisto::art {

/// One colour of a device: how the catalogue names and shows it and how it is painted.
struct Finish {
    std::string_view name;
    /// The catalogue's colour text for the swatch.
    std::string_view swatch;
    /// The body's metal or paint.
    std::string_view body;
    /// Front glass around the screen; white on some older phones.
    std::string_view glass = "#0b0b0d";
};

/// What sits at the top of a phone's screen.
enum class Camera { Island, Notch, Hole };

/// Proportions of a phone with a full-face screen, as fractions of its width.
struct PhoneModel {
    Camera camera = Camera::Island;
    /// Width of the notch or island.
    double cutoutWidth = 0.28;
    /// Black border between the metal band and the screen.
    double bezel = 0.03;
    double cornerRadius = 0.15;
};

/// Proportions of a tablet, as fractions of its width.
struct TabletModel {
    /// Screen width over height.
    double aspect = 0.75;
    double bezel = 0.036;
    double cornerRadius = 0.085;
};

Device modernPhone(const PhoneModel& model, const Finish& finish, const std::string& prefix);
/// A phone with a home button and a screen with square corners.
Device classicPhone(const Finish& finish, const std::string& prefix);
Device tablet(const TabletModel& model, const Finish& finish, const std::string& prefix);
/// An open laptop seen from the front: lid with a notched screen, base edge below.
Device laptop(const Finish& finish, const std::string& prefix);
/// An all-in-one desktop: white bezel, coloured chin, stand.
Device desktop(const Finish& finish, const std::string& prefix);
/// A rugged watch with its band; `band` colours the strap.
Device watch(const Finish& finish, std::string_view band, const std::string& prefix);

}  // namespace corvisto::art
