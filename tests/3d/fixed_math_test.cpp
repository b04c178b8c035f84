// Fixed-point products, the integer square root, the angle approximation, the
// matrix operations and the camera's angle reduction.
#include <gtest/gtest.h>

#include <cmath>

#include "3d/fixed.h"
#include "3d/matrix.h"
#include "3d/mesh.h"
#include "3d/reciprocal.h"
#include "support/mesh_fixtures.h"
#include "support/tables_fixture.h"

namespace virl {
namespace {

// Operands and result are raw 16.16 integers, so 65536 stands for 1.0. The expected value is the
// low 32 bits of the 64-bit product after an arithmetic shift right by 16.
struct MulCase {
  Fixed a, b, expected;
};

TEST(FixedMath, MulShiftsTheFullProductAndWraps) {
  const MulCase cases[] = {
      {65536, 65536, 65536},
      {-1, 1, -1},                        // the arithmetic shift rounds toward minus infinity
      {3, 21846, 1},                      // 65538 >> 16
      {-3, 21846, -2},                    // -65538 >> 16
      {-65536, 32768, -32768},
      {0x7FFFFFFF, 0x7FFFFFFF, -65536},   // 2^46 - 65536, low 32 bits
      {0x40000000, 0x40000000, 0},        // 2^44 wraps to 0
      {0x7FFFFFFF, 65536, 0x7FFFFFFF},
      {INT32_MIN, -65536, INT32_MIN},     // 2^31 wraps to -2^31
  };
  for (const MulCase& c : cases) EXPECT_EQ(fixedMul(c.a, c.b), c.expected) << c.a << " * " << c.b;
}

// Whole numbers in and out of 16.16: negative values round down, not toward
// zero, and a value past 16 bits wraps as the machine's shift does.
TEST(FixedMath, WholeNumbersInAndOut) {
  // Checked at compile time. The 64-bit overload must keep its width: 2^20 becomes 2^36, which a
  // 32-bit result would lose.
  static_assert(toFixed(1) == kFixedOne && toFixed(int64_t{1} << 20) == int64_t{1} << 36);
  const struct {
    int32_t whole;
    Fixed fixed;
  } in[] = {{0, 0}, {160, 0xA00000}, {-1, -65536}, {32767, 0x7FFF0000}, {32768, INT32_MIN}, {65536, 0}};
  // 32768 * 65536 is 2^31 and wraps to INT32_MIN; 65536 * 65536 is 2^32 and leaves 0.
  for (const auto& c : in) EXPECT_EQ(toFixed(c.whole), c.fixed) << c.whole;
  const struct {
    Fixed fixed;
    int32_t floor;
  } out[] = {{0, 0}, {65535, 0}, {65536, 1}, {-1, -1}, {-65536, -1}, {-65537, -2}, {INT32_MIN, -32768}};
  for (const auto& c : out) EXPECT_EQ(fixedFloor(c.fixed), c.floor) << c.fixed;
  EXPECT_EQ(fixedFloor(int64_t{-1} << 40), int64_t{-1} << 24);
}

TEST(FixedMath, SqrtListedValues) {
  const struct {
    uint32_t a, root;
  } cases[] = {{0, 0},         {1, 1},         {2, 1},           {3, 1},          {4, 2},
               {65535, 255},   {65536, 256},   {0x3FFFFFFF, 32767}, {0x40000000, 32768},
               {2147483648u, 46340}, {4294967295u, 65535}};
  // The root is rounded down over the whole unsigned range: 46340^2 is 2147395600 and 46341^2
  // already exceeds 2^31, so 2147483648 gives 46340.
  for (const auto& c : cases) EXPECT_EQ(fixedSqrt(c.a), c.root) << c.a;
}

TEST(FixedMath, SqrtIsExactAroundEverySquare) {
  // Tests both sides of each step: r * r is the first value with root r, and the value before it
  // must still give r - 1. The loop ends at 65535 because 65536 squared no longer fits in
  // uint32_t.
  for (uint32_t r = 1; r < 65536; ++r) {
    const uint32_t square = r * r;
    ASSERT_EQ(fixedSqrt(square), r);
    ASSERT_EQ(fixedSqrt(square - 1), r - 1);
    // For r = 65535 the last value with that root is 4294967295, which SqrtListedValues covers.
    if (r < 65535) {
      ASSERT_EQ(fixedSqrt(square + 2 * r), r);  // (r + 1)^2 - 1
    }
  }
}

// Angles are 16.16 radians: 51471 is pi/4 and 102942 twice that. The values pin the approximation,
// not the true angle: (0, 1) gives pi/4 instead of 0, and (0, -100) gives 204867 where pi would be
// 205887. Negating a nonzero y negates the angle.
TEST(FixedMath, Atan2ListedValues) {
  const struct {
    Fixed y, x, angle;
  } cases[] = {
      {0, 65536, 2},          {0, 1, 51471},       {0, 0, 102942},      {100, 0, 102942},
      {-100, 0, -102942},     {65536, 65536, 51471}, {100, -100, 154159}, {0, -100, 204867},
      {-100, -100, -154159},
  };
  for (const auto& c : cases) EXPECT_EQ(fixedAtan2(c.y, c.x), c.angle) << c.y << ", " << c.x;
}

TEST(FixedMath, Atan2StaysDefinedAtTheLimits) {
  // |y| + 1 and the divisors are formed without 32-bit overflow.
  const Fixed values[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, INT32_MAX};
  for (Fixed y : values)
    for (Fixed x : values) {
      const Fixed angle = fixedAtan2(y, x);
      // Only the sign is checked, and only for y of zero or more; for negative y the test just
      // makes the call.
      if (y >= 0) {
        EXPECT_GE(angle, 0) << y << ", " << x;
      }
    }
}

// Elements are given row by row, nine of them, since the index runs straight through m.m.
Matrix3 matrixOf(std::initializer_list<Fixed> elements) {
  Matrix3 m;
  int i = 0;
  for (Fixed e : elements) m.m[i++] = e;
  return m;
}

void expectMatrix(const Matrix3& actual, const Matrix3& expected) {
  for (int i = 0; i < 9; ++i) EXPECT_EQ(actual.m[i], expected.m[i]) << "element " << i;
}

TEST(FixedMath, FromAnglesAtTableIndexZeroIsTheIdentity) {
  // Must come before the case list below, which reads sinTable and cosTable.
  fixture::ensureTables();
  Matrix3 identity;
  Matrix3::identity(identity);
  // Cosines of -1 on all three axes are three half turns, which together cancel out to the
  // identity.
  const struct {
    Fixed sine, cosine;
  } cases[] = {{0, 65536}, {0, -65536}, {sinTable[0], cosTable[0]}};
  for (const auto& c : cases) {
    // Filled with sevens so that an element fromAngles failed to write would show up in the
    // comparison.
    Matrix3 m = matrixOf({7, 7, 7, 7, 7, 7, 7, 7, 7});
    Matrix3::fromAngles(m, c.sine, c.sine, c.sine, c.cosine, c.cosine, c.cosine);
    expectMatrix(m, identity);
  }
}

// Quarter turns are exact in 16.16, so the rotation order shows without rounding.
Matrix3 quarterTurn(char axis) {
  const Fixed one = 65536;
  Matrix3 m;
  // The arguments are the sines for x, y, z, then the cosines in the same order. The turned axis
  // gets sine 1 and cosine 0, the others sine 0 and cosine 1.
  if (axis == 'x') Matrix3::fromAngles(m, one, 0, 0, 0, one, one);
  if (axis == 'y') Matrix3::fromAngles(m, 0, one, 0, one, 0, one);
  if (axis == 'z') Matrix3::fromAngles(m, 0, 0, one, one, one, 0);
  return m;
}

TEST(FixedMath, SingleAxisRotationsTurnRowVectors) {
  const Fixed one = 65536;
  const struct {
    char axis;
    Vector3 in, out;
  } cases[] = {
      {'x', {0, one, 0}, {0, 0, one}},   // about X: y -> z
      {'y', {one, 0, 0}, {0, 0, -one}},  // about Y: x -> -z
      {'z', {one, 0, 0}, {0, one, 0}},   // about Z: x -> y
      {'z', {0, one, 0}, {-one, 0, 0}},
  };
  for (const auto& c : cases) {
    Vector3 out;
    Matrix3::transformVector(c.in, out, quarterTurn(c.axis));
    EXPECT_EQ(out.x, c.out.x) << c.axis;
    EXPECT_EQ(out.y, c.out.y) << c.axis;
    EXPECT_EQ(out.z, c.out.z) << c.axis;
  }
}

TEST(FixedMath, FromAnglesRotatesAboutXThenYThenZ) {
  const Fixed one = 65536;
  // multiply stores the product in its first argument, so this builds X * Y * Z. With row vectors
  // the leftmost matrix acts first, which gives the order in the test's name.
  Matrix3 composed = quarterTurn('x');
  Matrix3::multiply(composed, quarterTurn('y'));
  Matrix3::multiply(composed, quarterTurn('z'));
  Matrix3 direct;
  Matrix3::fromAngles(direct, one, one, one, 0, 0, 0);
  expectMatrix(direct, composed);
}

TEST(FixedMath, MultiplyKeepsTheLeftOperandOnTheLeft) {
  const Matrix3 a = matrixOf({1 << 16, 2 << 16, 0, 0, 1 << 16, 0, 0, 0, 1 << 16});
  const Matrix3 b = matrixOf({1 << 16, 0, 0, 3 << 16, 1 << 16, 0, 0, 0, 1 << 16});
  Matrix3 ab = a;
  Matrix3::multiply(ab, b);
  // The first element is 1*1 + 2*3 = 7. With the operands swapped the 7 would land in the middle
  // of the matrix and the first element would be 1.
  expectMatrix(ab, matrixOf({7 << 16, 2 << 16, 0, 3 << 16, 1 << 16, 0, 0, 0, 1 << 16}));
  // a times itself: every element is read before any is written.
  Matrix3 square = a;
  Matrix3::multiply(square, square);
  expectMatrix(square, matrixOf({1 << 16, 4 << 16, 0, 0, 1 << 16, 0, 0, 0, 1 << 16}));
}

TEST(FixedMath, TransformTakesTheVectorThroughTheColumns) {
  Matrix3 m;
  for (int i = 0; i < 9; ++i) m.m[i] = (i + 1) << 16;
  const Vector3 v{1 << 16, 2 << 16, 3 << 16};
  Vector3 out;
  Matrix3::transformVector(v, out, m);
  EXPECT_EQ(out.x, 30 << 16);  // 1*1 + 2*4 + 3*7
  // 1*2 + 2*5 + 3*8; z is 1*3 + 2*6 + 3*9. Going through the rows instead would give 14 for x.
  EXPECT_EQ(out.y, 36 << 16);
  EXPECT_EQ(out.z, 42 << 16);
  Vertex vertex;
  vertex.x = v.x;
  vertex.y = v.y;
  vertex.z = v.z;
  vertex.nx = 99 << 16;  // the normal plays no part
  Vector3 fromVertex;
  Matrix3::transformVertex(vertex, fromVertex, m);
  EXPECT_EQ(fromVertex.x, out.x);
  EXPECT_EQ(fromVertex.y, out.y);
  EXPECT_EQ(fromVertex.z, out.z);
}

TEST(FixedMath, CameraUpdateStoresReducedAngles) {
  fixture::ensureTables();
  const struct {
    int32_t x, y, z;
    int32_t reducedX, reducedY, reducedZ;
  } cases[] = {
      {0, -16384, 0, 0, 49152, 0},
      {70000, 65536, -1, 4464, 0, 65535},
      {12345, 23456, 34567, 12345, 23456, 34567},
  };
  // update keeps each angle modulo 65536, so it can index the tables: -16384 becomes 49152 and
  // 70000 becomes 4464. The matrix must equal one built from the table entries at those reduced
  // angles.
  for (const auto& c : cases) {
    Camera camera;
    camera.angleX = c.x;
    camera.angleY = c.y;
    camera.angleZ = c.z;
    camera.update();
    EXPECT_EQ(camera.angleX, c.reducedX);
    EXPECT_EQ(camera.angleY, c.reducedY);
    EXPECT_EQ(camera.angleZ, c.reducedZ);
    Matrix3 expected;
    Matrix3::fromAngles(expected, sinTable[c.reducedX], sinTable[c.reducedY], sinTable[c.reducedZ],
                        cosTable[c.reducedX], cosTable[c.reducedY], cosTable[c.reducedZ]);
    expectMatrix(camera.matrix, expected);
  }
}

TEST(FixedMath, TableQuotientsEqualTheDivisions) {
  // The quotient is 65536 / n rounded down, 21845 for n = 3. Running to 70000 goes past n = 65536,
  // from where on the result is 0.
  for (int64_t n = 1; n <= 70000; ++n)
    ASSERT_EQ(reciprocal16(n), static_cast<Fixed>((int64_t{1} << 32) / (n * 65536))) << n;
  EXPECT_EQ(reciprocal16(int64_t{1} << 40), 0);
  // Every table divisor, with the widest column counts (largest error term)
  // and a spread of the others, both signs.
  for (int32_t rows = 1; rows < kReciprocalCount; ++rows)
    for (int32_t columns = 0; columns < 32768; columns += columns < 32768 - 1024 ? 37 : 1) {
      // Division truncates toward zero, so a negative column count must give exactly the negated
      // quotient: 1 over 3 is 21845 and -1 over 3 is -21845.
      const Fixed expected = static_cast<Fixed>(int64_t{columns} * 65536 / rows);
      if (columnsPerRow(columns, rows) != expected || columnsPerRow(-columns, rows) != -expected)
        FAIL() << columns << " / " << rows;
    }
  // Outside the tables: wide edges, tall edges, wrapped heights.
  const struct {
    int32_t columns, rows;
  } others[] = {{-32768, 3}, {40000, 7}, {-70000, 1023}, {5, 1024}, {-5, 100000}, {123, -2}, {INT32_MIN, 1}};
  // The expected value is divided in 64 bits and then cut to the low 32: INT32_MIN over 1 is
  // -2^47, which leaves 0.
  for (const auto& c : others)
    EXPECT_EQ(columnsPerRow(c.columns, c.rows),
              static_cast<Fixed>(static_cast<uint32_t>(int64_t{c.columns} * 65536 / c.rows)))
        << c.columns << " / " << c.rows;
}

}  // namespace
}  // namespace virl
