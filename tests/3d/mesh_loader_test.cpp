// The ASE loader on small fixture files written into the working folder:
// scaling, whole-token keywords, entry order, and bad files ending the process
// with the loading error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "3d/mesh.h"
#include "scenes/scene_meshes.h"
#include "support/mesh_fixtures.h"

namespace virl {
namespace {

// Runs the ASE loader on short generated files and compares the Mesh fields it fills with values
// worked out by hand. Text goes to a file in the working folder, then to a Mesh built from that
// path and the counts the caller expects. Because the constructor ends the process on bad data,
// the failing files are loaded in death-test children through loadAndReport, while loadAse is also
// called directly and reports failure by its result. The last tests leave the fixtures aside: they
// load the scenes' own meshes, check move against a known matrix and look at a mesh that has
// loaded nothing. Each test that builds a Mesh in the test process calls cleanScreen first, since
// a Mesh takes its pixel and depth pointers from the shared Screen.
void writeFixture(const char* path, const std::string& text) {
  std::FILE* file = std::fopen(path, "w");
  // ASSERT_NE returns only from this helper, which must therefore return void; the calling test
  // records the failure but carries on.
  ASSERT_NE(file, nullptr);
  std::fputs(text.c_str(), file);
  std::fclose(file);
}

// Three vertices, two faces, four texture vertices, laid out like an export.
const char* const kSmallMesh = R"(*3DSMAX_ASCIIEXPORT	200
*GEOMOBJECT {
	*NODE_NAME "Spider"
	*MESH {
		*MESH_NUMVERTEX 3
		*MESH_VERTEX_LIST {
			*MESH_VERTEX    0	25.0000	-25.0000	0.0000
			*MESH_VERTEX    2	-0.0100	100.0000	12.5000
			*MESH_VERTEX    1	0.0200	0.0000	-50.0000
		}
		*MESH_NUMFACES 2
		*MESH_FACE_LIST {
			*MESH_FACE    0:    A:    0 B:    2 C:    1 AB:    1 BC:    1 CA:    0	 *MESH_SMOOTHING 1 	*MESH_MTLID 1
			*MESH_FACE    1:    A:    2 B:    1 C:    0 AB:    1 BC:    1 CA:    0	 *MESH_SMOOTHING 2 	*MESH_MTLID 3
		}
		*MESH_NUMTVERTEX 4
		*MESH_TVERTLIST {
			*MESH_TVERT 0	1.0000	0.0000	0.0000
			*MESH_TVERT 1	0.0000	1.0000	0.0000
			*MESH_TVERT 3	0.9000	0.1000	0.0000
			*MESH_TVERT 2	0.5000	0.2500	0.0000
		}
		*MESH_NUMTVFACES 2
		*MESH_TFACELIST {
			*MESH_TFACE 0	3	0	1
			*MESH_TFACE 1	2	2	0
		}
		*MESH_NORMALS {
			*MESH_FACENORMAL 0	0.0000	0.0000	1.0000
				*MESH_VERTEXNORMAL 2	-1.0000	0.5000	0.2500
				*MESH_VERTEXNORMAL 0	0.0000	0.0000	1.0000
				*MESH_VERTEXNORMAL 2	0.0000	-0.7500	1.0000
				*MESH_VERTEXNORMAL 2	1.0000	0.0000	-1.0000
		}
	}
	*BITMAP "C:\maps\a very long path to a picture that is much longer than any keyword\and even longer than the token buffer of the loader itself.png"
}
)";

TEST(MeshLoader, ScalesAndStoresEntriesInFileOrder) {
  testing::cleanScreen();
  writeFixture("mesh_small.ase", kSmallMesh);
  // The mesh keeps pointers to both pictures, so they are declared before it and outlive it.
  Image picture(256, 256);
  Image envPicture(256, 256);
  // The counts 3, 2 and 4 are the caller's and must equal what the file lists: vertices, faces and
  // texture vertices.
  Mesh mesh("mesh_small.ase", &picture, &envPicture, 3, 2, 4);
  EXPECT_TRUE(mesh.loaded);
  EXPECT_EQ(mesh.noNormals, 0);
  // 16384000 is 250.0 in 16.16 fixed point (250 * 65536).
  EXPECT_EQ(mesh.focalLength, 16384000);
  EXPECT_EQ(mesh.texture, &picture);
  EXPECT_EQ(mesh.envMap, &envPicture);
  EXPECT_EQ(mesh.texels, picture.pixels);
  EXPECT_EQ(mesh.pixels, Screen::instance()->pixels);
  EXPECT_EQ(mesh.depthBuffer, Screen::instance()->depth);
  // The projection arrays get one slot per vertex.
  EXPECT_EQ(mesh.projX.size(), 3u);
  EXPECT_EQ(mesh.projZ.size(), 3u);

  // Fifty file units make 1.0 in 16.16: 25 / 50 * 65536 = 32768. The rows follow the order of the
  // lines, so the second row is the entry numbered 2 and the third is the entry numbered 1.
  const struct {
    Fixed x, y, z;
  } positions[] = {
      {32768, -32768, 0},
      {-13, 131072, 16384},  // -0.01 / 50 * 65536 = -13.1, truncated toward zero
      {26, 0, -65536},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mesh.vertices[i].x, positions[i].x) << i;
    EXPECT_EQ(mesh.vertices[i].y, positions[i].y) << i;
    EXPECT_EQ(mesh.vertices[i].z, positions[i].z) << i;
  }

  // Texture coordinates scale by 255 * 65536 = 16711680 and v is flipped, so the file's (1, 0)
  // gives the maximum in both fields and (0, 1) gives 0 in both. The last row is the entry
  // numbered 2: 0.5 gives 8355840 and 1 - 0.25 = 0.75 gives 12533760. The entry numbered 3 was
  // listed before it and takes the slot before it.
  const struct {
    Fixed u, v;
  } texCoords[] = {
      {16711680, 16711680},
      {0, 0},
      // Single-precision scanning: 0.9f and 1 - 0.1f lie just under 0.9.
      {15040511, 15040511},
      {8355840, 12533760},
  };
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mesh.texCoords[i].u, texCoords[i].u) << i;
    EXPECT_EQ(mesh.texCoords[i].v, texCoords[i].v) << i;
  }

  // Corner indices and material ids are stored as written, neither renumbered to follow the entry
  // numbers nor shifted to start at 0.
  EXPECT_EQ(mesh.faces[0].a, 0);
  EXPECT_EQ(mesh.faces[0].b, 2);
  EXPECT_EQ(mesh.faces[0].c, 1);
  EXPECT_EQ(mesh.faces[0].material, 1);
  EXPECT_EQ(mesh.faces[1].a, 2);
  EXPECT_EQ(mesh.faces[1].material, 3);
  EXPECT_EQ(mesh.texFaces[0].ta, 3);
  EXPECT_EQ(mesh.texFaces[0].tb, 0);
  EXPECT_EQ(mesh.texFaces[0].tc, 1);
  EXPECT_EQ(mesh.texFaces[1].ta, 2);

  // Vertex 2 was listed three times and keeps the last normal.
  EXPECT_EQ(mesh.vertices[2].nx, 65536);
  // A normal's index picks the array slot, not the entry number: index 2 reaches the third vertex
  // listed, although its line is numbered 1. Normals scale by 65536 alone, without the division by
  // 50, so 1, 0, -1 become 65536, 0, -65536.
  EXPECT_EQ(mesh.vertices[2].ny, 0);
  EXPECT_EQ(mesh.vertices[2].nz, -65536);
  EXPECT_EQ(mesh.vertices[0].nz, 65536);
  // No normal line names vertex 1, so its normal stays at zero.
  EXPECT_EQ(mesh.vertices[1].nx, 0);
}

TEST(MeshLoader, KeywordsMatchWholeTokensOnly) {
  testing::cleanScreen();
  // A 63-character token ending in a keyword fills the token buffer exactly; a
  // longer one has a keyword exactly where the buffer overflows. Neither starts an entry, and
  // *MESH_VERTEXNORMAL never starts a vertex.
  const std::string filler(63 - 12, 'x');
  // *MESH_VERTEX has 12 characters, so 51 of filler bring the first long token to 63. The mesh
  // expects a single vertex and a single face, so a lookalike taken for an entry would be one too
  // many and end the process; getting past the constructor is already part of the check.
  const std::string text = "*MESH_FACEX 0: A: 0 B: 0 C: 0\n"
                           "*MESH_VERTEXES 9 1 2 3\n" +
                           filler + "*MESH_VERTEX 7 50 50 50\n" + std::string(63, 'y') + "*MESH_VERTEX 8 50 50 50\n" +
                           "*MESH_VERTEX 0 50 100 150\n"
                           "*MESH_VERTEXNORMAL 0 0 1 0\n"
                           "*MESH_FACE 0: A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 5\n"
                           "*MESH_TVERT 0 0.5 0.5 0\n"
                           "*MESH_TFACE 0 0 0 0\n";
  writeFixture("mesh_tokens.ase", text);
  Mesh mesh("mesh_tokens.ase", nullptr, nullptr, 1, 1, 1);
  // The only real vertex is 50, 100, 150, which comes out as 1.0, 2.0 and 3.0.
  EXPECT_EQ(mesh.vertices[0].x, 65536);
  EXPECT_EQ(mesh.vertices[0].y, 131072);
  EXPECT_EQ(mesh.vertices[0].z, 196608);
  EXPECT_EQ(mesh.vertices[0].ny, 65536);
  EXPECT_EQ(mesh.faces[0].material, 5);
  // Without a picture there are no texels to point at, and the load still succeeds.
  EXPECT_EQ(mesh.texels, nullptr);
}

TEST(MeshLoader, UnscannableSmoothingGroupGivesMaterialZero) {
  testing::cleanScreen();
  const char* text =
      "*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n"
      "*MESH_FACE 0: A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING  *MESH_MTLID 1\n"
      "*MESH_FACE 1: A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1,2 *MESH_MTLID 1\n"
      "*MESH_FACE 2: A: 1 B: 2 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 3 *MESH_MTLID 1\n"
      "*MESH_TVERT 0 0 0 0\n"
      "*MESH_TFACE 0 0 0 0\n*MESH_TFACE 1 0 0 0\n*MESH_TFACE 2 0 0 0\n";
  writeFixture("mesh_smoothing.ase", text);
  Mesh mesh("mesh_smoothing.ase", nullptr, nullptr, 3, 3, 1);
  // The file gives material 1 for this face, but the empty smoothing group ends the entry before
  // the id is read. The load goes on, and the next face still lands in the next slot.
  EXPECT_EQ(mesh.faces[0].material, 0);
  EXPECT_EQ(mesh.faces[1].material, 0);
  EXPECT_EQ(mesh.faces[1].a, 2);
  EXPECT_EQ(mesh.faces[2].a, 1);
  // A single readable group lets the scan reach the material id.
  EXPECT_EQ(mesh.faces[2].material, 1);
}

// Loads in a death-test child with standard output sent to standard error, so
// the loading error line can be matched.
void loadAndReport(const char* path, int32_t vertexCount, int32_t faceCount, int32_t texCoordCount) {
  // Text already buffered for standard output must leave before the descriptor changes, or it
  // would come out on standard error and spoil the match on the whole output.
  std::fflush(stdout);
  // Death tests match only what the child writes to standard error, while the loader's message
  // goes to standard output.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  Mesh mesh(path, nullptr, nullptr, vertexCount, faceCount, texCoordCount);
  // _Exit need not flush stdio buffers, so anything the loader printed is pushed out first.
  std::fflush(stdout);
  // Reached only when the constructor returned, so status 0 means the file loaded; a refused file
  // has already ended the child with status 1. _Exit also skips exit handlers and static
  // destructors, which belong to the parent's test run.
  std::_Exit(0);
}

// Holds exactly what the counts 2, 1, 2 ask for: two vertices, one face, two texture vertices and
// one texture face. The bad files add a line before or after it, or replace part of it.
const char* const kGoodBody =
    "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n"
    "*MESH_FACE 0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
    "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n"
    "*MESH_TFACE 0 0 1 1\n"
    "*MESH_VERTEXNORMAL 1 0 0 1\n";

// The name serves both as the path to write and load and as the text expected in the error line.
struct BadFile {
  const char* name;
  std::string text;
};

TEST(MeshLoaderDeathTest, BadFilesEndWithTheLoadingError) {
  const std::string good = kGoodBody;
  // Extra entries go after a complete body, so it is the surplus line that breaks the count. The
  // files with too few entries keep their indices inside what they do list, leaving the short list
  // as the reason to fail. The file cut short moves the vertices to the end so that its last one
  // runs into the end of the file after a single coordinate.
  const BadFile cases[] = {
      {"mesh_bad_extra_vertex.ase", good + "*MESH_VERTEX 2 7 8 9\n"},
      {"mesh_bad_extra_face.ase", good + "*MESH_FACE 1: A: 0 B: 1 C: 1 AB: 1\n"},
      {"mesh_bad_extra_tvert.ase", good + "*MESH_TVERT 2 0 0 0\n"},
      {"mesh_bad_extra_tface.ase", good + "*MESH_TFACE 1 0 0 0\n"},
      {"mesh_bad_few_vertices.ase", "*MESH_VERTEX 0 1 2 3\n"
                                    "*MESH_FACE 0: A: 0 B: 0 C: 0 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                                    "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n*MESH_TFACE 0 0 1 1\n"},
      {"mesh_bad_few_faces.ase", "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n"
                                 "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n*MESH_TFACE 0 0 1 1\n"},
      {"mesh_bad_few_tverts.ase", "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n"
                                  "*MESH_FACE 0: A: 0 B: 1 C: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                                  "*MESH_TVERT 0 0 0 0\n*MESH_TFACE 0 0 0 0\n"},
      {"mesh_bad_few_tfaces.ase", "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n"
                                  "*MESH_FACE 0: A: 0 B: 1 C: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n"
                                  "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n"},
      {"mesh_bad_face_index.ase", "*MESH_FACE 0: A: 0 B: 2 C: 1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n" + good},
      {"mesh_bad_face_negative.ase", "*MESH_FACE 0: A: 0 B: 1 C: -1 *MESH_SMOOTHING 1 *MESH_MTLID 0\n" + good},
      {"mesh_bad_tface_index.ase", "*MESH_TFACE 0 0 2 1\n" + good},
      {"mesh_bad_normal_index.ase", good + "*MESH_VERTEXNORMAL 2 0 0 1\n"},
      {"mesh_bad_normal_negative.ase", good + "*MESH_VERTEXNORMAL -1 0 0 1\n"},
      {"mesh_bad_normal_unreadable.ase", good + "*MESH_VERTEXNORMAL x 0 0 1\n"},
      {"mesh_bad_vertex_unreadable.ase", "*MESH_VERTEX 0 1 two 3\n" + good},
      {"mesh_bad_vertex_cut_short.ase", good.substr(good.find("*MESH_FACE")) + "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4"},
      {"mesh_bad_face_unreadable.ase", "*MESH_FACE 0: A: 0 B: one C: 1\n" + good},
      {"mesh_bad_tvert_unreadable.ase", "*MESH_TVERT 0 0 ?\n" + good},
      {"mesh_bad_tface_unreadable.ase", "*MESH_TFACE 0 0 1\n" + good},
      {"mesh_bad_vertex_too_large.ase", "*MESH_VERTEX 0 1e30 0 0\n" + good},
      {"mesh_bad_tvert_not_a_number.ase", "*MESH_TVERT 0 nan 0 0\n" + good},
  };
  for (const BadFile& c : cases) {
    writeFixture(c.name, c.text);
    // The load runs in a child, so the loader's exit does not take the other tests with it. The
    // pattern is anchored at both ends: the error line must be the whole output.
    EXPECT_EXIT(loadAndReport(c.name, 2, 1, 2), ::testing::ExitedWithCode(1),
                std::string("^error loading ") + c.name + "\n$")
        << c.name;
  }
  // The good body itself loads.
  writeFixture("mesh_good.ase", good);
  // Without this check a loader that refused every file would pass the loop above. The empty
  // pattern also requires a good load to print nothing.
  EXPECT_EXIT(loadAndReport("mesh_good.ase", 2, 1, 2), ::testing::ExitedWithCode(0), "^$");
}

// Every integer field of the format is read whole, without wrapping, and must
// lie in its field's range: counts equal to the caller's, indices inside their
// arrays, edge flags 0 or 1, smoothing groups 0..32, material ids 0 and up.
TEST(MeshLoaderDeathTest, IntegersOutsideTheirFieldsEndWithTheLoadingError) {
  // Valid pieces for the counts 2, 1, 2, so that a case can put one bad field among good ones.
  const std::string vertices = "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 1 4 5 6\n";
  const std::string texture = "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n*MESH_TFACE 0 0 1 1\n";
  auto face = [](const std::string& fields) { return "*MESH_FACE " + fields + "\n"; };
  // Smoothing group 32 and material 2147483647 are the largest values allowed; a range check that
  // was one too strict is caught by the test of edge values, which loads both.
  const std::string goodFace = "0: A: 0 B: 1 C: 1 AB: 1 BC: 0 CA: 1 *MESH_SMOOTHING 32 *MESH_MTLID 2147483647";
  // Several numbers are chosen so that 32-bit wrapping would turn them into valid ones: 4294967296
  // is 2^32 and would become 0, 4294967297 would become 1, and 4294967298 would become 2, the very
  // vertex count the caller expects. Others lie just past a limit, such as group 33, edge flag 2,
  // or entry 2 among two vertices.
  const BadFile cases[] = {
      // glibc's %d wraps these to vertex 0 and material -1.
      {"mesh_int_a_wraps.ase", vertices + face("0: A: 4294967296 B: 1 C: 1") + texture},
      {"mesh_int_mtlid_wraps.ase",
       vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID 18446744073709551617") +
           texture},
      {"mesh_int_mtlid_negative.ase",
       vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1 *MESH_MTLID -1") + texture},
      {"mesh_int_c_past_int32.ase", vertices + face("0: A: 0 B: 1 C: 2147483648") + texture},
      {"mesh_int_edge_flag.ase", vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 2 CA: 1") + texture},
      {"mesh_int_smoothing.ase",
       vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 99999999999999999999") + texture},
      {"mesh_int_smoothing_33.ase", vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 33") + texture},
      {"mesh_int_smoothing_list.ase",
       vertices + face("0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1,4294967297 *MESH_MTLID 0") + texture},
      {"mesh_int_face_entry.ase", vertices + face("4294967296: A: 0 B: 1 C: 1") + texture},
      {"mesh_int_face_entry_colon.ase", vertices + face("0 A: 0 B: 1 C: 1") + texture},
      {"mesh_int_vertex_entry.ase",
       "*MESH_VERTEX 4294967296 1 2 3\n*MESH_VERTEX 1 4 5 6\n" + face(goodFace) + texture},
      {"mesh_int_vertex_entry_past.ase", "*MESH_VERTEX 0 1 2 3\n*MESH_VERTEX 2 4 5 6\n" + face(goodFace) + texture},
      {"mesh_int_tvert_entry.ase",
       vertices + face(goodFace) + "*MESH_TVERT 0 0 0 0\n*MESH_TVERT -1 1 1 0\n*MESH_TFACE 0 0 1 1\n"},
      {"mesh_int_tface_entry.ase",
       vertices + face(goodFace) + "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n*MESH_TFACE 1 0 1 1\n"},
      {"mesh_int_tface_corner.ase",
       vertices + face(goodFace) + "*MESH_TVERT 0 0 0 0\n*MESH_TVERT 1 1 1 0\n*MESH_TFACE 0 0 4294967296 1\n"},
      {"mesh_int_normal_index.ase", vertices + face(goodFace) + texture + "*MESH_VERTEXNORMAL 4294967297 0 0 1\n"},
      {"mesh_int_numvertex_wraps.ase", "*MESH_NUMVERTEX 4294967298\n" + vertices + face(goodFace) + texture},
      {"mesh_int_numvertex_other.ase", "*MESH_NUMVERTEX 3\n" + vertices + face(goodFace) + texture},
      {"mesh_int_numfaces.ase", "*MESH_NUMFACES 2\n" + vertices + face(goodFace) + texture},
      {"mesh_int_numtvertex.ase", "*MESH_NUMTVERTEX 1\n" + vertices + face(goodFace) + texture},
      {"mesh_int_numtvfaces.ase", "*MESH_NUMTVFACES -1\n" + vertices + face(goodFace) + texture},
      {"mesh_int_count_not_a_number.ase", "*MESH_NUMVERTEX two\n" + vertices + face(goodFace) + texture},
  };
  for (const BadFile& c : cases) {
    writeFixture(c.name, c.text);
    EXPECT_EXIT(loadAndReport(c.name, 2, 1, 2), ::testing::ExitedWithCode(1),
                std::string("^error loading ") + c.name + "\n$")
        << c.name;
  }
}

TEST(MeshLoader, IntegersAtTheEdgesOfTheirFieldsLoad) {
  testing::cleanScreen();
  // The entries are numbered backwards, which is allowed as long as each number is inside its
  // list. A plus sign and leading zeros are accepted too: +0 reads as 0 and 0001 as 1.
  const std::string text =
      "*MESH_NUMVERTEX 2\n*MESH_NUMFACES 2\n*MESH_NUMTVERTEX 2\n*MESH_NUMTVFACES 2\n"
      "*MESH_VERTEX 1 1 2 3\n*MESH_VERTEX 0 4 5 6\n"
      "*MESH_FACE 1: A: 1 B: +0 C: 0001 AB: 0 BC: 1 CA: 0 *MESH_SMOOTHING 32 *MESH_MTLID 2147483647\n"
      // A list of groups ends the entry before the material, as an empty group does.
      "*MESH_FACE 0: A: 0 B: 1 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 1,32 *MESH_MTLID 1\n"
      "*MESH_TVERT 1 0 0 0\n*MESH_TVERT 0 1 1 0\n*MESH_TFACE 1 1 0 1\n*MESH_TFACE 0 0 0 0\n"
      "*MESH_VERTEXNORMAL 1 0 0 1\n";
  writeFixture("mesh_int_edges.ase", text);
  Mesh mesh("mesh_int_edges.ase", nullptr, nullptr, 2, 2, 2);
  // Slot 0 holds the face numbered 1, because it comes first in the file.
  EXPECT_EQ(mesh.faces[0].a, 1);
  EXPECT_EQ(mesh.faces[0].b, 0);
  EXPECT_EQ(mesh.faces[0].c, 1);
  EXPECT_EQ(mesh.faces[0].material, 2147483647);
  EXPECT_EQ(mesh.faces[1].material, 0);
  EXPECT_EQ(mesh.texFaces[0].ta, 1);
  EXPECT_EQ(mesh.vertices[1].nz, 65536);
}

// A stream holding text, read from its start: a file in the working folder
// (every platform has those; not every C library has fmemopen).
std::FILE* streamHolding(const std::string& text) {
  // Opening with w+ empties the file, so each call starts afresh; since the name is shared, close
  // the earlier stream before asking for another. Binary mode keeps the line ends as given.
  std::FILE* file = std::fopen("mesh_loader_stream.ase", "w+b");
  if (!file) return nullptr;
  std::fwrite(text.data(), 1, text.size(), file);
  // The C library requires a repositioning call between writing and reading the same stream, and
  // this one also goes back to the first byte.
  std::rewind(file);
  return file;
}

TEST(MeshLoader, LoadAseReportsBadDataWithoutEndingTheProcess) {
  testing::cleanScreen();
  // The last corner is 2^32, which would wrap to the valid vertex 0.
  std::string text = "*MESH_VERTEX 0 1 2 3\n*MESH_FACE 0: A: 0 B: 0 C: 4294967296\n";
  std::FILE* file = streamHolding(text);
  ASSERT_NE(file, nullptr);
  Mesh mesh;
  EXPECT_FALSE(mesh.loadAse(file, nullptr, nullptr, 1, 1, 0));
  // loadAse leaves the stream open whether it succeeds or fails; the caller closes it.
  std::fclose(file);
  EXPECT_FALSE(mesh.loaded);
  // The face stops after its corners, with no edge flags, smoothing group or material, and the
  // keyword that follows must still be recognised. The texture face comes before the texture
  // vertex it uses, so its indices cannot depend on what has been read so far. The texture vertex
  // has only two coordinates, which is enough.
  text = "*MESH_VERTEX 0 1 2 3\n*MESH_FACE 0: A: 0 B: 0 C: 0\n*MESH_TFACE 0 0 0 0\n*MESH_TVERT 0 0 0\n";
  file = streamHolding(text);
  ASSERT_NE(file, nullptr);
  // The same mesh is used again after the failed attempt, and the vertex read then must not count
  // towards the one expected now.
  EXPECT_TRUE(mesh.loadAse(file, nullptr, nullptr, 1, 1, 1));
  std::fclose(file);
  EXPECT_TRUE(mesh.loaded);
  EXPECT_EQ(mesh.focalLength, 16384000);
}

TEST(MeshLoaderDeathTest, MissingFileEndsWithTheLoadingError) {
  // Clears a file left by an earlier run; it does not matter if there was none.
  std::remove("mesh_missing.ase");
  EXPECT_EXIT(loadAndReport("mesh_missing.ase", 1, 1, 1), ::testing::ExitedWithCode(1),
              "^error loading mesh_missing\\.ase\n$");
}

TEST(MeshLoader, GeneratedMeshesMatchTheirCallersCounts) {
  testing::cleanScreen();
  Image picture(256, 256);
  for (const MeshNeed& m : kSceneMeshes) {
    // The scenes' paths are "data/<name>" from the working folder; the build's data folder holds <name>.
    const std::string path = std::string(VIRL_DATA_DIR) + "/" + (m.path + 5);
    // A count that disagrees with the file ends the whole test process here instead of failing one
    // expectation.
    Mesh mesh(path.c_str(), &picture, &picture, m.vertices, m.faces, m.texCoords);
    EXPECT_TRUE(mesh.loaded) << m.path;
    EXPECT_EQ(mesh.focalLength, 16384000) << m.path;
    EXPECT_EQ(mesh.noNormals, 0) << m.path;
    EXPECT_EQ(mesh.vertexCount, m.vertices) << m.path;
    int normalled = 0;
    // Adds 1 for each vertex with some nonzero component, so a vertex that no normal line named
    // shows up as a shortfall.
    for (const Vertex& v : mesh.vertices) normalled += v.nx != 0 || v.ny != 0 || v.nz != 0;
    EXPECT_EQ(normalled, m.vertices) << m.path << ": every vertex has a normal";
  }
}

TEST(MeshLoader, MoveFollowsTheRowsOfTheMatrix) {
  testing::cleanScreen();
  Mesh mesh;
  mesh.move(0, 35000, 0);  // identity: a plain addition
  EXPECT_EQ(mesh.posX, 0);
  EXPECT_EQ(mesh.posY, 35000);
  EXPECT_EQ(mesh.posZ, 0);
  // The matrix becomes 1.0 to 9.0 row by row. It is not symmetric, so using columns instead of
  // rows would show: the x sum would be 1*1 + 4*2 + 7*3 = 30 instead of 14.
  for (int i = 0; i < 9; ++i) mesh.matrix.m[i] = (i + 1) << 16;
  mesh.move(1 << 16, 2 << 16, 3 << 16);
  EXPECT_EQ(mesh.posX, 14 << 16);  // 1*1 + 2*2 + 3*3
  // The second row gives 4*1 + 5*2 + 6*3 = 32, added to the 35000 left by the first move: moves
  // accumulate.
  EXPECT_EQ(mesh.posY, 35000 + (32 << 16));
  // The third row gives 7*1 + 8*2 + 9*3 = 50.
  EXPECT_EQ(mesh.posZ, 50 << 16);
}

TEST(MeshLoader, EmptyMeshIsBoundToTheScreen) {
  Screen* screen = testing::cleanScreen();
  Mesh mesh;
  EXPECT_FALSE(mesh.loaded);
  EXPECT_EQ(mesh.screen, screen);
  EXPECT_EQ(mesh.pixels, screen->pixels);
  EXPECT_EQ(mesh.depthBuffer, screen->depth);
  EXPECT_EQ(mesh.texels, nullptr);
  EXPECT_EQ(mesh.clipLeft, 0);
  EXPECT_EQ(mesh.clipRight, 320);
  EXPECT_EQ(mesh.clipTop, 0);
  // The right limit is in whole pixels but the bottom one is in 16.16: 240 * 65536 = 15728640.
  // Code that compares against them must use the matching unit.
  EXPECT_EQ(mesh.clipBottom, 15728640);
  // The matrix starts as the identity, so a move before any rotation is a plain addition.
  EXPECT_EQ(mesh.matrix.m[0], 65536);
  EXPECT_EQ(mesh.matrix.m[1], 0);
  // The focal length stays 0 until a load sets it.
  EXPECT_EQ(mesh.focalLength, 0);
}

}  // namespace
}  // namespace virl
