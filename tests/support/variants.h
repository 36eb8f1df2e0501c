// Event arguments for browser tests, built the way the browser passes them.
#pragma once

#include <windows.h>
#include <oleauto.h>

// The by-reference makers store the caller's pointer, so the target must outlive the VARIANT, and
// writes through it land in the caller's variable.
inline VARIANT MakeVariantRef(VARIANT* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_VARIANT;
    V_VARIANTREF(&v) = target;
    return v;
}

inline VARIANT MakeBoolRef(VARIANT_BOOL* target) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BYREF | VT_BOOL;
    V_BOOLREF(&v) = target;
    return v;
}

// Takes no reference on disp, although VariantClear on the result would Release one.
inline VARIANT MakeDispatch(IDispatch* disp) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_DISPATCH;
    V_DISPATCH(&v) = disp;
    return v;
}

inline VARIANT MakeI4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
    return v;
}

inline VARIANT MakeBool(VARIANT_BOOL value) {
    VARIANT v;
    VariantInit(&v);
    V_VT(&v) = VT_BOOL;
    V_BOOL(&v) = value;
    return v;
}

// VariantInit leaves it VT_EMPTY.
inline VARIANT MakeEmpty() {
    VARIANT v;
    VariantInit(&v);
    return v;
}
