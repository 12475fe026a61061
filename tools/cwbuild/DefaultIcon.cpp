#include "cwbuild/DefaultIcon.h"

#include <algorithm>
#include <cmath>

#include "base/LittleEndian.h"

namespace cw {

namespace {

struct TColour {
  double R = 0, G = 0, B = 0, A = 0;
};

bool Inside(double X, double Y, double Left, double Top, double Right, double Bottom) {
  return X >= Left && X < Right && Y >= Top && Y < Bottom;
}

// The drawing on a unit square, (0,0) at the top left: a teal box with a lighter lid and a
// white arrow coming down into it, all with a dark outline.
TColour PixelAt(double X, double Y) {
  const TColour outline{0.08, 0.20, 0.28, 1}, body{0.10, 0.55, 0.62, 1}, lid{0.35, 0.75, 0.80, 1},
      arrow{1, 1, 1, 1};
  // The arrow: a shaft and a head, over everything else.
  const double headTop = 0.36, headBottom = 0.62, halfWidth = 0.24 * (headBottom - Y) / (headBottom - headTop);
  const bool inHead = Y >= headTop && Y < headBottom && std::fabs(X - 0.5) < halfWidth;
  const bool inShaft = Inside(X, Y, 0.41, 0.04, 0.59, headTop + 0.01);
  const bool inHeadEdge = Y >= headTop - 0.05 && Y < headBottom + 0.07 && std::fabs(X - 0.5) < halfWidth + 0.09;
  const bool inShaftEdge = Inside(X, Y, 0.35, 0.0, 0.65, headTop + 0.02);
  if (inHead || inShaft) return arrow;
  if (inHeadEdge || inShaftEdge) return outline;
  // The box: a lid band and the body below it.
  if (Inside(X, Y, 0.10, 0.44, 0.90, 0.58)) return Inside(X, Y, 0.14, 0.47, 0.86, 0.55) ? lid : outline;
  if (Inside(X, Y, 0.14, 0.56, 0.86, 0.96)) return Inside(X, Y, 0.18, 0.58, 0.82, 0.92) ? body : outline;
  return {};
}

// One image of the icon: a 32-bit bitmap (height doubled for the mask) drawn with 4 x 4 samples
// per pixel, bottom row first, then the all-clear mask.
std::vector<uint8_t> IconImage(int Size) {
  std::vector<uint8_t> image;
  for (uint32_t v : {40u, uint32_t(Size), uint32_t(2 * Size)}) AppendLE32(image, v);
  AppendLE16(image, 1);   // planes
  AppendLE16(image, 32);  // bits per pixel
  for (int i = 0; i < 6; ++i) AppendLE32(image, 0);
  constexpr int Samples = 4;
  for (int row = Size - 1; row >= 0; --row) {
    for (int column = 0; column < Size; ++column) {
      TColour sum;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx) {
          const TColour c = PixelAt((column + (sx + 0.5) / Samples) / Size, (row + (sy + 0.5) / Samples) / Size);
          sum.R += c.R * c.A, sum.G += c.G * c.A, sum.B += c.B * c.A, sum.A += c.A;
        }
      const double alpha = sum.A / (Samples * Samples);
      auto channel = [&](double Premultiplied) {
        return static_cast<uint8_t>(sum.A > 0 ? std::clamp(Premultiplied / sum.A, 0.0, 1.0) * 255 + 0.5 : 0);
      };
      image.push_back(channel(sum.B));
      image.push_back(channel(sum.G));
      image.push_back(channel(sum.R));
      image.push_back(static_cast<uint8_t>(alpha * 255 + 0.5));
    }
  }
  const int maskRow = (Size + 31) / 32 * 4;
  image.resize(image.size() + size_t(maskRow) * Size, 0);
  return image;
}

}  // namespace

std::vector<uint8_t> DefaultSetupIcon() {
  const int sizes[] = {32, 16};
  std::vector<std::vector<uint8_t>> images;
  for (int s : sizes) images.push_back(IconImage(s));
  std::vector<uint8_t> ico;
  AppendLE16(ico, 0);
  AppendLE16(ico, 1);  // an icon
  AppendLE16(ico, static_cast<uint16_t>(images.size()));
  uint32_t offset = 6 + 16 * uint32_t(images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    ico.push_back(static_cast<uint8_t>(sizes[i]));
    ico.push_back(static_cast<uint8_t>(sizes[i]));
    ico.push_back(0);  // colours: more than 256
    ico.push_back(0);
    AppendLE16(ico, 1);
    AppendLE16(ico, 32);
    AppendLE32(ico, uint32_t(images[i].size()));
    AppendLE32(ico, offset);
    offset += uint32_t(images[i].size());
  }
  for (const auto& image : images) ico.insert(ico.end(), image.begin(), image.end());
  return ico;
}

}  // namespace cw
