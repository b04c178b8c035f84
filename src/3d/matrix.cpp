// Matrix3 operations and Camera::update. Every product is fixedMul (each
// product shifted on its own before the sum), every sum wraps in 32 bits; the
// grouping of the products below decides the low bits and must not change.
#include "3d/matrix.h"

#include "3d/mesh.h"
#include "driver/tables.h"

namespace virl {

void Matrix3::identity(Matrix3& m) {
  for (Fixed& e : m.m) e = 0;
  m.m[0] = m.m[4] = m.m[8] = kFixedOne;
}

void Matrix3::fromAngles(Matrix3& m, Fixed sinX, Fixed sinY, Fixed sinZ, Fixed cosX, Fixed cosY,
                         Fixed cosZ) {
  m.m[0] = fixedMul(cosZ, cosY);
  m.m[1] = fixedMul(sinZ, cosY);
  m.m[2] = wrapSub(0, sinY);
  const Fixed t1 = fixedMul(cosZ, sinY);
  m.m[3] = wrapSub(fixedMul(sinX, t1), fixedMul(sinZ, cosX));
  const Fixed t2 = fixedMul(sinZ, sinY);
  m.m[4] = wrapAdd(fixedMul(sinX, t2), fixedMul(cosZ, cosX));
  m.m[5] = fixedMul(cosY, sinX);
  m.m[6] = wrapAdd(fixedMul(cosX, t1), fixedMul(sinZ, sinX));
  m.m[7] = wrapSub(fixedMul(cosX, t2), fixedMul(cosZ, sinX));
  m.m[8] = fixedMul(cosY, cosX);
}

void Matrix3::multiply(Matrix3& a, const Matrix3& b) {
  // Computed into a temporary: a may be b.
  Fixed out[9];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      out[i * 3 + j] = wrapAdd(wrapAdd(fixedMul(a.m[i * 3], b.m[j]), fixedMul(a.m[i * 3 + 1], b.m[3 + j])),
                               fixedMul(a.m[i * 3 + 2], b.m[6 + j]));
    }
  }
  for (int e = 0; e < 9; ++e) a.m[e] = out[e];
}

void Matrix3::transformVertex(const Vertex& vertex, Vector3& out, const Matrix3& m) {
  const Vector3 v{vertex.x, vertex.y, vertex.z};
  transformVector(v, out, m);
}

void Matrix3::transformVector(const Vector3& v, Vector3& out, const Matrix3& m) {
  const Fixed x = v.x, y = v.y, z = v.z;  // out may be v
  out.x = wrapAdd(wrapAdd(fixedMul(x, m.m[0]), fixedMul(y, m.m[3])), fixedMul(z, m.m[6]));
  out.y = wrapAdd(wrapAdd(fixedMul(x, m.m[1]), fixedMul(y, m.m[4])), fixedMul(z, m.m[7]));
  out.z = wrapAdd(wrapAdd(fixedMul(x, m.m[2]), fixedMul(y, m.m[5])), fixedMul(z, m.m[8]));
}

void Matrix3::rotationFromStoredAngles(Matrix3& m, int32_t& angleX, int32_t& angleY, int32_t& angleZ) {
  // Angles are used through their low 16 bits; the reduced value is kept.
  angleX &= kTableMask;
  angleY &= kTableMask;
  angleZ &= kTableMask;
  Matrix3 rotation;
  fromAngles(rotation, sinTable[angleX], sinTable[angleY], sinTable[angleZ], cosTable[angleX],
             cosTable[angleY], cosTable[angleZ]);
  identity(m);
  multiply(m, rotation);
}

void Camera::update() { Matrix3::rotationFromStoredAngles(matrix, angleX, angleY, angleZ); }

}  // namespace virl
