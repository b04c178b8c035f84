// Per-frame cost of the 3D pipeline on one core: the spider (transform and
// textured drawing filling about half the screen), the greetings wall (16 cube
// transforms and 330 flat draws) and 200 live particles. Meshes and pictures
// come from the generated data/ when present, otherwise from stand-ins of the
// same size built here.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "3d/mesh.h"
#include "base/random.h"
#include "driver/tables.h"
#include "gfx/image.h"
#include "gfx/screen.h"
#include "scenes/particle_mesh.h"
#include "scenes/scene_pictures.h"
#include "scenes/scene_meshes.h"

namespace virl {
namespace {

bool exists(const char* path) { return access(path, R_OK) == 0; }

// Puts the shared Screen singleton back to a known state, so that a camera moved or pixels drawn
// by one benchmark do not carry over into the next.
void prepareScreen() {
  // The benchmark library may call a benchmark function several times while it settles on an
  // iteration count; the flag keeps the tables from being rebuilt on each call.
  static bool ready = false;
  if (!ready) {
    buildTables(nullptr);
    ready = true;
  }
  Screen* screen = Screen::instance();
  std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
  screen->clearDepth(kFarDepth);
  *screen->camera = Camera{};  // angles 0 are exactly the identity rotation
}

// The picture the scene reads (when the data is built), else a stand-in of its size.
std::unique_ptr<Image> loadPicture(const PictureNeed& need) {
  if (exists(need.path)) return std::make_unique<Image>(need.path);
  auto picture = std::make_unique<Image>(need.minWidth, need.minHeight);
  // The product wraps modulo 2^32 and its upper 16 bits become the colour, so neighbouring pixels
  // differ widely: i = 1 gives 40503, i = 2 gives 15470.
  for (int32_t i = 0; i < picture->pixelCount; ++i) picture->pixels[i] = static_cast<Rgb565>(i * 2654435761u >> 16);
  return picture;
}

// A sphere of 24 segments and 8 rings (194 vertices, 384 faces), environment-mapped.
std::unique_ptr<Mesh> sphereStandIn(const Image* picture) {
  auto mesh = std::make_unique<Mesh>();
  constexpr int kSegments = 24, kRings = 8;
  // Takes a point on the unit sphere: the position is stored at radius 0.5 (32768 in 16.16 fixed
  // point), while the same direction at full length (65536) serves as the normal.
  const auto add = [&](double x, double y, double z) {
    Vertex v;
    v.x = static_cast<Fixed>(x * 0.5 * 65536);
    v.y = static_cast<Fixed>(y * 0.5 * 65536);
    v.z = static_cast<Fixed>(z * 0.5 * 65536);
    v.nx = static_cast<Fixed>(x * 65536);
    v.ny = static_cast<Fixed>(y * 65536);
    v.nz = static_cast<Fixed>(z * 65536);
    mesh->vertices.push_back(v);
  };
  add(0, -1, 0);
  // The rings lie at latitudes -70 to +70 degrees in steps of 20; the poles are left out because
  // each is a single vertex, added before and after the rings.
  for (int r = 1; r <= kRings; ++r)
    for (int s = 0; s < kSegments; ++s) {
      const double lat = M_PI * r / (kRings + 1) - M_PI / 2, lon = 2 * M_PI * s / kSegments;
      add(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
    }
  add(0, 1, 0);
  const int top = static_cast<int>(mesh->vertices.size()) - 1;
  // Vertex index of segment s on ring r, counted from 1 because vertex 0 is the lower pole. The
  // modulo closes the ring: ring(1, 24) is vertex 1 again, and ring(8, 23) is 192, just below top
  // at 193.
  const auto ring = [&](int r, int s) { return 1 + (r - 1) * kSegments + (s % kSegments); };
  for (int s = 0; s < kSegments; ++s) {
    mesh->faces.push_back(Face{0, ring(1, s), ring(1, s + 1), 1});
    for (int r = 1; r < kRings; ++r) {
      mesh->faces.push_back(Face{ring(r, s), ring(r + 1, s), ring(r + 1, s + 1), 1});
      mesh->faces.push_back(Face{ring(r, s), ring(r + 1, s + 1), ring(r, s + 1), 1});
    }
    // The ring vertices come in the opposite order to the lower cap, which keeps the winding
    // outward on both caps and the sides. Each segment adds 1 + 14 + 1 faces, 384 in all.
    mesh->faces.push_back(Face{top, ring(kRings, s + 1), ring(kRings, s), 1});
  }
  mesh->vertexCount = static_cast<int32_t>(mesh->vertices.size());
  mesh->faceCount = static_cast<int32_t>(mesh->faces.size());
  mesh->texFaces.assign(mesh->faces.size(), TexFace{});
  mesh->texCoords.assign(1, TexCoord{});
  mesh->texCoordCount = 1;
  mesh->projX.assign(mesh->vertices.size(), 0);
  mesh->projY.assign(mesh->vertices.size(), 0);
  mesh->projZ.assign(mesh->vertices.size(), 0);
  // The mesh keeps plain pointers to the picture, so the caller must keep the picture alive as
  // long as the mesh.
  mesh->texture = mesh->envMap = picture;
  mesh->setTexels(picture);
  mesh->focalLength = 250 << 16;
  mesh->loaded = true;
  return mesh;
}

// Counts pixels whose depth is no longer the cleared value, so the depth buffer must have been
// cleared with kFarDepth before the drawing. A pixel drawn several times counts once.
int countDrawn(const Screen* screen) {
  int n = 0;
  for (int i = 0; i < kScreenPixels; ++i) n += screen->depth[i] != kFarDepth;
  return n;
}

void BM_SpiderTransformAndDrawTextured(benchmark::State& state) {
  prepareScreen();
  Screen* screen = Screen::instance();
  // Declared before the mesh that points to it, and so destroyed after it.
  auto envPicture = loadPicture(kEnvPicture);
  std::unique_ptr<Mesh> spider = exists(kSpiderMesh.path)
                                     ? std::make_unique<Mesh>(kSpiderMesh.path, envPicture.get(), envPicture.get(),
                                                              kSpiderMesh.vertices, kSpiderMesh.faces,
                                                              kSpiderMesh.texCoords)
                                     : sphereStandIn(envPicture.get());
  // Move the mesh nearer until it covers about half the screen.
  spider->angleX = 9000;
  spider->angleY = 20000;
  // Starts 8 units away and steps 1/16 unit nearer, at most 124 tries; if half the screen is never
  // reached, posZ ends at 0.25. The depth is cleared for each try because countDrawn() reads it.
  for (spider->posZ = 8 << 16; spider->posZ > (1 << 14); spider->posZ -= 1 << 12) {
    screen->clearDepth(kFarDepth);
    spider->transform();
    spider->drawTextured();
    if (countDrawn(screen) >= kScreenPixels / 2) break;
  }
  int64_t frames = 0, covered = 0;
  for (auto _ : state) {
    state.PauseTiming();  // the scene clears the depth buffer; not part of the pipeline
    screen->clearDepth(kFarDepth);
    state.ResumeTiming();
    spider->angleY += 300;
    spider->angleX += 170;
    spider->transform();
    spider->drawTextured();
    benchmark::ClobberMemory();
    // Coverage is sampled on every 64th frame only, because the scan of the whole depth buffer
    // falls inside the timed part.
    if ((++frames & 63) == 0) covered += countDrawn(screen);
  }
  state.counters["faces"] = spider->faceCount;
  // The integer division gives the number of samples: 130 frames hold 2. Runs shorter than 64
  // frames have none and report 0 instead of dividing by zero.
  state.counters["coveredPixels"] = frames >= 64 ? static_cast<double>(covered) / (frames / 64) : 0;
}
BENCHMARK(BM_SpiderTransformAndDrawTextured)->Unit(benchmark::kMillisecond);

void BM_GreetsWall16TransformsAnd330DrawFlat(benchmark::State& state) {
  prepareScreen();
  Screen* screen = Screen::instance();
  screen->camera->z = 2 << 16;  // the cubes sit 2.0 units in front of the camera
  screen->camera->update();
  Image blank(1, 1);
  std::unique_ptr<Mesh> cubes[16];
  for (int i = 0; i < 16; ++i) {
    if (exists(kCubeMesh.path)) {
      cubes[i] = std::make_unique<Mesh>(kCubeMesh.path, &blank, &blank, kCubeMesh.vertices, kCubeMesh.faces,
                                        kCubeMesh.texCoords);
    } else {
      cubes[i] = std::make_unique<Mesh>();
      Mesh& m = *cubes[i];
      // The bits of v choose the signs of x, y and z, so corner 5 is (+, -, +); the face list
      // below relies on this numbering for its outward winding.
      for (int v = 0; v < 8; ++v) {
        Vertex vertex;
        vertex.x = (v & 1 ? 1 : -1) * 2884;  // 2.2 file units
        vertex.y = (v & 2 ? 1 : -1) * 2884;
        vertex.z = (v & 4 ? 1 : -1) * 2884;
        m.vertices.push_back(vertex);
      }
      m.faces = {{0, 4, 6, 0}, {0, 6, 2, 0}, {1, 3, 7, 0}, {1, 7, 5, 0}, {0, 1, 5, 0}, {0, 5, 4, 0},
                 {2, 6, 7, 0}, {2, 7, 3, 0}, {0, 2, 3, 0}, {0, 3, 1, 0}, {4, 5, 7, 0}, {4, 7, 6, 0}};
      m.vertexCount = 8;
      m.faceCount = 12;
      m.projX.assign(8, 0);
      m.projY.assign(8, 0);
      m.projZ.assign(8, 0);
    }
    cubes[i]->focalLength = 200 << 16;
    cubes[i]->angleX = demoRand() * 2;
    cubes[i]->angleY = demoRand() * 2;
    cubes[i]->angleZ = demoRand() * 2;
  }
  Rgb565 colours[330];
  for (Rgb565& c : colours) c = static_cast<Rgb565>(demoRand() * 2);
  for (auto _ : state) {
    state.PauseTiming();  // the scene clears its band; not part of the pipeline
    std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
    state.ResumeTiming();
    for (auto& cube : cubes) {
      cube->angleX += 300;
      cube->angleY += 500;
      cube->transform();
    }
    // Lays the draws out in 22 columns and 15 rows, 13 and 14 pixels apart, cycling through the 16
    // cubes. Draw 25 uses cube 9 in column 3, row 1, at (-96, -80).
    for (int i = 0; i < 330; ++i)
      cubes[i & 15]->drawFlat(colours[i], (i % 22) * 13 - 135, (i / 22) * 14 - 100 + 6);
    benchmark::ClobberMemory();
  }
  int drawn = 0;
  // The pixels are cleared before each frame, so this counts the last frame only; anything drawn
  // in colour 0 is missed.
  for (int i = 0; i < kScreenPixels; ++i) drawn += screen->pixels[i] != 0;
  state.counters["coveredPixels"] = drawn;
}
BENCHMARK(BM_GreetsWall16TransformsAnd330DrawFlat)->Unit(benchmark::kMillisecond);

void BM_Particles200TransformAndDraw(benchmark::State& state) {
  prepareScreen();
  Screen* screen = Screen::instance();
  auto flare = loadPicture(kFlarePicture);
  ParticleMesh particles(200);
  particles.texture = flare.get();
  particles.posZ = 3 << 16;
  for (int k = 0; k < 200; ++k) {
    particles.alive[static_cast<size_t>(k)] = 1;
    particles.colours[static_cast<size_t>(k)] = static_cast<Rgb565>(demoRand() * 2);
    particles.vertices[static_cast<size_t>(k)].x = (demoRand() - 16384) * 4;  // +-1.0
    // The factor 3 gives +-0.75, a flatter spread than in x and z.
    particles.vertices[static_cast<size_t>(k)].y = (demoRand() - 16384) * 3;
    particles.vertices[static_cast<size_t>(k)].z = (demoRand() - 16384) * 4;
  }
  int64_t visible = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::memset(screen->pixels, 0, sizeof(Rgb565) * kScreenPixels);
    state.ResumeTiming();
    // Only the angle changes between frames; the particles keep their places and stay alive, so
    // each frame handles all 200.
    particles.angleY += 200;
    particles.transform();
    particles.draw();
    benchmark::ClobberMemory();
  }
  // Counts the particles whose projected centre in the last frame falls within the 320x240 screen.
  for (int k = 0; k < 200; ++k)
    visible += particles.projX[static_cast<size_t>(k)] >= 0 && particles.projX[static_cast<size_t>(k)] < 320 &&
               particles.projY[static_cast<size_t>(k)] >= 0 && particles.projY[static_cast<size_t>(k)] < 240;
  state.counters["visibleParticles"] = static_cast<double>(visible);
}
BENCHMARK(BM_Particles200TransformAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace virl
