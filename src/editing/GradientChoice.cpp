// The gradient editor's values from the configuration.
#include "editing/GradientChoice.h"

namespace corvisto {

GradientChoice GradientChoice::fromColors(const std::vector<Rgba>& colors, int type) {
    GradientChoice choice;
    if (!colors.empty()) {
        choice.color1 = colors.front();
        choice.color2 = colors.back();
    }
    choice.type = type;
    return choice;
}

}  // namespace corvisto
