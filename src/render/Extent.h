// Rectangle arithmetic for image extents: the infinite extent, intersection, union.
#pragma once

#include "common/Geometry.h"

namespace corvisto {

/// The extent of an image that has content everywhere (a colour image, an uncropped
/// gradient). Its values are finite so that edge arithmetic never produces NaN.
inline constexpr RectD kInfiniteExtent{-8.98846567431157e307, -8.98846567431157e307,
                                       1.797693134862315e308, 1.797693134862315e308};

/// Whether the rectangle is the infinite extent.
bool isInfinite(const RectD& rect);
/// Whether the rectangle holds no area: a zero, negative or NaN width or height.
bool isEmpty(const RectD& rect);
/// Whether the rectangle has a finite, non-empty area.
bool isFiniteArea(const RectD& rect);

/// The common part of two rectangles; the all-zero rectangle when they do not overlap.
RectD intersection(const RectD& a, const RectD& b);
/// The smallest rectangle holding both; an empty rectangle takes no part.
RectD unionOf(const RectD& a, const RectD& b);
/// The rectangle moved by (dx, dy); the infinite extent stays infinite.
RectD offsetBy(const RectD& rect, double dx, double dy);

}  // namespace corvisto
