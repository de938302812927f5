// One setter shape for every notifying property: change, then notify, only on a real change.
#pragma once

#include <utility>

namespace corvisto {

/// Stores `value` in `field` and emits `changed` on `owner` when the value differs.
template <typename Owner, typename T, typename U>
void updateProperty(Owner* owner, T& field, U&& value, void (Owner::*changed)()) {
    if (field == value) {
        return;
    }
    field = std::forward<U>(value);
    Q_EMIT(owner->*changed)();
}

}  // namespace corvisto
