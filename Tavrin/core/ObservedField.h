#pragma once

// Stores a new value in an owner's field and emits the owner's change signal,
// only when the value differs. True when it changed.
template <typename Owner, typename T>
bool setObserved(Owner *owner, T &field, const T &value, void (Owner::*signal)())
{
    if (field == value)
        return false;
    field = value;
    emit(owner->*signal)();
    return true;
}
