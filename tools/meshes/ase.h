// ASCII scene export (ASE) text of a mesh: the writer and a strict reader that
// checks the whole structure. What the program will see is checked with the
// program's own reader (3d/ase_reader.h), see meshes.cpp.
#pragma once
#include <string>
#include <vector>

#include "meshes/mesh_data.h"

namespace gen {

constexpr double kAseUnitsPerModelUnit = 50.0;

// The mesh as ASE text: scene, one material, one geometry object.
std::string writeAse(const MeshData& mesh);

// Parses text strictly: balanced braces, declared counts equal to the entries
// present, entries numbered 0.. in order, the face syntax
// "N: A: a B: b C: c AB: n BC: n CA: n *MESH_SMOOTHING n *MESH_MTLID m",
// indices in range, one normal per vertex (repeats must agree). "" on success,
// else the reason; out holds the mesh in model units.
std::string readAseStrict(const std::string& text, MeshData& out);

}  // namespace gen
