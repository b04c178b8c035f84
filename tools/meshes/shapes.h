// The three meshes of the production, built in model units.
#pragma once
#include "meshes/mesh_data.h"

namespace gen {

// "cube": 8 vertices, 12 faces, 12 texture vertices; one greetings-wall cell.
MeshData buildCube();
// "spid": an environment-mapped spider; 186 vertices, 384 faces, 209 texture vertices.
MeshData buildSpider();
// "flow": a tulip-like flower on its stem; 60 vertices, 116 faces, 70 texture vertices.
MeshData buildFlower();

}  // namespace gen
