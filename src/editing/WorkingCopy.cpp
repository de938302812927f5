// The working copy of the adjustments sheet.
#include "editing/WorkingCopy.h"

#include <algorithm>
#include <cmath>

#include "render/ImageAdjustment.h"

namespace corvisto::WorkingCopy {

std::optional<SizeD> size(SizeD source) {
    const double longer = std::max(source.width, source.height);
    if (source.width <= 0 || source.height <= 0 || longer == kRenderSize) {
        return std::nullopt;
    }
    // A 2100 by 1400 source gives k = 700 / 2100 = 1/3, so the copy is 700 by 467 (466.67
    // rounded).
    const double k = kRenderSize / longer;
    return SizeD{std::round(source.width * k), std::round(source.height * k)};
}

double blurInCopy(double blur, double sourceWidth, double copyWidth) {
    return CVHelper::blurSigma(blur, sourceWidth, copyWidth);
}

// Multiplies by the ratio of the widths, so copyWidth must not be zero: 5 pixels in a copy 700
// wide are 10 in a source 1400 wide.
double blurInSource(double blur, double sourceWidth, double copyWidth) {
    return blur * sourceWidth / copyWidth;
}

}  // namespace corvisto::WorkingCopy
