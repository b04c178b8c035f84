// Support for scene tests: pattern data built cell by cell and installed as
// the song clock, moving the clock to a chosen position and row, and a
// scratch folder holding a data/ directory of fixture pictures (written with
// writePicture) that the scenes load through their usual relative paths.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace virl::test {

// 42260 bytes of empty pattern data with single cells set by the test.
class PatternBuilder {
 public:
  PatternBuilder();
  // Cell value: 0 empty, note + 1 for a note, 255 a note-off.
  PatternBuilder& cell(int position, int channel, int row, uint8_t value);
  PatternBuilder& note(int position, int channel, int row, int noteValue) {
    return cell(position, channel, row, static_cast<uint8_t>(noteValue + 1));
  }
  // Installs the data as the song clock (position 0, row 0, empty window).
  void install();

 private:
  std::unique_ptr<uint8_t[]> data;
};

// Smallest song time in ms that lies in the given position and row.
uint32_t songMsAt(int position, int row);
// Advances the installed clock to that position and row.
void advanceClockTo(int position, int row);

// Makes <working dir>/<name>_<suite>_<test>/data (one folder per test, so
// tests run in parallel never share one), enters it and returns to the
// previous working directory when destroyed.
class FixtureFolder {
 public:
  explicit FixtureFolder(const std::string& name);
  ~FixtureFolder();
  FixtureFolder(const FixtureFolder&) = delete;
  FixtureFolder& operator=(const FixtureFolder&) = delete;
  // Copies a generated data file (VIRL_DATA_DIR/<file>) into data/; false if it does not exist.
  static bool copyGenerated(const std::string& file);

 private:
  std::string previous;
};

// Writes an Rgb565 picture of width x height under data/ with pixel i = pick(i)
// (or the given pixels); a failed write fails the test.
void writePicture(const std::string& name, int width, int height, uint16_t (*pick)(int));
void writePicture(const std::string& name, int width, int height, const std::vector<uint16_t>& pixels);

// Points standard output at standard error: the loading error is printed to
// standard output, death tests read standard error.
void printLoadingErrorsToStderr();

// True when the generated file VIRL_DATA_DIR/<file> exists.
bool generatedExists(const std::string& file);

}  // namespace virl::test
