// Selectable<T>: a value with a change callback (it holds the deer's state). Setting Value
// always calls back, also with an unchanged value; SetValueIfNotEqual only on a change. The
// callback runs after the store, so subscribers read the new value.
#pragma once

#include "engine/core/Event.h"

template <class T>
class Selectable {
public:
    const T& Value() const { return mValue; }
    void Value(const T& value) {
        mValue = value;
        mChanged(mValue);
    }
    void SetValueIfNotEqual(const T& value) {
        if (mValue == value) return;
        mValue = value;
        mChanged(mValue);
    }

    engine::Event<T> mChanged;

private:
    T mValue{};
};
