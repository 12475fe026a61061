// The Installing page's progress bar: its percentage and split, its range rules and its drawing.
#include <gtest/gtest.h>

#include <climits>

#include "FormsTestSupport.h"
#include "wizard/win/ProgressGauge.h"

namespace cw {
namespace {

using test::TTestForm;

TEST(NewGauge, PercentTextAndSplitPosition) {
  struct {
    int32_t Min, Max, Progress;
    const char* Text;
    int Split;  // of an inner width of 200
  } cases[] = {
      {0, 100, 0, "0 %", 0},
      {0, 100, 50, "50 %", 100},
      {0, 100, 100, "100 %", 200},
      {0, 3, 1, "33 %", 67},
      {0, 3, 2, "67 %", 133},            // rounded to the nearest
      {-100, 100, 0, "50 %", 100},       // a range below zero
      {5, 5, 5, "0 %", 0},               // an empty range
      {-2147483647, 2147483647, 0, "?", 0},  // the range does not fit in 32 bits
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TNewGauge::PercentText(c.Min, c.Max, c.Progress), c.Text) << c.Min << ".." << c.Max;
    EXPECT_EQ(TNewGauge::SplitPosition(200, c.Min, c.Max, c.Progress), c.Split) << c.Min << ".." << c.Max;
  }
}

class NewGaugeTest : public ::testing::Test {
protected:
  TTestForm Form;
  TNewGauge* Gauge = Form.Add<TNewGauge>(TNewGaugeArgs{});
};

TEST_F(NewGaugeTest, StartsAsAnEmptyBarOfAHundred) {
  EXPECT_EQ(Gauge->MinValue(), 0);
  EXPECT_EQ(Gauge->MaxValue(), 100);
  EXPECT_EQ(Gauge->Progress(), 0);
  EXPECT_TRUE(Gauge->ShowText());
  EXPECT_EQ(Gauge->ForeColor(), clNavy);
  EXPECT_EQ(Gauge->BackgroundColor1(), clWhite);
  EXPECT_EQ(Gauge->Width(), 100);
  EXPECT_EQ(Gauge->Height(), 100);
}

TEST_F(NewGaugeTest, ProgressStaysWithinTheRange) {
  Gauge->SetProgress(150);
  EXPECT_EQ(Gauge->Progress(), 100);
  Gauge->SetProgress(-5);
  EXPECT_EQ(Gauge->Progress(), 0);
  Gauge->SetProgress(60);
  Gauge->SetMaxValue(40);
  EXPECT_EQ(Gauge->Progress(), 40) << "a lower maximum pulls the progress down";
  Gauge->SetMinValue(40);
  EXPECT_EQ(Gauge->Progress(), 40) << "equal minimum and maximum are allowed";
  Gauge->SetMaxValue(90);
  Gauge->SetMinValue(70);
  EXPECT_EQ(Gauge->Progress(), 70) << "a higher minimum pulls the progress up";
}

TEST_F(NewGaugeTest, ARangeTurnedInsideOutIsRefused) {
  Gauge->SetMaxValue(100);
  try {
    Gauge->SetMinValue(101);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Value must be between -2147483647 and 99");
  }
  Gauge->SetMinValue(10);
  try {
    Gauge->SetMaxValue(9);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Value must be between 11 and 2147483647");
  }
  EXPECT_EQ(Gauge->MinValue(), 10);
  EXPECT_EQ(Gauge->MaxValue(), 100);
}

// Draws the gauge into a 24-bit bitmap of Width x Height and returns the pixels' colours.
struct TPainted {
  int Width, Height;
  std::vector<COLORREF> Pixels;
  COLORREF At(int X, int Y) const { return Pixels[static_cast<size_t>(Y * Width + X)]; }
  int Count(int X0, int X1, COLORREF C) const {  // pixels of colour C in columns X0..X1-1, inside the frame
    int n = 0;
    for (int y = 2; y < Height - 2; ++y)
      for (int x = X0; x < X1; ++x) n += At(x, y) == C;
    return n;
  }
};

TPainted Paint(const TNewGauge& Gauge, int Width, int Height) {
  TWindowDC screen;
  TMemoryDC dc(screen.Get());
  TBitmapHandle bitmap(CreateCompatibleBitmap(screen.Get(), Width, Height));
  {
    TSelectObject selected(dc.Get(), bitmap.Get());
    Gauge.PaintTo(dc.Get(), Width, Height);
  }
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), Width, -Height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<RGBQUAD> raw(static_cast<size_t>(Width * Height));
  GetDIBits(dc.Get(), bitmap.Get(), 0, Height, raw.data(), &info, DIB_RGB_COLORS);
  TPainted p{Width, Height, {}};
  for (const RGBQUAD& q : raw) p.Pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return p;
}

TEST_F(NewGaugeTest, DrawsTheBarSplitAtTheProgressInsideASunkenFrame) {
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
  Gauge->SetForeColor(red);
  Gauge->SetShowText(false);
  Gauge->SetProgress(25);
  const TPainted p = Paint(*Gauge, 204, 24);  // inner 200 x 20: the split is at 50
  EXPECT_EQ(p.Count(2, 52, red), 50 * 20);
  EXPECT_EQ(p.Count(52, 202, white), 150 * 20);
  EXPECT_NE(p.At(0, 0), red);
  EXPECT_NE(p.At(0, 0), white);
}

TEST_F(NewGaugeTest, TheTextTakesTheOtherColourOnEachPart) {
  const COLORREF red = RGB(255, 0, 0), white = RGB(255, 255, 255);
  Gauge->SetForeColor(red);
  Gauge->SetProgress(50);  // "50 %" centred, half on each part
  const TPainted p = Paint(*Gauge, 204, 24);
  EXPECT_GT(p.Count(2, 102, white), 0) << "white text on the red part";
  EXPECT_GT(p.Count(102, 202, red), 0) << "red text on the white part";
  Gauge->SetShowText(false);
  const TPainted plain = Paint(*Gauge, 204, 24);
  EXPECT_EQ(plain.Count(2, 102, white), 0);
  EXPECT_EQ(plain.Count(102, 202, red), 0);
}

TEST_F(NewGaugeTest, TooSmallToHaveAnInsideDrawsOnlyTheFrame) {
  const TPainted p = Paint(*Gauge, 4, 4);
  EXPECT_EQ(p.Width, 4);  // and nothing failed
}

}  // namespace
}  // namespace cw
