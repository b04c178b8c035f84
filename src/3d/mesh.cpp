// Mesh basics: the empty mesh bound to the Screen's buffers, the picture whose
// texels spans read (pointer and pixel count kept together), and moving a mesh
// along the axes of its latest rotation.
#include "3d/mesh.h"

#include "gfx/image.h"
#include "gfx/screen.h"

namespace virl {

Mesh::Mesh() {
  screen = Screen::instance();
  Matrix3::identity(matrix);
  depthBuffer = screen->depth;
  pixels = screen->pixels;
}

void Mesh::setTexels(const Image* picture) {
  texels = picture ? picture->pixels : nullptr;
  texelCount = picture ? picture->pixelCount : 0;
}

void Mesh::move(Fixed dx, Fixed dy, Fixed dz) {
  // Through the rows of matrix: the transpose of the vertex product.
  const Fixed* m = matrix.m;
  posX = wrapAdd(posX, wrapAdd(wrapAdd(fixedMul(dx, m[0]), fixedMul(dy, m[1])), fixedMul(dz, m[2])));
  posY = wrapAdd(posY, wrapAdd(wrapAdd(fixedMul(dx, m[3]), fixedMul(dy, m[4])), fixedMul(dz, m[5])));
  posZ = wrapAdd(posZ, wrapAdd(wrapAdd(fixedMul(dx, m[6]), fixedMul(dy, m[7])), fixedMul(dz, m[8])));
}

}  // namespace virl
