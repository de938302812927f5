// A batch plan: which screenshots, in which languages, framed by which devices, to which store
// pictures and files. Read from JSON by PlanFile.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/StorePresets.h"
#include "common/Rgba.h"

namespace corvisto::batch {

/// Which way a language's text runs.
enum class TextDirection { LeftToRight, RightToLeft };

/// One language of the set: its screenshot folder and caption file are named after `tag`.
struct PlanLanguage {
    std::string tag;
    /// The font family its captions are drawn with; none lets fontconfig choose for the language.
    std::optional<std::string> font;
    /// None: from the tag (Arabic, Hebrew, Persian, Urdu and a few more run right to left).
    std::optional<TextDirection> direction;
};

/// One device: a catalogue mockup and how it is styled.
struct PlanDevice {
    /// The folder name of its pictures.
    std::string name;
    std::string mockup;
    /// The colour variation's `color`, or none for the frame's own.
    std::optional<std::string> color;
    /// A composition file (glare, shadow, adjustments and so on), relative to the plan.
    std::optional<std::filesystem::path> composition;
    /// Crop each screenshot to its screen's proportions instead of stretching it.
    bool aspectFill = true;
};

/// What one output makes of a device and its screenshots.
enum class OutputKind {
    /// A store picture: background, caption and the device at an exact size.
    Store,
    /// The device alone on transparency, 16-bit PNG.
    Device,
    /// The composition as the editor exports it.
    Composition,
};

enum class PictureFormat { Png, Jpeg };

/// The background of a store picture.
struct BackgroundSpec {
    enum class Kind { Color, Gradient, Picture };
    Kind kind = Kind::Color;
    Rgba color{1, 1, 1, 1};
    /// First and last colours are used; type 1 top to bottom, 2 left to right, 3 radial.
    std::vector<Rgba> gradientColors;
    int gradientType = 1;
    /// Relative to the plan; scaled to cover the picture.
    std::filesystem::path picture;
};

enum class CaptionPosition { Above, Below };
/// Where lines sit across the caption box: start is the left for left-to-right text and the
/// right for right-to-left text.
enum class CaptionAlignment { Start, Center, End };

/// How a store picture's caption is laid out. Lengths are fractions of the picture's shorter
/// side, so one style suits every size.
struct CaptionStyle {
    CaptionPosition position = CaptionPosition::Above;
    CaptionAlignment alignment = CaptionAlignment::Start;
    /// The caption wraps to at most this many lines, shrinking from `size` towards `minSize`.
    int maxLines = 2;
    /// Lines of room kept for a subtitle (0: subtitles are not drawn).
    int subtitleLines = 1;
    double size = 0.075;
    double minSize = 0.045;
    /// Subtitle size relative to the caption's.
    double subtitleScale = 0.6;
    /// Margin around the caption and the device.
    double margin = 0.06;
    Rgba color{1, 1, 1, 1};
    Rgba subtitleColor{1, 1, 1, 0.85};

    friend bool operator==(const CaptionStyle&, const CaptionStyle&) = default;
};

/// One output of every device (or of the devices it names).
struct PlanOutput {
    std::string name;
    OutputKind kind = OutputKind::Store;
    PictureFormat format = PictureFormat::Png;
    /// Store: the exact size (required). Device: the box the device is fitted into, centred on
    /// transparency (none: the frame's own size). Composition: unused.
    std::optional<PixelSize> size;
    /// The size as the plan wrote it (a preset name or "WxH"), for messages.
    std::string sizeText;
    /// The devices it applies to, by name; empty for all.
    std::vector<std::string> devices;
    BackgroundSpec background;
    CaptionStyle caption;
};

/// A whole plan. Relative paths are relative to `folder`, the plan file's folder.
struct Plan {
    std::filesystem::path folder;
    /// A catalogue file (relative to the plan) or a catalogue service URL.
    std::string catalogue;
    /// Holds one folder per language of screenshots, matched across languages by file name.
    std::filesystem::path screenshots = "screenshots";
    /// Holds one caption file per language, "<tag>.json", keyed by screenshot name.
    std::filesystem::path captions = "captions";
    /// Empty: every folder of `screenshots`, in name order.
    std::vector<PlanLanguage> languages;
    std::vector<PlanDevice> devices;
    std::vector<PlanOutput> outputs;
    /// The bundled presets followed by the plan's own.
    std::vector<StorePreset> presets;
};

}  // namespace corvisto::batch
