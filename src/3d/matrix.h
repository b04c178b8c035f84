// Vector3, Matrix3 and Camera. Matrices hold nine Fixed elements m0..m8 in row
// order; vectors are row vectors on the left (v x M). Every product is fixedMul,
// every sum wraps in 32 bits.
#pragma once
#include "3d/fixed.h"

namespace virl {

struct Vertex;

struct Vector3 {
  Fixed x = 0, y = 0, z = 0;
};

struct Matrix3 {
  Fixed m[9] = {kFixedOne, 0, 0, 0, kFixedOne, 0, 0, 0, kFixedOne};

  static void identity(Matrix3& m);
  // Rotation about X, then Y, then Z from table sines and cosines.
  static void fromAngles(Matrix3& m, Fixed sinX, Fixed sinY, Fixed sinZ, Fixed cosX, Fixed cosY,
                         Fixed cosZ);
  // Reduces three stored Angles to their low 16 bits (kept in the fields) and
  // sets m to the identity multiplied by their rotation.
  static void rotationFromStoredAngles(Matrix3& m, int32_t& angleX, int32_t& angleY, int32_t& angleZ);
  // a := a x b.
  static void multiply(Matrix3& a, const Matrix3& b);
  // out := (vertex.x, vertex.y, vertex.z) x m.
  static void transformVertex(const Vertex& vertex, Vector3& out, const Matrix3& m);
  // out := v x m.
  static void transformVector(const Vector3& v, Vector3& out, const Matrix3& m);
};

// The one camera, owned by the Screen. x, y, z translate the world before the
// rotation; angles hold Angles whose low 16 bits are used.
struct Camera {
  Fixed x = 0, y = 0, z = 0;
  int32_t angleX = 0, angleY = 0, angleZ = 0;
  Matrix3 matrix;

  // Reduces the angles to 16 bits (stored back) and rebuilds matrix.
  void update();
};

}  // namespace virl
