// The per-window state of the bitmap and region-select controls: created at WM_NCCREATE with the
// window's style, kept in the first slot of the window extra data, freed at WM_NCDESTROY together
// with the theme handle it holds; and the painting messages both answer alike.
#pragma once

#include <windows.h>

#include <memory>
#include <new>

#include "platform/module_state.h"

namespace qelt {

template <class State>
State* ControlStateOf(HWND hwnd) {
    return reinterpret_cast<State*>(GetWindowLongPtrW(hwnd, 0));
}

// WM_NCCREATE: a new zero-initialised state holding the creation style; FALSE when there is no
// memory for it, which makes the window fail its creation.
template <class State>
LRESULT CreateControlState(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto state = std::unique_ptr<State>(new (std::nothrow) State);
    if (!state)
        return FALSE;
    state->style = reinterpret_cast<const CREATESTRUCTW*>(lParam)->style;
    SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(state.release()));
    return DefWindowProcW(hwnd, WM_NCCREATE, wParam, lParam);
}

// WM_NCDESTROY: the state leaves the window and goes, with its theme.
template <class State>
void DestroyControlState(HWND hwnd) {
    std::unique_ptr<State> owned(ControlStateOf<State>(hwnd));
    SetWindowLongPtrW(hwnd, 0, 0);
    if (owned && owned->theme && Themes().CloseThemeData)
        Themes().CloseThemeData(owned->theme);
}

// WM_ERASEBKGND (nothing to erase: the paint routine covers the whole client area), WM_PAINT and
// WM_PRINTCLIENT, all drawn by paint(dc). True, with the message's result, for those messages.
template <class Paint>
bool AnswerPaintMessage(HWND hwnd, UINT message, WPARAM wParam, Paint&& paint, LRESULT* result) {
    switch (message) {
        case WM_ERASEBKGND:
            *result = 1;
            return true;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            paint(dc);
            EndPaint(hwnd, &ps);
            *result = 0;
            return true;
        }
        case WM_PRINTCLIENT:
            paint(reinterpret_cast<HDC>(wParam));
            *result = 0;
            return true;
        default:
            return false;
    }
}

}  // namespace qelt
