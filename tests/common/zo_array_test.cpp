/*
 * Typed tests run one set of checks on Zo_IntArray, Zo_LongArray and Zo_DoubleArray: capacity
 * growth in steps of 32 that clear gives back, out-of-range positions that are refused with 0 or
 * read as zero, shifting by insert and remove, copies that own their elements, and sorting both
 * ways. A double-only test checks stable order and NaN. Of builds an array by appending, and Text
 * joins its elements as ints so a whole array is compared as one string.
 */
#include "common/zo_array.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

template <typename Array>
class ZoArrayTest : public ::testing::Test {};

using ArrayTypes = ::testing::Types<Zo_IntArray, Zo_LongArray, Zo_DoubleArray>;
TYPED_TEST_SUITE(ZoArrayTest, ArrayTypes);

// Each int is passed to the element type's append, so one literal list serves all three array
// types.
template <typename Array>
Array Of(std::initializer_list<int> values) {
    Array array;
    for (int v : values) array.append(v);
    return array;
}

template <typename Array>
std::string Text(const Array& array) {
    std::string text;
    // Casting to int makes doubles print as whole numbers, so the expected strings are the same
    // for every type; each item is followed by a space, so {1, 2} gives "1 2 ".
    for (int i = 0; i < array.n(); ++i) text += std::to_string(static_cast<int>(array[i])) + " ";
    return text;
}

TYPED_TEST(ZoArrayTest, StartsEmptyAndGrowsBy32) {
    TypeParam array;
    EXPECT_EQ(array.n(), 0);
    EXPECT_EQ(array.capacity(), 0);
    // Each append returns 1; capacity goes from 0 to 32 at the first append and to 64 at the 33rd.
    for (int i = 0; i < 32; ++i) ASSERT_EQ(array.append(i), 1);
    EXPECT_EQ(array.capacity(), 32);
    array.append(32);
    EXPECT_EQ(array.n(), 33);
    EXPECT_EQ(array.capacity(), 64);
    EXPECT_EQ(array[32], 32);
    // clear releases the storage as well as the count, so capacity drops back to 0.
    array.clear();
    EXPECT_EQ(array.n(), 0);
    EXPECT_EQ(array.capacity(), 0);
}

TYPED_TEST(ZoArrayTest, PositionsOutsideAreRefusedOrReadAsZero) {
    TypeParam empty;
    EXPECT_EQ(empty.insert(0, 5), 0);
    EXPECT_EQ(empty.remove(0), 0);
    EXPECT_EQ(empty.update(0, 5), 0);
    EXPECT_EQ(empty[0], 0);

    TypeParam array = Of<TypeParam>({1, 2, 3});
    // -1, one past the end (3) and a far position are all refused; insert at n is refused too, so
    // insert only takes positions of existing elements and append adds at the end.
    for (int position : {-1, 3, 1000}) {
        EXPECT_EQ(array.insert(position, 9), 0) << position;
        EXPECT_EQ(array.remove(position), 0) << position;
        EXPECT_EQ(array.update(position, 9), 0) << position;
        EXPECT_EQ(array[position], 0) << position;
    }
    EXPECT_EQ(Text(array), "1 2 3 ");
}

TYPED_TEST(ZoArrayTest, InsertRemoveUpdateShiftElements) {
    TypeParam array = Of<TypeParam>({1, 2, 3});
    EXPECT_EQ(array.insert(0, 7), 1);
    // After the first insert the array is 7 1 2 3; inserting 8 at 2 puts it before the 2 and
    // shifts 2 3 right.
    EXPECT_EQ(array.insert(2, 8), 1);
    EXPECT_EQ(Text(array), "7 1 8 2 3 ");
    EXPECT_EQ(array.remove(1), 1);
    // remove(1) drops the 1, leaving 7 8 2 3, and update(3, 4) then replaces the last element.
    EXPECT_EQ(array.update(3, 4), 1);
    EXPECT_EQ(Text(array), "7 8 2 4 ");
    EXPECT_EQ(array[4], 0);  // the freed slot reads as zero

    // Removing the only element leaves an empty array whose position 0 again reads as zero.
    TypeParam one = Of<TypeParam>({5});
    EXPECT_EQ(one.remove(0), 1);
    EXPECT_EQ(one.n(), 0);
    EXPECT_EQ(one[0], 0);
}

TYPED_TEST(ZoArrayTest, CopiesOwnTheirElements) {
    TypeParam array = Of<TypeParam>({1, 2});
    // Neither the copy nor the assigned array shares storage: changing the copy and clearing the
    // source leave the other two as they were.
    TypeParam copy = array;
    copy.update(0, 9);
    TypeParam assigned;
    assigned = array;
    array.clear();
    EXPECT_EQ(Text(copy), "9 2 ");
    EXPECT_EQ(Text(assigned), "1 2 ");
    TypeParam moved = std::move(assigned);
    EXPECT_EQ(Text(moved), "1 2 ");
}

TYPED_TEST(ZoArrayTest, SortsBothWays) {
    TypeParam array = Of<TypeParam>({3, 1, 2, 3, 0});
    array.sortascending();
    EXPECT_EQ(Text(array), "0 1 2 3 3 ");
    // Duplicates stay together in both orders, and sorting an empty array is allowed.
    array.sortdiscending();
    EXPECT_EQ(Text(array), "3 3 2 1 0 ");
    TypeParam empty;
    empty.sortascending();
    EXPECT_EQ(empty.n(), 0);
}

TEST(ZoDoubleArray, SortKeepsEqualsInOrderAndTakesNaN) {
    Zo_DoubleArray array;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // -0.0 and 0.0 compare equal, so only a stable sort keeps -0.0, appended first, ahead of 0.0;
    // the NaN appended last must end up last.
    for (double v : {2.5, -0.0, 0.0, 1.0, nan}) array.append(v);
    array.sortascending();
    EXPECT_TRUE(std::signbit(array[0]));  // -0.0 stays before the equal 0.0
    EXPECT_FALSE(std::signbit(array[1]));
    EXPECT_EQ(array[2], 1.0);
    EXPECT_EQ(array[3], 2.5);
    EXPECT_TRUE(std::isnan(array[4]));
}

}  // namespace
