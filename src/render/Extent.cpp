/*
 * Rectangle arithmetic on an origin and a size, where the infinite extent is one exact value
 * recognised by equality. The combining and moving functions therefore deal with it, and with
 * empty input, before computing edges.
 */
#include "render/Extent.h"

#include <algorithm>
#include <cmath>

namespace corvisto {

bool isInfinite(const RectD& rect) {
    return rect == kInfiniteExtent;
}

bool isEmpty(const RectD& rect) {
    // The negated test also makes a NaN size count as empty.
    return !(rect.width > 0 && rect.height > 0);
}

bool isFiniteArea(const RectD& rect) {
    return !isEmpty(rect) && !isInfinite(rect) && std::isfinite(rect.x) && std::isfinite(rect.y) &&
           std::isfinite(rect.width) && std::isfinite(rect.height);
}

RectD intersection(const RectD& a, const RectD& b) {
    if (isInfinite(a)) {
        return isEmpty(b) ? RectD{} : b;
    }
    if (isInfinite(b)) {
        return isEmpty(a) ? RectD{} : a;
    }
    const double left = std::max(a.x, b.x);
    const double bottom = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width);
    const double top = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that only touch share nothing: x spans 0 to 10 and 10 to 15 give left 10 and
    // right 10.
    if (!(right > left && top > bottom)) {
        return {};
    }
    return {left, bottom, right - left, top - bottom};
}

RectD unionOf(const RectD& a, const RectD& b) {
    if (isEmpty(a)) {
        return isEmpty(b) ? RectD{} : b;
    }
    if (isEmpty(b)) {
        return a;
    }
    if (isInfinite(a) || isInfinite(b)) {
        return kInfiniteExtent;
    }
    const double left = std::min(a.x, b.x);
    const double bottom = std::min(a.y, b.y);
    const double right = std::max(a.x + a.width, b.x + b.width);
    const double top = std::max(a.y + a.height, b.y + b.height);
    return {left, bottom, right - left, top - bottom};
}

RectD offsetBy(const RectD& rect, double dx, double dy) {
    // A large enough shift would change the origin, and isInfinite() would no longer recognise the
    // result.
    if (isInfinite(rect)) {
        return rect;
    }
    return {rect.x + dx, rect.y + dy, rect.width, rect.height};
}

}  // namespace corvisto
