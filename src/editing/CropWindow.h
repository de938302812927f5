// The cropper's window arithmetic: where it starts, how drags move and resize it, and the
// rectangle it gives back. All in pixels of the image being cropped, origin top-left, y down.
#pragma once

#include "common/Geometry.h"

namespace corvisto {

/// The crop window as the cropper edits it: its centre and its size.
struct CropWindow {
    PointD center;
    SizeD size;

    friend bool operator==(const CropWindow&, const CropWindow&) = default;
};

namespace CropArithmetic {

/// The room the cropper keeps around the image inside its container, in points.
inline constexpr double kContainerMargin = 15;

/// Points per image pixel that fit `image` into `container` less the margin on each axis.
double fitScale(SizeD container, SizeD image);

/// The window for an image of `width` × `height` pixels without a stored crop: centred at
/// (width div 2, height div 2), a square whose side is width div 4 (whole-number division).
CropWindow defaultWindow(int width, int height);

/// The window a stored crop rectangle stands for; the all-zero rectangle means none is stored
/// and gives defaultWindow().
CropWindow windowFor(const RectD& cropRect, int width, int height);

/// The window `start` moved by `translation`, pushed back inside `image` on each axis (left or
/// top edge first, so a window larger than the image keeps its left or top side at 0).
CropWindow moved(const CropWindow& start, PointD translation, SizeD image);

/// The window `start` resized by dragging the corner in `direction` (each component −1 or 1)
/// by `translation`: the centre stays, so the opposite corner mirrors the dragged one; sizes
/// are absolute values, so dragging past the centre grows the window again on the other side.
/// Clamped into `image`, height first, then width.
CropWindow resized(const CropWindow& start, PointD direction, PointD translation, SizeD image);

/// The crop rectangle the window confirms: its top-left corner and size, each truncated
/// towards zero.
RectD confirmedRect(const CropWindow& window);

}  // namespace CropArithmetic

}  // namespace corvisto
