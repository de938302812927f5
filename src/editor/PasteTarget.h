// Where a pasted picture goes when the user has not picked a card.
#pragma once

#include <string>

#include "catalogue/Mockup.h"
#include "render/MockupConfigurations.h"

namespace corvisto {

/// The first screen, in card order, that still shows a placeholder picture (or none), so that
/// pastes fill the screens one by one; the first screen when every one has a picture of the
/// user's; empty for a mockup without screens.
std::string pasteTargetSlot(const Mockup& mockup, const LayersConfigDictionary& screens);

}  // namespace corvisto
