// Scene test support: pattern data, clock positioning, fixture folders and their pictures.
#include "scene_support.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "driver/tables.h"
#include "support/png_fixture.h"
#include "sync/song_clock.h"

namespace virl::test {

// make_unique zeroes the array, so each cell starts out empty.
PatternBuilder::PatternBuilder() : data(std::make_unique<uint8_t[]>(kPatternDataBytes)) {}

// Cells lie position by position after the head, and within a position channel by channel, so a
// channel's rows are adjacent. The indices are not range-checked; callers must stay inside the
// data.
PatternBuilder& PatternBuilder::cell(int position, int channel, int row, uint8_t value) {
  data[kPatternHeadBytes + position * kPatternBytes + channel * kRowsPerPattern + row] = value;
  return *this;
}

void PatternBuilder::install() {
  // The clock takes ownership of a copy, so the builder can be changed and installed again.
  auto copy = std::make_unique<uint8_t[]>(kPatternDataBytes);
  std::memcpy(copy.get(), data.get(), kPatternDataBytes);
  SongClock::installInstance(std::move(copy));
}

uint32_t songMsAt(int position, int row) {
  const uint32_t rows = static_cast<uint32_t>(position * kRowsPerPattern + row);
  // Start just below rows * 41.6 and step up to the first ms the clock maps to this row.
  uint32_t ms = rows * 416 / 10;
  // The guard keeps the unsigned value from wrapping at row 0. Row 10 gives 416, so the search
  // starts at 414.
  ms = ms > 2 ? ms - 2 : 0;
  // The only way out is a match, so the row must be one the clock can reach.
  for (;; ++ms) {
    // A fresh clock for each try keeps earlier tries from affecting the result.
    SongClock probe(nullptr);
    probe.advance(ms);
    if (probe.position() * kRowsPerPattern + probe.row() == static_cast<int>(rows)) return ms;
  }
}

// The time passed is counted from the start of the song, not from the clock's current place.
void advanceClockTo(int position, int row) { SongClock::instance()->advance(songMsAt(position, row)); }

FixtureFolder::FixtureFolder(const std::string& name) {
  previous = std::filesystem::current_path().string();
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string folder = name;
  // Inside a test, "title" becomes title_<suite>_<test>; outside one, info is null and the name
  // stays bare.
  if (info) folder += std::string("_") + info->test_suite_name() + "_" + info->name();
  for (char& c : folder)
    if (c == '/') c = '_';  // parameterised test names
  std::filesystem::create_directories(folder + "/data");
  std::filesystem::current_path(folder);
}

// Only the working directory is restored; the folder and its files stay on disk.
FixtureFolder::~FixtureFolder() { std::filesystem::current_path(previous); }

bool FixtureFolder::copyGenerated(const std::string& file) {
  const std::filesystem::path source = std::filesystem::path(VIRL_DATA_DIR) / file;
  if (!std::filesystem::exists(source)) return false;
  // Removed first rather than copied over: libstdc++'s overwrite_existing
  // refuses an existing file on Windows.
  const std::filesystem::path target = std::filesystem::path("data") / file;
  // Removing a file that does not exist is no error, so a first copy passes too.
  std::filesystem::remove(target);
  std::filesystem::copy_file(source, target);
  return true;
}

void writePicture(const std::string& name, int width, int height, uint16_t (*pick)(int)) {
  writePicture(name, width, height, fixture::makePicture(width, height, pick));
}

void writePicture(const std::string& name, int width, int height, const std::vector<uint16_t>& pixels) {
  // A failed ASSERT returns from this function only; the calling test runs on.
  ASSERT_TRUE(fixture::writePngRgb565("data/" + name, width, height, pixels)) << name;
}

void printLoadingErrorsToStderr() {
  // Text already buffered must leave before descriptor 1 is redirected, or it would come out on
  // standard error.
  std::fflush(stdout);
  dup2(2, 1);
}

bool generatedExists(const std::string& file) {
  return std::filesystem::exists(std::filesystem::path(VIRL_DATA_DIR) / file);
}

}  // namespace virl::test
