// pipepuzzle-tools render: a starter level drawn to a PNG of the asked size, before and after a
// laid line; bad input exits with 2 and writes nothing.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/render/art.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResource = fs::path(PP_STARTER_LEVELS);

// The tool's own output is thrown away, so a test sees the exit code and the picture on disk; -1
// stands for an end other than a normal exit.
int Render(const std::string& args) {
  const std::string cmd = "'" + std::string(PP_TOOLS_BIN) + "' render " + args + " >/dev/null 2>&1";
  const int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RenderTool : public ::testing::Test {
 protected:
  // The process id in the name keeps test programs that run at the same time from writing to the
  // same picture.
  fs::path out = fs::temp_directory_path() / ("pp_render_tool_" + std::to_string(::getpid()) + ".png");
  ~RenderTool() override { fs::remove(out); }
  // Gives the arguments up to --out, with both paths quoted for the shell; further options can be
  // added behind it.
  std::string Level(int pack, int level) const {
    return "'" + kResource.string() + "' " + std::to_string(pack) + " " + std::to_string(level) + " --out '" +
           out.string() + "'";
  }
};

TEST_F(RenderTool, WritesAPictureOfTheAskedSize) {
  struct Case {
    std::string extra;
    int w, h;
  };
  for (const Case& c : {Case{"--size 270x480", 270, 480}, Case{"", 1080, 1920},
                        Case{"--size 360x640 --script 'd0 m1 u w0.5'", 360, 640},
                        Case{"--size 270x480 --daily 2024-02-29", 270, 480}}) {
    // Without this, the picture of the case before could pass for the new one if the tool wrote
    // nothing.
    fs::remove(out);
    ASSERT_EQ(Render(Level(1, 0) + " " + c.extra), 0) << c.extra;
    SDL_Surface* s = IMG_Load(out.c_str());
    ASSERT_NE(s, nullptr) << c.extra;
    EXPECT_EQ(s->w, c.w) << c.extra;
    EXPECT_EQ(s->h, c.h) << c.extra;
    // The loaded surface may have another pixel layout. After the conversion each pixel is four
    // bytes in the order R, G, B, A, which is what the reading below relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p = static_cast<const uint8_t*>(rgba->pixels);
    auto at = [&](int x, int y) {
      // Rows are pitch bytes apart, which can be more than the width times 4. In the 270x480
      // picture the middle pixel (135, 240) lies 240 * pitch + 540 bytes in.
      const auto* q = p + y * rgba->pitch + x * 4;
      return engine::Color32{q[0], q[1], q[2], q[3]};
    };
    EXPECT_EQ(at(0, 0), engine::render::kBackground) << "the corner is background " << c.extra;
    EXPECT_EQ(at(c.w / 2, c.h / 2), engine::render::kTileFloor) << "the board's empty middle tile " << c.extra;
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(s);
  }
}

TEST_F(RenderTool, BadInputExitsWithTwoAndWritesNothing) {
  // 29 February is refused for 2023, which is no leap year, while the test above accepts it for
  // 2024. The last but one case is a valid level without --out.
  for (const std::string& args :
       {Level(1, 999), Level(999, 0), Level(1, 0) + " --script 'd0 x9'", Level(1, 0) + " --script 'hint'",
        Level(1, 0) + " --size 0x10", Level(1, 0) + " --size big", Level(1, 0) + " --daily 2023-02-29",
        "/no/such/file 1 0 --out '" + out.string() + "'", "'" + kResource.string() + "' 1 0",
        Level(1, 0) + " --frobnicate"}) {
    EXPECT_EQ(Render(args), 2) << args;
    EXPECT_FALSE(fs::exists(out)) << args;
  }
}

}  // namespace
