#pragma once

namespace platform::ads {

// A banner's size in density-independent pixels.
struct AdSize {
  enum class Kind { Standard, MediumRectangle, AnchoredAdaptive };
  // Pass as the width of an adaptive size for the full screen width.
  static constexpr int kFullWidth = -1;

  Kind kind = Kind::Standard;
  int width = 320;
  int height = 50;

  static AdSize Banner() { return {Kind::Standard, 320, 50}; }
  static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  // The anchored adaptive banner for the current orientation at `width`
  // (kFullWidth: the screen's width): about 15% of the width high, kept
  // between 50 and 90.
  static AdSize AnchoredAdaptiveForCurrentOrientation(int width);

  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, Custom };

}  // namespace platform::ads
