#pragma once

// The windows as designed, in twips: left, top, width and height, at
// twipsPerPixel twips to a pixel at the design's font. The forms place their
// controls from here, and so do the benchmarks' bare window and click driver
// (plain C++, no Qt, for the one that talks only xcb); the whole-program
// tests read the same rows (tests/support/corvenna_testing/design.py), so
// keep one row per control in this form.

namespace design
{

inline constexpr int twipsPerPixel = 15;

struct Twips {
    int left, top, width, height;
};

namespace Form1
{
inline constexpr Twips client{0, 0, 3735, 3360};
inline constexpr Twips Label1{120, 0, 3480, 360};
inline constexpr Twips unitshiftCmd{720, 480, 2175, 375};
inline constexpr Twips Label2{120, 960, 615, 255};
inline constexpr Twips txtH1{720, 960, 855, 285};
inline constexpr Twips lblA{1680, 960, 270, 195};
inline constexpr Twips txtH2{2160, 960, 735, 285};
inline constexpr Twips lblB{3000, 960, 465, 195};
inline constexpr Twips Label5{120, 1320, 615, 255};
inline constexpr Twips txtW1{720, 1320, 855, 285};
inline constexpr Twips lblC{1680, 1320, 195, 195};
inline constexpr Twips txtW2{2160, 1320, 735, 285};
inline constexpr Twips lblD{3000, 1320, 165, 195};
inline constexpr Twips Label3{120, 1800, 375, 255};
inline constexpr Twips txtResult{720, 1800, 855, 285};
inline constexpr Twips calcCmd{1800, 1800, 1095, 375};
inline constexpr Twips Line1{0, 2400, 3720, 0};
inline constexpr Twips Image1{60, 2520, 3600, 810};
} // namespace Form1

namespace Form2
{
inline constexpr Twips client{0, 0, 4710, 3195};
inline constexpr Twips Text1{0, 0, 4695, 2655};
inline constexpr Twips Command1{1680, 2760, 1335, 375};
} // namespace Form2

} // namespace design
