// The catalogue records: read-only values decoded from the catalogue service's JSON answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvisto {

/// The values of `Layer::layerType` the system acts on; any other value takes part in nothing.
namespace layer_types {
inline constexpr std::string_view kFrame = "FRAME";
inline constexpr std::string_view kScreenshot = "SCREENSHOT";
inline constexpr std::string_view kMask = "MASK";
inline constexpr std::string_view kShadow = "SHADOW";
inline constexpr std::string_view kGlare = "GLARE";
}  // namespace layer_types

/// A position as fractions of the frame image: x from the left edge, y from the top edge.
struct Point {
    std::string id;
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
};

/// The four corners of one screen on the frame image.
struct CornerPosition {
    std::string id;
    Point tl;
    Point tr;
    Point br;
    Point bl;

    friend bool operator==(const CornerPosition&, const CornerPosition&) = default;
};

/// One remote image; `url` is also its key in the image cache.
struct File {
    std::string name;
    std::string url;

    friend bool operator==(const File&, const File&) = default;
};

/// Credit for a mockup's artwork.
struct Author {
    std::string id;
    std::string name;
    std::optional<std::string> url;

    friend bool operator==(const Author&, const Author&) = default;
};

/// One image layer of a scene. Layers are shared between copies of a `Mockup` and are equal
/// when their ids are equal.
struct Layer {
    std::string id;
    std::string layerType;
    std::int64_t zIndex = 0;
    std::optional<CornerPosition> cornerPositions;
    std::optional<File> file;

    /// Layers are identified by `id` alone.
    friend bool operator==(const Layer& a, const Layer& b) { return a.id == b.id; }
};

using LayerPtr = std::shared_ptr<const Layer>;

/// An alternative frame colour. Equal when `color` and the file's `name` are equal.
struct ColorVariation {
    std::string color;
    File file;
    std::string id;

    friend bool operator==(const ColorVariation& a, const ColorVariation& b) {
        return a.color == b.color && a.file.name == b.file.name;
    }
};

/// One device scene of the catalogue.
struct Mockup {
    std::string title;
    std::string source;
    std::vector<std::string> tags;
    std::vector<LayerPtr> layers;
    File thumbnail;
    std::optional<Author> author;
    std::string category;
    std::string id;
    bool isTransparent = false;
    double reflectionPosition = 0;
    std::vector<ColorVariation> colorVariations;

    /// A mockup is identified by `id`; no other field takes part in equality.
    friend bool operator==(const Mockup& a, const Mockup& b) { return a.id == b.id; }
};

/// The body of a successful catalogue answer, mockups in service order.
struct MockupsResponse {
    std::vector<Mockup> mockups;
};

}  // namespace corvisto

/// A layer hashes its id: equal layers (same id) must hash alike, and a layer's type alone
/// would not guarantee that when two mockups reuse an id for layers of different types.
template <>
struct std::hash<corvisto::Layer> {
    std::size_t operator()(const corvisto::Layer& layer) const noexcept {
        return std::hash<std::string>{}(layer.id);
    }
};

/// A colour variation hashes its colour only (equal variations share their colour).
template <>
struct std::hash<corvisto::ColorVariation> {
    std::size_t operator()(const corvisto::ColorVariation& variation) const noexcept {
        return std::hash<std::string>{}(variation.color);
    }
};

/// A mockup hashes its id, matching its equality.
template <>
struct std::hash<corvisto::Mockup> {
    std::size_t operator()(const corvisto::Mockup& mockup) const noexcept {
        return std::hash<std::string>{}(mockup.id);
    }
};
