#pragma once

#include <optional>

namespace zemorix::desktop {

// One length of a window (its outer width or height, its left or top) as the model chose it
// in twips, and as the window shows it in whole pixels. Twips do not fall on whole pixels: an
// outer width of 12136 twips shows as a client 801 pixels wide, which read back make 12135.
// A length that the window system hands back at the very pixels of the model's choice reads
// back as that choice, so that a size the model chose survives a maximise and restore, or a
// drag of the other edge, to the twip.
class ChosenLength {
  public:
    // `frameTwips`: what the outer length has beyond the client's pixels (0 for a position).
    explicit ChosenLength(int frameTwips = 0) : frameTwips_(frameTwips) {}

    // The model set this length itself.
    void Choose(int twips) { chosen_ = twips; }
    // The pixels that show `twips`, rounded to the nearest.
    int Pixels(int twips) const;
    // The twips that `pixels` shown by the window stand for.
    int Twips(int pixels) const;

  private:
    int frameTwips_;
    std::optional<int> chosen_;
};

}  // namespace zemorix::desktop
