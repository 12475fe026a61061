#include "cwbuild/DefaultPictures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/LittleEndian.h"

namespace cw {
namespace {

struct TColor {
  double R, G, B;
};

TColor Mix(TColor A, TColor B, double T) {
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

struct TPoint {
  double X, Y;
};

TPoint Lerp(TPoint A, TPoint B, double T) { return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T}; }

struct TBounds {
  double Left, Top, Right, Bottom;
};

// An RGB picture, y growing downwards, with anti-aliased shape filling: each pixel is covered
// by 4 x 4 sample points and blended by the share that lies inside the shape.
class TCanvas {
 public:
  TCanvas(int Width, int Height, TColor Background)
      : Width(Width), Height(Height), Pixels(size_t(Width) * Height, Background) {}

  void FillVerticalGradient(TColor Top, TColor Bottom) {
    for (int Y = 0; Y < Height; ++Y) {
      const TColor C = Mix(Top, Bottom, double(Y) / (Height - 1));
      std::fill_n(Pixels.begin() + size_t(Y) * Width, Width, C);
    }
  }

  template <typename InsideFn>
  void Fill(TBounds B, InsideFn Inside, TColor Color, double Opacity = 1.0) {
    constexpr int Samples = 4;
    const int X0 = std::max(0, int(std::floor(B.Left))), X1 = std::min(Width - 1, int(B.Right));
    const int Y0 = std::max(0, int(std::floor(B.Top))), Y1 = std::min(Height - 1, int(B.Bottom));
    for (int Y = Y0; Y <= Y1; ++Y)
      for (int X = X0; X <= X1; ++X) {
        int Hits = 0;
        for (int J = 0; J < Samples; ++J)
          for (int I = 0; I < Samples; ++I)
            Hits += Inside(X + (I + 0.5) / Samples, Y + (J + 0.5) / Samples) ? 1 : 0;
        if (Hits == 0) continue;
        TColor& P = Pixels[size_t(Y) * Width + X];
        P = Mix(P, Color, Opacity * Hits / (Samples * Samples));
      }
  }

  void FillPolygon(const std::vector<TPoint>& Points, TColor Color, double Opacity = 1.0) {
    TBounds B{Points[0].X, Points[0].Y, Points[0].X, Points[0].Y};
    for (const TPoint& P : Points) {
      B.Left = std::min(B.Left, P.X), B.Right = std::max(B.Right, P.X);
      B.Top = std::min(B.Top, P.Y), B.Bottom = std::max(B.Bottom, P.Y);
    }
    Fill(B, [&](double X, double Y) { return InsidePolygon(Points, X, Y); }, Color, Opacity);
  }

  // The part of the ring between the two radii that lies between the two angles (radians,
  // clockwise on screen from the positive x axis; FromAngle <= ToAngle).
  void FillRingSector(TPoint C, double InnerRadius, double OuterRadius, double FromAngle,
                      double ToAngle, TColor Color, double Opacity = 1.0) {
    const TBounds B{C.X - OuterRadius, C.Y - OuterRadius, C.X + OuterRadius, C.Y + OuterRadius};
    Fill(B,
         [&](double X, double Y) {
           const double DX = X - C.X, DY = Y - C.Y, D2 = DX * DX + DY * DY;
           if (D2 < InnerRadius * InnerRadius || D2 > OuterRadius * OuterRadius) return false;
           double A = std::atan2(DY, DX);
           while (A < FromAngle) A += 2 * std::numbers::pi;
           return A <= ToAngle;
         },
         Color, Opacity);
  }

  void FillRing(TPoint C, double InnerRadius, double OuterRadius, TColor Color,
                double Opacity = 1.0) {
    FillRingSector(C, InnerRadius, OuterRadius, -std::numbers::pi, std::numbers::pi, Color,
                   Opacity);
  }

  void FillEllipse(TPoint C, double RadiusX, double RadiusY, TColor Color, double Opacity = 1.0) {
    const TBounds B{C.X - RadiusX, C.Y - RadiusY, C.X + RadiusX, C.Y + RadiusY};
    Fill(B,
         [&](double X, double Y) {
           const double U = (X - C.X) / RadiusX, V = (Y - C.Y) / RadiusY;
           return U * U + V * V <= 1;
         },
         Color, Opacity);
  }

  void DrawLine(TPoint A, TPoint B, double LineWidth, TColor Color, double Opacity = 1.0) {
    const double DX = B.X - A.X, DY = B.Y - A.Y, Length = std::hypot(DX, DY);
    const double NX = -DY / Length * LineWidth / 2, NY = DX / Length * LineWidth / 2;
    FillPolygon({{A.X + NX, A.Y + NY}, {B.X + NX, B.Y + NY}, {B.X - NX, B.Y - NY},
                 {A.X - NX, A.Y - NY}},
                Color, Opacity);
  }

  // A complete 24-bit bitmap file: BITMAPFILEHEADER, BITMAPINFOHEADER, then the rows from the
  // bottom up, each as blue-green-red triples padded to a multiple of four bytes.
  std::vector<uint8_t> ToBitmapFile() const {
    constexpr uint32_t HeadersSize = 14 + 40;
    const uint32_t RowSize = (uint32_t(Width) * 3 + 3) & ~3u;
    const uint32_t ImageSize = RowSize * Height;
    std::vector<uint8_t> File;
    File.reserve(HeadersSize + ImageSize);
    auto Put16 = [&](uint16_t V) { AppendLE16(File, V); };
    auto Put32 = [&](uint32_t V) { AppendLE32(File, V); };
    File.push_back('B'), File.push_back('M');
    Put32(HeadersSize + ImageSize), Put16(0), Put16(0), Put32(HeadersSize);
    Put32(40), Put32(Width), Put32(Height), Put16(1), Put16(24), Put32(0), Put32(ImageSize);
    Put32(2835), Put32(2835), Put32(0), Put32(0);  // 72 dots per inch; no colour table
    for (int Y = Height - 1; Y >= 0; --Y) {
      for (int X = 0; X < Width; ++X) {
        const TColor& P = Pixels[size_t(Y) * Width + X];
        File.insert(File.end(), {Channel(P.B), Channel(P.G), Channel(P.R)});
      }
      File.resize(File.size() + (RowSize - Width * 3), 0);
    }
    return File;
  }

 private:
  static bool InsidePolygon(const std::vector<TPoint>& Points, double X, double Y) {
    bool Inside = false;
    for (size_t I = 0, J = Points.size() - 1; I < Points.size(); J = I++) {
      const TPoint &A = Points[I], &B = Points[J];
      if ((A.Y > Y) != (B.Y > Y) && X < A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y))
        Inside = !Inside;
    }
    return Inside;
  }

  static uint8_t Channel(double V) { return uint8_t(std::lround(std::clamp(V, 0.0, 255.0))); }

  int Width, Height;
  std::vector<TColor> Pixels;
};

constexpr TColor White{255, 255, 255}, Black{0, 0, 0};

// A closed cardboard box seen from above at an angle, with a strip of tape across the lid and
// down the front right side. Top is the lid's far corner; the lid reaches HalfWidth to either
// side and 2 * HalfDepth towards the viewer; the sides are Height tall.
struct TPackage {
  TPoint Top;
  double HalfWidth, HalfDepth, Height, EdgeWidth;
};

void DrawPackage(TCanvas& Canvas, const TPackage& P) {
  const TPoint T = P.Top, R{T.X + P.HalfWidth, T.Y + P.HalfDepth}, B{T.X, T.Y + 2 * P.HalfDepth},
               L{T.X - P.HalfWidth, T.Y + P.HalfDepth};
  auto Down = [&](TPoint Q) { return TPoint{Q.X, Q.Y + P.Height}; };
  constexpr TColor Lid{240, 208, 150}, LeftSide{216, 162, 94}, RightSide{180, 126, 66},
      Tape{196, 146, 84}, TapeShaded{156, 108, 54}, Edge{110, 72, 36};
  Canvas.FillPolygon({T, R, B, L}, Lid);
  Canvas.FillPolygon({L, B, Down(B), Down(L)}, LeftSide);
  Canvas.FillPolygon({B, R, Down(R), Down(B)}, RightSide);

  // The tape runs from the lid's far left edge to its near right edge, then down that side.
  constexpr double TapeFrom = 0.42, TapeTo = 0.58;
  Canvas.FillPolygon({Lerp(T, L, TapeFrom), Lerp(R, B, TapeFrom), Lerp(R, B, TapeTo),
                      Lerp(T, L, TapeTo)},
                     Tape);
  const TPoint SideFrom = Lerp(R, B, TapeFrom), SideTo = Lerp(R, B, TapeTo);
  Canvas.FillPolygon({SideFrom, SideTo, Lerp(SideTo, Down(SideTo), 0.45),
                      Lerp(SideFrom, Down(SideFrom), 0.45)},
                     TapeShaded);

  for (auto [From, To] : {std::pair{T, R}, {R, B}, {B, L}, {L, T}, {L, Down(L)}, {B, Down(B)},
                          {R, Down(R)}, {Down(L), Down(B)}, {Down(B), Down(R)}})
    Canvas.DrawLine(From, To, P.EdgeWidth, Edge, 0.55);
}

// A compact disc: a silver ring with two coloured glints and a hole through which the
// background shows.
void DrawDisc(TCanvas& Canvas, TPoint C, double Radius) {
  const double Hole = Radius * 0.18, Hub = Radius * 0.36;
  constexpr double Pi = std::numbers::pi;
  Canvas.FillRing(C, Hole, Radius, {214, 222, 234});
  Canvas.FillRingSector(C, Hub, Radius, -0.95 * Pi, -0.62 * Pi, White, 0.75);
  Canvas.FillRingSector(C, Hub, Radius, 0.05 * Pi, 0.38 * Pi, {168, 226, 240}, 0.6);
  Canvas.FillRingSector(C, Hub, Radius, 0.38 * Pi, 0.5 * Pi, {236, 200, 240}, 0.45);
  Canvas.FillRing(C, Hole, Hub, {186, 196, 210});
  Canvas.FillRing(C, Hub - Radius * 0.04, Hub, {150, 160, 178}, 0.7);
  Canvas.FillRing(C, Radius - std::max(0.8, Radius * 0.03), Radius, {128, 138, 156}, 0.8);
}

// A four-pointed star.
void DrawSparkle(TCanvas& Canvas, TPoint C, double Radius, double Opacity) {
  std::vector<TPoint> Points;
  for (int K = 0; K < 8; ++K) {
    const double A = K * std::numbers::pi / 4, R = K % 2 == 0 ? Radius : Radius * 0.26;
    Points.push_back({C.X + R * std::cos(A), C.Y + R * std::sin(A)});
  }
  Canvas.FillPolygon(Points, White, Opacity);
}

// A downward arrow whose tip is at Tip.
void DrawArrow(TCanvas& Canvas, TPoint Tip, double Length, double Width, TColor Color,
               double Opacity) {
  const double HeadLength = Width * 0.7, Shaft = Width * 0.3;
  const double HeadTop = Tip.Y - HeadLength, Tail = Tip.Y - Length;
  Canvas.FillPolygon({{Tip.X - Shaft, Tail}, {Tip.X + Shaft, Tail}, {Tip.X + Shaft, HeadTop},
                      {Tip.X + Width / 2, HeadTop}, Tip, {Tip.X - Width / 2, HeadTop},
                      {Tip.X - Shaft, HeadTop}},
                     Color, Opacity);
}

}  // namespace

std::vector<uint8_t> DefaultWizardImage() {
  TCanvas Canvas(DefaultWizardImageWidth, DefaultWizardImageHeight, Black);
  Canvas.FillVerticalGradient({18, 44, 116}, {20, 142, 152});

  // Soft circles and bands in the background.
  Canvas.FillEllipse({150, 36}, 74, 74, White, 0.07);
  Canvas.FillEllipse({6, 292}, 92, 92, White, 0.06);
  Canvas.FillRing({128, 300}, 30, 34, White, 0.10);
  Canvas.FillRing({24, 40}, 14, 16, White, 0.12);
  Canvas.FillPolygon({{-10, 210}, {174, 120}, {174, 138}, {-10, 228}}, White, 0.05);
  Canvas.FillPolygon({{-10, 240}, {174, 150}, {174, 156}, {-10, 246}}, White, 0.05);

  DrawDisc(Canvas, {82, 88}, 34);
  DrawArrow(Canvas, {82, 161}, 33, 26, White, 0.85);
  Canvas.FillEllipse({84, 276}, 60, 9, Black, 0.22);  // the package's shadow
  DrawPackage(Canvas, {{82, 168}, 50, 22, 56, 1.2});

  DrawSparkle(Canvas, {30, 128}, 7, 0.85);
  DrawSparkle(Canvas, {136, 142}, 5, 0.75);
  DrawSparkle(Canvas, {124, 20}, 4, 0.6);
  DrawSparkle(Canvas, {44, 18}, 3, 0.5);
  return Canvas.ToBitmapFile();
}

std::vector<uint8_t> DefaultWizardSmallImage() {
  TCanvas Canvas(DefaultWizardSmallImageWidth, DefaultWizardSmallImageHeight, White);
  DrawDisc(Canvas, {37, 15}, 12.5);
  Canvas.FillEllipse({28, 50}, 22, 3, Black, 0.12);
  DrawPackage(Canvas, {{26, 15}, 20, 9, 19, 0.9});
  return Canvas.ToBitmapFile();
}

}  // namespace cw
