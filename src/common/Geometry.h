// Small geometric values in doubles: points, sizes and rectangles as users and records give them.
#pragma once

namespace corvisto {

/// A point or an offset.
struct PointD {
    double x = 0;
    double y = 0;

    friend bool operator==(const PointD&, const PointD&) = default;
};

/// A width and a height.
struct SizeD {
    double width = 0;
    double height = 0;

    friend bool operator==(const SizeD&, const SizeD&) = default;
};

/// A rectangle given by its origin corner and its size.
struct RectD {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    /// The all-zero rectangle stands for "no rectangle" (for example no crop).
    bool isZero() const { return x == 0 && y == 0 && width == 0 && height == 0; }

    friend bool operator==(const RectD&, const RectD&) = default;
};

}  // namespace corvisto
