/*
 * Converts window lengths between twips and pixels, giving back the model's chosen twips whenever
 * the window still shows exactly its pixels.
 */
#include "desktop/chosen_length.h"

#include "desktop/control_style.h"
#include "forms/screen.h"

namespace zemorix::desktop {

int ChosenLength::Pixels(int twips) const {
    return ToPixels(twips - frameTwips_);
}

int ChosenLength::Twips(int pixels) const {
    if (chosen_ && Pixels(*chosen_) == pixels) {
        return *chosen_;
    }
    return pixels * forms::kTwipsPerPixel + frameTwips_;
}

}  // namespace zemorix::desktop
