/*
 * Maps each button style to a string literal, so the returned pointer stays valid for the whole
 * run.
 */
#include "kit/ButtonLook.h"

namespace kivo::ButtonLooks {

const char *name(ButtonStyle style)
{
    switch (style) {
    case ButtonStyle::accent: return "accent";
    case ButtonStyle::quiet: return "quiet";
    case ButtonStyle::inlineQuiet: return "inlineQuiet";
    case ButtonStyle::inlineAccent: return "inlineAccent";
    }
    return "";
}

} // namespace kivo::ButtonLooks
