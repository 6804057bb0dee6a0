// Draws the setup program's artwork at build time: the logo bitmap (204 x 66, 4 bits per
// pixel, shown at the bottom of the backdrop) and the program's icon (32 x 32, 4 bits per
// pixel).
//
//   setup-artwork LOGO.bmp ICON.ico TITLE
//
// TITLE is lettered into the logo in capitals (letters the small font lacks stay blank).
// A build tool: plain C++, runs on the build machine.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The 16-colour palette of both images, as blue, green, red.
struct PaletteColor {
  std::uint8_t blue, green, red;
};
constexpr PaletteColor kPalette[16] = {
    {0, 0, 0},      {64, 16, 0},    {112, 40, 0},    {160, 72, 8},     // black, three blues
    {208, 120, 32}, {240, 176, 96}, {255, 232, 184}, {255, 255, 255},  // lighter blues, white
    {0, 96, 160},   {16, 160, 224}, {64, 208, 255},  {160, 240, 255},  // golds
    {48, 48, 48},   {96, 96, 96},   {160, 160, 160}, {0, 0, 128}};     // greys, dark red
enum Ink : std::uint8_t {
  kBlack = 0,
  kNavy = 1,
  kBlue1 = 2,
  kBlue2 = 3,
  kBlue3 = 4,
  kSky = 5,
  kIce = 6,
  kWhite = 7,
  kGold0 = 8,
  kGold1 = 9,
  kGold2 = 10,
  kGold3 = 11
};

// A picture of palette indices, row 0 at the top.
class Picture {
 public:
  Picture(int width, int height) : width_(width), height_(height), ink_(width * height, kBlack) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  void Put(int x, int y, std::uint8_t ink) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_) ink_[y * width_ + x] = ink;
  }
  std::uint8_t At(int x, int y) const { return ink_[y * width_ + x]; }

 private:
  int width_, height_;
  std::vector<std::uint8_t> ink_;
};

// Capitals of a 5 x 7 font, one string of five '#' or '.' per row.
const char* Glyph(char letter) {
  switch (letter) {
    case 'A': return ".###.#...##...#######...##...##...#";
    case 'E': return "######....#....####.#....#....#####";
    case 'L': return "#....#....#....#....#....#....#####";
    case 'M': return "#...###.###.#.##.#.##...##...##...#";
    case 'N': return "#...###..##.#.##..###...##...##...#";
    case 'O': return ".###.#...##...##...##...##...#.###.";
    case 'P': return "####.#...##...#####.#....#....#....";
    case 'R': return "####.#...##...#####.#.#..#..#.#...#";
    case 'S': return ".#####....#.....###.....#....#####.";
    case 'T': return "#####..#....#....#....#....#....#..";
    case 'U': return "#...##...##...##...##...##...#.###.";
    case 'V': return "#...##...##...##...##...#.#.#...#..";
    default: return nullptr;
  }
}

// Letters the text with each font pixel drawn as a scale x scale square; a shadow one pixel
// to the right and below.
void Letter(Picture& picture, const std::string& text, int left, int top, int scale,
            std::uint8_t ink, std::uint8_t shadow) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* glyph = Glyph(text[i]);
    if (!glyph) continue;
    int x0 = left + static_cast<int>(i) * 6 * scale;
    for (int pass = 0; pass < 2; ++pass) {
      int offset = pass == 0 ? 1 : 0;
      for (int cell = 0; cell < 35; ++cell) {
        if (glyph[cell] != '#') continue;
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx)
            picture.Put(x0 + (cell % 5) * scale + dx + offset,
                        top + (cell / 5) * scale + dy + offset, pass == 0 ? shadow : ink);
      }
    }
  }
}

// A lantern-like emblem: a gold diamond with a bright core, rays and a blue rim.
void Emblem(Picture& picture, int centreX, int centreY, int radius) {
  for (int y = -radius; y <= radius; ++y) {
    for (int x = -radius; x <= radius; ++x) {
      int distance = std::abs(x) + std::abs(y);
      if (distance > radius) continue;
      std::uint8_t ink = distance > radius - 3       ? kBlue3
                         : distance > radius * 2 / 3 ? kGold0
                         : distance > radius / 3     ? kGold1
                         : distance > radius / 6     ? kGold2
                                                     : kGold3;
      if ((x == 0 || y == 0) && distance > radius / 6 && distance <= radius - 3) ink = kGold2;
      picture.Put(centreX + x, centreY + y, ink);
    }
  }
}

Picture DrawLogo(const std::string& title) {
  Picture logo(204, 66);
  // Horizontal bands from navy at the top edge to black at the bottom.
  for (int y = 0; y < logo.Height(); ++y)
    for (int x = 0; x < logo.Width(); ++x) logo.Put(x, y, y < 8 ? kBlue1 : y < 22 ? kNavy : kBlack);
  // A thin gold rule above and below the lettering.
  for (int x = 58; x < 200; ++x) {
    logo.Put(x, 12, kGold1);
    logo.Put(x, 54, kGold1);
  }
  Emblem(logo, 30, 33, 28);
  Letter(logo, title, 62, 19, 2, kWhite, kBlue2);
  Letter(logo, "SETUP", 62, 42, 1, kSky, kNavy);
  return logo;
}

Picture DrawIcon() {
  Picture icon(32, 32);
  Emblem(icon, 15, 15, 15);
  return icon;
}

void PutLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// BITMAPINFOHEADER, the palette and the bottom-up rows of 4-bit pixels (rows padded to 4
// bytes); `storedHeight` is the height written in the header (an icon doubles it).
void PutDib(std::vector<std::uint8_t>& out, const Picture& picture, int storedHeight) {
  int rowBytes = ((picture.Width() * 4 + 31) / 32) * 4;
  PutLE(out, 40, 4);
  PutLE(out, picture.Width(), 4);
  PutLE(out, storedHeight, 4);
  PutLE(out, 1, 2);  // planes
  PutLE(out, 4, 2);  // bits per pixel
  PutLE(out, 0, 4);  // BI_RGB
  PutLE(out, rowBytes * picture.Height(), 4);
  PutLE(out, 2835, 4);  // 72 dpi
  PutLE(out, 2835, 4);
  PutLE(out, 16, 4);
  PutLE(out, 16, 4);
  for (const PaletteColor& color : kPalette) {
    out.insert(out.end(), {color.blue, color.green, color.red, 0});
  }
  for (int y = picture.Height() - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(rowBytes, 0);
    for (int x = 0; x < picture.Width(); ++x)
      row[x / 2] |= static_cast<std::uint8_t>(picture.At(x, y) << (x % 2 == 0 ? 4 : 0));
    out.insert(out.end(), row.begin(), row.end());
  }
}

std::vector<std::uint8_t> BitmapFile(const Picture& picture) {
  std::vector<std::uint8_t> dib;
  PutDib(dib, picture, picture.Height());
  std::vector<std::uint8_t> file = {'B', 'M'};
  PutLE(file, static_cast<std::uint32_t>(14 + dib.size()), 4);
  PutLE(file, 0, 4);
  PutLE(file, 14 + 40 + 16 * 4, 4);  // where the pixels start
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// An icon file with one 32 x 32 image: the colour pixels, then an all-opaque AND mask.
std::vector<std::uint8_t> IconFile(const Picture& picture) {
  std::vector<std::uint8_t> image;
  PutDib(image, picture, picture.Height() * 2);
  int maskRowBytes = ((picture.Width() + 31) / 32) * 4;
  image.insert(image.end(), static_cast<std::size_t>(maskRowBytes * picture.Height()), 0);
  std::vector<std::uint8_t> file;
  PutLE(file, 0, 2);  // reserved
  PutLE(file, 1, 2);  // an icon
  PutLE(file, 1, 2);  // one image
  file.push_back(static_cast<std::uint8_t>(picture.Width()));
  file.push_back(static_cast<std::uint8_t>(picture.Height()));
  file.push_back(16);  // colours
  file.push_back(0);
  PutLE(file, 1, 2);  // planes
  PutLE(file, 4, 2);  // bits per pixel
  PutLE(file, static_cast<std::uint32_t>(image.size()), 4);
  PutLE(file, 22, 4);  // the image follows this 22-byte directory
  file.insert(file.end(), image.begin(), image.end());
  return file;
}

bool WriteFile(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: setup-artwork LOGO.bmp ICON.ico TITLE\n");
    return 2;
  }
  if (!WriteFile(argv[1], BitmapFile(DrawLogo(argv[3])))) {
    std::fprintf(stderr, "setup-artwork: error: cannot write %s\n", argv[1]);
    return 1;
  }
  if (!WriteFile(argv[2], IconFile(DrawIcon()))) {
    std::fprintf(stderr, "setup-artwork: error: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
