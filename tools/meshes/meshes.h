// The mesh files of the production ("cube", "spid", "flow"): built, written as
// ASE text and checked the way the program will read them.
#pragma once
#include <string>
#include <vector>

#include "meshes/mesh_data.h"

namespace gen {

struct MeshFile {
  std::string name;  // file name inside data/, no extension
  std::string text;  // ASE text
};

// Every mesh file with the counts the program's loader is given for it, as
// the scenes' table lists them.
const std::vector<std::pair<std::string, MeshCounts>>& meshFileCounts();

// "" when the ASE text of file `name` meets what the program needs: exact
// counts, strict syntax, indices in range, unit normals, texture coordinates in
// 0..1, faces wound outwards, a size that fits its scene, and the same data
// when read back by the program's own ASE reader with the counts its scene
// gives (scenes/scene_meshes.h).
std::string checkMeshText(const std::string& name, const std::string& text);

// Builds and writes the text of every mesh; false (with a message naming the
// file) when one fails its check.
bool makeMeshFiles(std::vector<MeshFile>& out);

}  // namespace gen
