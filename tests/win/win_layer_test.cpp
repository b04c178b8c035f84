// The Windows layer's own pieces: the zlib PNG encoder read back by the
// project's decoder, the key symbols of Windows' virtual keys, the event
// queue behind SDL_PollEvent, and command-line quoting read back by the
// system's own splitting.
#include <SDL.h>
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/png_fixture.h"
#include "web/png_decoder.h"
#include "win/command_line.h"
#include "win/png_encode.h"
#include "win/win_window.h"

namespace virl {
namespace {

// Encodes a picture of Rgb565 values (as 8-bit channels, with or without an
// opaque alpha) and decodes it again.
std::vector<Rgb565> roundTrip(int width, int height, bool withAlpha, const std::vector<Rgb565>& pixels) {
  const int channels = withAlpha ? 4 : 3;
  std::vector<uint8_t> bytes;
  // Bytes go in as red, green, blue; the alpha of 255 keeps the colour unchanged, so both layouts
  // can be compared with the same Rgb565 input.
  for (Rgb565 p : pixels) {
    const uint32_t c = fixture::colourFor565(p);
    bytes.push_back(static_cast<uint8_t>(c >> 16));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
    bytes.push_back(static_cast<uint8_t>(c));
    if (withAlpha) bytes.push_back(255);
  }
  // Open for writing and reading, so the encoder's output is read back through the same handle.
  std::FILE* file = std::fopen("encoded.png", "w+b");
  // An EXPECT with an early return, since gtest's ASSERT macros need a function that returns void.
  EXPECT_NE(file, nullptr);
  if (!file) return {};
  EXPECT_TRUE(encodePng(file, width, height, channels, bytes.data()));
  // The position after encoding is the encoded size. It must be taken before the rewind, which C
  // also requires between writing and reading one stream.
  std::vector<uint8_t> encoded(static_cast<size_t>(std::ftell(file)));
  std::rewind(file);
  EXPECT_EQ(std::fread(encoded.data(), 1, encoded.size(), file), encoded.size());
  std::fclose(file);
  std::remove("encoded.png");
  DecodedPicture picture;
  EXPECT_TRUE(decodePng(encoded.data(), encoded.size(), picture));
  EXPECT_EQ(picture.width, width);
  EXPECT_EQ(picture.height, height);
  return picture.pixels;
}

TEST(WindowsPngEncoder, DecodesToThePixelsEncoded) {
  struct Case {
    int width, height;
    bool withAlpha;
  };
  // One pixel; an odd width with alpha; a frame large enough for several IDAT chunks.
  for (const Case& c : {Case{1, 1, false}, Case{7, 3, true}, Case{320, 240, false}, Case{640, 480, false}}) {
    // The unsigned product wraps at 32 bits and the shift keeps its upper 16, so neighbouring
    // pixels differ widely: index 0 gives 0, index 1 gives 40503.
    const auto pixels =
        fixture::makePicture(c.width, c.height, [](int i) { return static_cast<uint32_t>(i * 2654435761u >> 16); });
    EXPECT_EQ(roundTrip(c.width, c.height, c.withAlpha, pixels), pixels) << c.width << "x" << c.height;
  }
}

TEST(WindowsPngEncoder, RefusesWhatPngCannotHold) {
  const uint8_t pixel[4] = {};
  std::FILE* file = std::fopen("refused.png", "wb");
  ASSERT_NE(file, nullptr);
  // Refused for a width of zero, then for a channel count that is neither 3 nor 4; the file itself
  // is open and writable both times.
  EXPECT_FALSE(encodePng(file, 0, 1, 3, pixel));
  EXPECT_FALSE(encodePng(file, 1, 1, 2, pixel));
  std::fclose(file);
  std::remove("refused.png");
}

TEST(WindowsKeys, VirtualKeysAreTheirSdlSymbols) {
  const struct {
    uint32_t virtualKey;
    int32_t symbol;
  } keys[] = {
      {VK_ESCAPE, SDLK_ESCAPE}, {VK_RETURN, SDLK_RETURN},   {VK_SPACE, SDLK_SPACE},     {'K', SDLK_k},
      {'P', SDLK_p},            {'M', SDLK_m},             {'0', SDLK_0},             {'9', SDLK_9},
      {VK_LEFT, SDLK_LEFT},     {VK_RIGHT, SDLK_RIGHT},    {VK_HOME, SDLK_HOME},      {VK_END, SDLK_END},
      {VK_OEM_COMMA, SDLK_COMMA}, {VK_OEM_PERIOD, SDLK_PERIOD}, {VK_OEM_MINUS, SDLK_MINUS},
      {VK_OEM_PLUS, SDLK_EQUALS}, {VK_SUBTRACT, SDLK_KP_MINUS}, {VK_ADD, SDLK_KP_PLUS},
      {VK_SHIFT, 0},            {VK_F1, 0},                {VK_NUMPAD3, 0},
  };
  // Letters map to SDL's lower-case symbols, and 0 is expected for keys without one here, such as
  // Shift, F1 and numpad 3.
  for (const auto& key : keys) EXPECT_EQ(win::keySymbolFor(key.virtualKey), key.symbol) << key.virtualKey;
}

TEST(WindowsEvents, QueueKeepsOrderAndDropsPastItsLength) {
  SDL_Event event{};
  // Empties the queue first, as events already waiting would take up room and shift the counts
  // below.
  while (SDL_PollEvent(&event)) {
  }
  // Each event carries its index as the key symbol; the last three pushes find the queue full and
  // must return -1.
  for (int i = 0; i < win::kQueueLength + 3; ++i) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = i;
    EXPECT_EQ(SDL_PushEvent(&key), i < win::kQueueLength ? 0 : -1) << i;
  }
  EXPECT_EQ(SDL_PollEvent(nullptr), 1);  // asking leaves the event queued
  for (int i = 0; i < win::kQueueLength; ++i) {
    ASSERT_EQ(SDL_PollEvent(&event), 1) << i;
    // Seeing 0 up to kQueueLength - 1 in order shows that the newest events are refused, not the
    // oldest overwritten.
    EXPECT_EQ(event.key.keysym.sym, i);
  }
  EXPECT_EQ(SDL_PollEvent(nullptr), 0);
  EXPECT_EQ(SDL_PollEvent(&event), 0);
}

TEST(WindowsCommandLine, QuotedArgumentsSplitBackUnchanged) {
  // The hard cases are the empty argument, which needs quotes to exist at all, and backslashes
  // before a quote or at the end, where they could escape it. A plain program name comes first
  // because CommandLineToArgvW splits the first argument by different rules.
  const std::vector<std::wstring> args = {
      L"ffmpeg",    L"-i",          L"pipe:0",           L"file:C:\\Videos\\my show.mp4",
      L"",          L"say \"hi\"",  L"ends in \\",       L"a\\\\\"b",
      L"tab\there", L"\\\\server\\share\\x.mkv",         L"trailing space ",
  };
  std::wstring line;
  // The separator depends on the line being non-empty, so the first argument gets no leading
  // space.
  for (const std::wstring& arg : args) line += (line.empty() ? L"" : L" ") + quotedArgument(arg);
  int count = 0;
  wchar_t** split = CommandLineToArgvW(line.c_str(), &count);
  ASSERT_NE(split, nullptr);
  ASSERT_EQ(count, static_cast<int>(args.size()));
  for (int i = 0; i < count; ++i) EXPECT_EQ(std::wstring(split[i]), args[static_cast<size_t>(i)]) << i;
  // The pointer array and its strings are one allocation, released by this single call.
  LocalFree(split);
}

}  // namespace
}  // namespace virl
