/*
 * Sends font and colour dialog requests through one replaceable set of function pointers, which
 * starts empty, so a null pointer falls back to the platform's dialog.
 */
#include "platform/choose_dialogs.h"

namespace qelt {
namespace {

ChooseDialogs g_dialogs = {};

}  // namespace

bool RunFontDialog(CHOOSEFONTW* request) {
    return (g_dialogs.chooseFont ? g_dialogs.chooseFont : ChooseFontW)(request) != FALSE;
}

bool RunColourDialog(CHOOSECOLORW* request) {
    return (g_dialogs.chooseColor ? g_dialogs.chooseColor : ChooseColorW)(request) != FALSE;
}

ChooseDialogs SetChooseDialogs(ChooseDialogs dialogs) {
    const ChooseDialogs previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

}  // namespace qelt
