// What the seek tests share: running in the folder that holds the generated
// data/, and the mutation check's switch. With VIRL_SEEK_LEAVE_OUT=<label>
// in the environment, every save and restore of a timeline point leaves out
// the items visited with that label, as a class that forgot a field would
// (scripts/seek_mutation_check.sh runs the seek tests once per label).
#pragma once
#include <cstdlib>
#include <filesystem>

#include "seek/timeline_state.h"

namespace virl {

class InDataParent {
 public:
  InDataParent() : previous(std::filesystem::current_path()) {
    std::filesystem::current_path(std::filesystem::path(VIRL_DATA_DIR).parent_path());
  }
  ~InDataParent() { std::filesystem::current_path(previous); }

 private:
  std::filesystem::path previous;
};

// Applies VIRL_SEEK_LEAVE_OUT for the lifetime of the object; true in leftOut
// when a label is left out.
class LeaveOutFromEnvironment {
 public:
  LeaveOutFromEnvironment() {
    const char* label = std::getenv("VIRL_SEEK_LEAVE_OUT");
    active = label && *label;
    TimelineState::leaveOut(active ? label : nullptr);
  }
  ~LeaveOutFromEnvironment() { TimelineState::leaveOut(nullptr); }
  bool active = false;
};

}  // namespace virl
